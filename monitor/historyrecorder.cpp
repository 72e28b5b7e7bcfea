#include "monitor/historyrecorder.h"

#include "map/device.h"
#include "map/map.h"
#include "platform/programfolder.h"

#include <QDateTime>

namespace corvix {

QString THistoryRecorder::DefaultFileName() { return ProgramFolder() + QStringLiteral("History.db"); }

THistoryRecorder::THistoryRecorder(const QString& fileName, int retentionDays, THistoryStore::TErrorSink errors)
    : store_(fileName, retentionDays, std::move(errors))
{
}

void THistoryRecorder::DeviceChecked(const TMap& map, const TDevice& device, const TPingInfo& info, bool alive,
                                     const QString& text)
{
    THistoryVerdict verdict;
    verdict.Map = map.FileName;
    verdict.DeviceId = device.Id;
    verdict.Name = device.DisplayName.isEmpty() ? device.Name : device.DisplayName;
    verdict.Address = device.Address;
    verdict.TimeMs = QDateTime::currentMSecsSinceEpoch();
    verdict.Up = alive;
    verdict.RoundTripMs = alive ? info.RoundTripMs : -1;
    verdict.Text = text;
    store_.Add(std::move(verdict));
}

} // namespace corvix
