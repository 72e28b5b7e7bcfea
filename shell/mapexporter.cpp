#include "shell/mapexporter.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "map/map.h"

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

void TMapExporter::StartWrite(TMapPicture picture, const QString& fileName, TDone done)
{
    pool_.start([this, picture = std::move(picture), fileName, done = std::move(done)] {
        const QString error = WriteMapPicture(picture, fileName);
        QMetaObject::invokeMethod(this, [done, error] { done(error); }, Qt::QueuedConnection);
    });
}

void TMapExporter::ExportByHand(TMap& map, const QString& fileName, TPictureFormat format, TDone done)
{
    Checkpoint("EU.ETFExportToFile");
    TMapPicture picture = RenderMapPicture(map, MapPictureArea(map), format, 0);
    if (!picture.Error.isEmpty()) {
        done(picture.Error);
        return;
    }
    StartWrite(std::move(picture), fileName, std::move(done));
}

void TMapExporter::ExportPeriodic(TMap& map, Kind kind, const QString& fileName, TPictureFormat format,
                                  bool background)
{
    if (running_[kind])
        return;
    TMapPicture picture = RenderMapPicture(map, MapPictureArea(map), format, background ? 0 : 1);
    if (!picture.Error.isEmpty()) {
        AddError(picture.Error);
        Q_EMIT PeriodicExportDone(kind, fileName, picture.Error);
        return;
    }
    running_[kind] = true;
    StartWrite(std::move(picture), fileName, [this, kind, fileName](const QString& error) {
        running_[kind] = false;
        if (!error.isEmpty())
            AddError(error);
        Q_EMIT PeriodicExportDone(kind, fileName, error);
    });
}

void TMapExporter::DoPeriodicallyExport(TMap* map, const TExportSettings& settings)
{
    Checkpoint("EU.DPEDoPeriodicallyExport");
    if (!map)
        return;
    if (settings.ExportToBitmap)
        ExportPeriodic(*map, KindBitmap, AbsoluteFileName(settings.BitmapFileName), TPictureFormat::Bmp,
                       settings.ExportBackground);
    if (settings.ExportToGif) {
        const QString name = AbsoluteFileName(settings.GifFileName);
        const TPictureFormat format =
            PictureFormatOf(name, TPictureFormat::Png) == TPictureFormat::Gif ? TPictureFormat::Gif : TPictureFormat::Png;
        ExportPeriodic(*map, KindPicture, name, format, settings.ExportBackground);
    }
}

void TMapExporter::WaitForDone()
{
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

} // namespace corvix
