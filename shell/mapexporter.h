#pragma once

#include "shell/mapexport.h"

#include <QObject>
#include <QThreadPool>

#include <functional>

namespace corvix {

class TMap;
struct TExportSettings;

// Saves map pictures: the map is rendered on the main thread, the picture is
// encoded and written on a worker, and the result comes back to the main
// thread.  Periodic exports run at most one of each kind (bitmap, GIF/PNG) at
// a time: one still writing when the next cycle ends is skipped, not queued.
// Destroying the exporter waits for the writes under way.
class TMapExporter : public QObject {
    Q_OBJECT
public:
    enum Kind { KindBitmap = 0, KindPicture = 1 };
    using TDone = std::function<void(const QString& error)>;

    explicit TMapExporter(QObject* parent = nullptr);
    ~TMapExporter() override;

    // An export by hand: the whole map, or only the area of the selected
    // objects, background as on screen; done gets the failure text (empty on
    // success) on the main thread.  Rendering failures (an empty or too large
    // area) are reported before it returns.
    void ExportByHand(TMap& map, const QString& fileName, TPictureFormat format, TDone done,
                      bool selectedAreaOnly = false);

    // After each completed check: the [Export] files of the settings, names
    // resolved against the program folder; failures go to the error list,
    // the same failure of a kind once until that kind works again.
    void DoPeriodicallyExport(TMap* map, const TExportSettings& settings);

    bool Running(Kind kind) const { return running_[kind]; }
    // Tests: waits for the writes under way and delivers their results.
    void WaitForDone();

Q_SIGNALS:
    // A periodic export finished (error empty on success).
    void PeriodicExportDone(int kind, const QString& fileName, const QString& error);

private:
    void StartWrite(TMapPicture picture, const QString& fileName, bool updateDesktop, TDone done);
    void ExportPeriodic(TMap& map, Kind kind, const QString& fileName, TPictureFormat format, bool background,
                        bool updateDesktop);

    // Reports a periodic failure of a kind once, until an export of that
    // kind succeeds again: a full disk gives one entry, not one per cycle.
    void ReportPeriodic(Kind kind, const QString& error);

    bool running_[2] = {false, false};
    QString lastError_[2]; // the failure last reported per kind
    QThreadPool pool_; // last member: destroyed (and waited for) first
};

} // namespace corvix
