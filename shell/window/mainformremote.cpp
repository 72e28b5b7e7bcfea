// The main window's maps on FTP servers: linked maps read on workers as
// they are found, the start map that cannot be read, and saving on workers.

#include "shell/window/mainform.h"
#include "shell/window/modalscope.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/filemessages.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "map/linkedmaps.h"
#include "map/maps.h"
#include "map/mapsettings.h"
#include "map/undo.h"
#include "shell/appcore.h"
#include "shell/documents.h"
#include "shell/mapdownloads.h"
#include "shell/mapuploads.h"

#include <QEventLoop>
#include <QTimer>

namespace corvix {

void TTamrixMainForm::StartUpload(TMap& map, bool renamed)
{
    Checkpoint("M.TTMF.StartUpload");
    const auto [it, added] = uploading_.try_emplace(map.LowerName, TUpload{map.Revision, false, renamed});
    if (!added) {
        // One write of a file at a time: this one follows when it returns.
        it->second.Again = true;
        it->second.Renamed = it->second.Renamed || renamed;
        return;
    }
    Status(GetItem(QStringLiteral("Saving")));
    uploads_->Start(map.FileName, map.SaveBytes());
}

void TTamrixMainForm::UploadFinished(const QString& name, bool ok, const QString& error)
{
    Checkpoint("M.TTMF.UploadFinished");
    const QString key = AbsoluteFileName(name).toLower();
    const auto it = uploading_.find(key);
    if (it == uploading_.end())
        return;
    if (closing_) {
        uploading_.erase(it); // the maps are going away
        return;
    }
    if (ModalOpen()) {
        // A question is open about the shown map: it must not change under it.
        QTimer::singleShot(50, this, [this, name, ok, error] { UploadFinished(name, ok, error); });
        return;
    }
    const TUpload upload = it->second;
    uploading_.erase(it);
    // Looked up by name now: the map may have been closed or merged
    // meanwhile.  A new map saved under this name has no file until now.
    TMap* map = Maps().FindLoaded(name);
    for (const auto& any : Maps())
        if (!map && any->LowerName == key)
            map = any.get();
    if (!ok) {
        // The map keeps its changes, back in the tabs if it was closed.
        ++uploadFailures_;
        if (map && map->Closed)
            SelectMap(map, false);
        Reset();
        TModalScope modal(*this);
        ShowMessage(MessageKind::Error, UnableToWriteText(name, error));
        return;
    }
    if (map) {
        map->MarkSaved(map->Revision != upload.Revision);
        Maps().DeleteIdenticalMaps(map);
        if (upload.Renamed)
            core_.MapFileNameChanged(*map); // its device rules follow the new name
        if (upload.Again && NeedSave(*map))
            StartUpload(*map);
    }
    RefreshMapView();
}

bool TTamrixMainForm::WaitForUploads()
{
    if (uploading_.empty())
        return true;
    Checkpoint("M.TTMF.WaitForUploads");
    const int failures = uploadFailures_;
    Status(GetItem(QStringLiteral("Saving")));
    // The window stays painted and answers, but takes no commands meanwhile.
    waitingForUploads_ = true;
    setEnabled(false);
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (uploading_.empty() || closing_)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    setEnabled(true);
    waitingForUploads_ = false;
    // The session may have ended meanwhile (SIGTERM): the close is done.
    return closing_ || uploadFailures_ == failures;
}

void TTamrixMainForm::StartMapUnreadable(const QString& name, const QString& error)
{
    Checkpoint("M.TTMF.StartMapUnreadable");
    if (ModalOpen()) {
        // A question is open about the shown map: it must not change under it.
        QTimer::singleShot(50, this, [this, name, error] {
            if (!NotReady())
                StartMapUnreadable(name, error);
        });
        return;
    }
    AddError(UnableToReadText(name, error));
    TMap* unreadable = Maps().FindLoaded(name);
    const QString fallback = TMapSettings::DefaultMapFile();
    if (!unreadable || unreadable->LowerName == AbsoluteFileName(fallback).toLower())
        return;
    // Rather than an empty tab under a name that cannot be read: the default
    // map with its linked maps, remembered as the map to open (unless the
    // user has shown another map meanwhile).  The FTP map stays in the
    // recent maps, for when its server is back.
    if (CurrentMap() == unreadable) {
        MapSettings().MapFile = fallback;
        const TShownMap shown = LoadMapForShow(fallback, false);
        if (shown.IsNew && shown.Map)
            ClearUndo(*shown.Map);
        for (const auto& loaded : Maps())
            documents::MeasureDevices(*loaded);
        SelectMap(shown.Map, false);
    }
    Maps().Free(unreadable);
    RefreshMapView();
}

void TTamrixMainForm::ReadUnreadLinks()
{
    if (NotReady())
        return;
    for (const QString& name : Maps().TakeUnreadRemoteLinks()) {
        const QString key = AbsoluteFileName(name).toLower();
        if (linkedReads_.count(key) > 0 || !linkedFills_.insert(key).second)
            continue;
        downloads_->Start(name, false);
    }
}

void TTamrixMainForm::FillLinkedMap(const QString& name, bool ok, const QString& text)
{
    Checkpoint("M.TTMF.FillLinkedMap");
    if (NotReady())
        return;
    if (ModalOpen()) {
        // The maps do not change under an open question.
        QTimer::singleShot(50, this, [this, name, ok, text] { FillLinkedMap(name, ok, text); });
        return;
    }
    // The devices linking to it take the map now; the FTP maps it links to
    // in turn are noted and read next.
    Maps().Preload(name, ok ? &text : nullptr);
    UpdateMaps();
    if (linkedReads_.empty())
        Maps().ClearPreloaded(); // not taken: no device links to it any more
    for (const auto& loaded : Maps())
        documents::MeasureDevices(*loaded);
    RefreshMapView();
    ReadUnreadLinks();
}

} // namespace corvix
