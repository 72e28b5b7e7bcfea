#pragma once

#include "monitor/monitorcycle.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>

namespace corvix {

class TMaps;

// What the metrics endpoint serves, kept from the monitor's results: per
// device the last verdict, its round-trip time and how many checks and
// failures it had; the duration of the last cycle.  Main thread.
class TMetrics : public IMonitorObserver {
public:
    void DeviceChecked(const TMap& map, const TDevice& device, const TPingInfo& info, bool alive,
                       const QString& text) override;
    void CycleCompleted(qint64 durationMs) override;

    // The metrics in the Prometheus text exposition format (version 0.0.4)
    // for the devices of the loaded maps; devices never checked have no
    // per-device lines but count in corvix_devices{state="unknown"}.
    QByteArray Render(const TMaps& maps) const;

    // A label value as the format writes it: backslash, double quote and
    // line feed escaped.
    static QString EscapeLabelValue(const QString& value);

private:
    struct TDeviceCounters {
        bool Up = false;
        int RoundTripMs = -1;
        quint64 Checks = 0;
        quint64 Failures = 0;
    };
    std::map<std::pair<QString, int>, TDeviceCounters> devices_; // by map file and device ID
    qint64 lastCycleMs_ = -1;
    quint64 cycles_ = 0;
};

} // namespace corvix
