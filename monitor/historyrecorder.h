#pragma once

#include "monitor/historystore.h"
#include "monitor/monitorcycle.h"

#include <memory>

namespace corvix {

// Records every verdict of a device's main address in the history store:
// the observer the application core puts on the monitor.
class THistoryRecorder : public IMonitorObserver {
public:
    // "History.db" in the program folder.
    static QString DefaultFileName();

    THistoryRecorder(const QString& fileName, int retentionDays, THistoryStore::TErrorSink errors);

    void DeviceChecked(const TMap& map, const TDevice& device, const TPingInfo& info, bool alive,
                       const QString& text) override;

    THistoryStore& Store() { return store_; }

private:
    THistoryStore store_;
};

} // namespace corvix
