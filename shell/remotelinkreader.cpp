#include "shell/remotelinkreader.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "map/linkedmaps.h"
#include "map/maps.h"
#include "shell/documents.h"
#include "shell/mapdownloads.h"

namespace corvix {

TRemoteLinkReader::TRemoteLinkReader(std::function<void()> linked, QObject* parent)
    : QObject(parent), linked_(std::move(linked)), downloads_(new TMapDownloads(this))
{
    Maps().SetReadRemoteLinksLater(true);
    connect(downloads_, &TMapDownloads::Finished, this,
            [this](const QString& name, bool, bool ok, const QString& text, const QString&) { Fill(name, ok, text); });
}

TRemoteLinkReader::~TRemoteLinkReader()
{
    Maps().SetReadRemoteLinksLater(false);
    delete downloads_; // waits for the reads; their results are dropped
    downloads_ = nullptr;
}

bool TRemoteLinkReader::Busy() const { return downloads_->Busy(); }

void TRemoteLinkReader::ReadUnreadLinks()
{
    for (const QString& name : Maps().TakeUnreadRemoteLinks())
        if (reading_.insert(AbsoluteFileName(name).toLower()).second)
            downloads_->Start(name, false);
}

void TRemoteLinkReader::Fill(const QString& name, bool ok, const QString& text)
{
    Checkpoint("M.TRLR.Fill");
    reading_.erase(AbsoluteFileName(name).toLower());
    // The devices linking to the file take the map now; its own FTP links
    // are noted, and read next.
    Maps().Preload(name, ok ? &text : nullptr);
    UpdateMaps();
    Maps().ClearPreloaded();
    for (const auto& loaded : Maps())
        documents::MeasureDevices(*loaded);
    if (linked_)
        linked_();
    ReadUnreadLinks();
}

} // namespace corvix
