#include "monitor/metrics.h"

#include "map/device.h"
#include "map/map.h"
#include "map/maps.h"
#include "monitor/pinginfo.h"

namespace corvix {
namespace {

// One family's help and type lines.
void Family(QString& out, const char* name, const char* type, const char* help)
{
    out += QStringLiteral("# HELP ") + QLatin1String(name) + u' ' + QLatin1String(help) + u'\n';
    out += QStringLiteral("# TYPE ") + QLatin1String(name) + u' ' + QLatin1String(type) + u'\n';
}

QString Seconds(qint64 ms) { return QString::number(double(ms) / 1000.0, 'g', 12); }

} // namespace

void TMetrics::DeviceChecked(const TMap& map, const TDevice& device, const TPingInfo& info, bool alive,
                             const QString& text)
{
    TDeviceCounters& counters = devices_[{map.FileName, device.Id}];
    counters.Up = alive;
    counters.RoundTripMs = alive ? info.RoundTripMs : -1;
    ++counters.Checks;
    if (!alive)
        ++counters.Failures;
}

void TMetrics::CycleCompleted(qint64 durationMs)
{
    lastCycleMs_ = durationMs;
    ++cycles_;
}

QString TMetrics::EscapeLabelValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'"')
            escaped += QStringLiteral("\\\"");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c != u'\r')
            escaped += c;
    }
    return escaped;
}

QByteArray TMetrics::Render(const TMaps& maps) const
{
    struct TLine {
        QString Labels;
        const TDeviceCounters* Counters;
    };
    std::vector<TLine> lines;
    quint64 up = 0, down = 0, unknown = 0, suspended = 0;
    for (const auto& map : maps) {
        for (const auto& device : map->Devices) {
            if (!device->IsCheckable())
                continue;
            if (device->Status.Suspended)
                ++suspended;
            else if (device->Status.Phase == 0)
                ++unknown;
            else if (device->Status.Alive)
                ++up;
            else
                ++down;
            const auto found = devices_.find({map->FileName, device->Id});
            if (found == devices_.end())
                continue;
            const QString& name = device->DisplayName.isEmpty() ? device->Name : device->DisplayName;
            lines.push_back({QStringLiteral("map=\"") + EscapeLabelValue(map->FileName) + QStringLiteral("\",device=\"") +
                                 EscapeLabelValue(name) + QStringLiteral("\",address=\"") +
                                 EscapeLabelValue(device->Address) + u'"',
                             &found->second});
        }
    }

    QString out;
    Family(out, "corvix_device_up", "gauge", "Whether the device answered its last check (1) or not (0).");
    for (const TLine& line : lines)
        out += QStringLiteral("corvix_device_up{") + line.Labels + QStringLiteral("} ") +
               (line.Counters->Up ? u'1' : u'0') + u'\n';
    Family(out, "corvix_device_round_trip_seconds", "gauge", "Round-trip time of the device's last answer.");
    for (const TLine& line : lines)
        if (line.Counters->RoundTripMs >= 0)
            out += QStringLiteral("corvix_device_round_trip_seconds{") + line.Labels + QStringLiteral("} ") +
                   Seconds(line.Counters->RoundTripMs) + u'\n';
    Family(out, "corvix_device_checks_total", "counter", "Checks of the device since the program started.");
    for (const TLine& line : lines)
        out += QStringLiteral("corvix_device_checks_total{") + line.Labels + QStringLiteral("} ") +
               QString::number(line.Counters->Checks) + u'\n';
    Family(out, "corvix_device_failures_total", "counter", "Checks of the device that found it down.");
    for (const TLine& line : lines)
        out += QStringLiteral("corvix_device_failures_total{") + line.Labels + QStringLiteral("} ") +
               QString::number(line.Counters->Failures) + u'\n';
    Family(out, "corvix_cycle_duration_seconds", "gauge", "Duration of the last complete check cycle.");
    if (lastCycleMs_ >= 0)
        out += QStringLiteral("corvix_cycle_duration_seconds ") + Seconds(lastCycleMs_) + u'\n';
    Family(out, "corvix_cycles_total", "counter", "Complete check cycles since the program started.");
    out += QStringLiteral("corvix_cycles_total ") + QString::number(cycles_) + u'\n';
    Family(out, "corvix_devices", "gauge", "Checked devices of the loaded maps by state.");
    const std::pair<const char*, quint64> states[] = {{"up", up}, {"down", down}, {"unknown", unknown},
                                                      {"suspended", suspended}};
    for (const auto& [state, count] : states)
        out += QStringLiteral("corvix_devices{state=\"") + QLatin1String(state) + QStringLiteral("\"} ") +
               QString::number(count) + u'\n';
    return out.toUtf8();
}

} // namespace corvix
