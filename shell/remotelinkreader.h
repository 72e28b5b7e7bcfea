#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <set>

namespace corvix {

class TMapDownloads;

// Reads the linked maps that live on FTP servers on worker threads, for the
// program without a window: while the reader lives, linking the maps
// (UpdateMaps) leaves a linked FTP map unread and notes its name
// (TMaps::SetReadRemoteLinksLater); ReadUnreadLinks starts the reads.  Each
// text comes back on the main thread, the devices linking to that file take
// the map, `linked` runs (rules linked anew), and the FTP maps the new map
// links to in turn are read next.  An unreadable file leaves its one
// "Unable to read file" entry, as a local file does.
class TRemoteLinkReader : public QObject {
    Q_OBJECT
public:
    explicit TRemoteLinkReader(std::function<void()> linked, QObject* parent = nullptr);
    // Waits for the reads under way (each bounded by the FTP time-outs);
    // linking reads FTP maps at once again.
    ~TRemoteLinkReader() override;

    void ReadUnreadLinks();
    bool Busy() const;

private:
    void Fill(const QString& name, bool ok, const QString& text);

    std::function<void()> linked_;
    std::set<QString> reading_; // lower-case absolute names being read
    TMapDownloads* downloads_;  // child
};

} // namespace corvix
