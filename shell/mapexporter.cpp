#include "shell/mapexporter.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "map/map.h"
#include "shell/wallpaper.h"

#include <QCoreApplication>

namespace corvix {

TMapExporter::TMapExporter(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(2);
}

TMapExporter::~TMapExporter()
{
    pool_.waitForDone();
}

void TMapExporter::StartWrite(TMapPicture picture, const QString& fileName, bool updateDesktop, TDone done)
{
    pool_.start([this, picture = std::move(picture), fileName, updateDesktop, done = std::move(done)] {
        const QString error = WriteMapPicture(picture, fileName);
        // The desktop reloads the wallpaper only from a complete picture; the
        // desktop's tools are asked here, off the main thread.
        QString wallpaperError;
        if (error.isEmpty() && updateDesktop)
            wallpaperError = UpdateDesktopWallpaper(fileName);
        QMetaObject::invokeMethod(
            this,
            [done, error, wallpaperError] {
                if (!wallpaperError.isEmpty())
                    AddError(wallpaperError);
                done(error);
            },
            Qt::QueuedConnection);
    });
}

void TMapExporter::ExportByHand(TMap& map, const QString& fileName, TPictureFormat format, TDone done,
                                bool selectedAreaOnly)
{
    Checkpoint("EU.ETFExportToFile");
    const QRect area = selectedAreaOnly ? SelectedPictureArea(map) : MapPictureArea(map);
    TMapPicture picture = RenderMapPicture(map, area, format, 0);
    if (!picture.Error.isEmpty()) {
        done(picture.Error);
        return;
    }
    StartWrite(std::move(picture), fileName, false, std::move(done));
}

void TMapExporter::ExportPeriodic(TMap& map, Kind kind, const QString& fileName, TPictureFormat format,
                                  bool background, bool updateDesktop)
{
    if (running_[kind])
        return;
    TMapPicture picture = RenderMapPicture(map, MapPictureArea(map), format, background ? 0 : 1);
    if (!picture.Error.isEmpty()) {
        ReportPeriodic(kind, picture.Error);
        Q_EMIT PeriodicExportDone(kind, fileName, picture.Error);
        return;
    }
    running_[kind] = true;
    StartWrite(std::move(picture), fileName, updateDesktop, [this, kind, fileName](const QString& error) {
        running_[kind] = false;
        ReportPeriodic(kind, error);
        Q_EMIT PeriodicExportDone(kind, fileName, error);
    });
}

void TMapExporter::ReportPeriodic(Kind kind, const QString& error)
{
    if (!error.isEmpty() && error != lastError_[kind])
        AddError(error);
    lastError_[kind] = error;
}

void TMapExporter::DoPeriodicallyExport(TMap* map, const TExportSettings& settings)
{
    Checkpoint("EU.DPEDoPeriodicallyExport");
    if (!map)
        return;
    if (settings.ExportToBitmap)
        ExportPeriodic(*map, KindBitmap, AbsoluteFileName(settings.BitmapFileName), TPictureFormat::Bmp,
                       settings.ExportBackground, settings.UpdateDesktop);
    if (settings.ExportToGif) {
        const QString name = AbsoluteFileName(settings.GifFileName);
        const TPictureFormat format =
            PictureFormatOf(name, TPictureFormat::Png) == TPictureFormat::Gif ? TPictureFormat::Gif : TPictureFormat::Png;
        ExportPeriodic(*map, KindPicture, name, format, settings.ExportBackground, false);
    }
}

void TMapExporter::WaitForDone()
{
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

} // namespace corvix
