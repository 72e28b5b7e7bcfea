#pragma once

#include "map/appearance.h"
#include "map/device.h"
#include "map/grlabel.h"
#include "map/grobjects.h"
#include "map/maphooks.h"
#include "map/polyline.h"
#include "map/undo.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace corvix {

class TMyIniFile;
class TLastStatus;

// One map document: devices, lines and labels with the map's own look and
// author, read from and written to a map file ("Maps\Name.map", or an FTP
// address).  The map owns its objects, appearance, undo snapshots and
// maps-server link.  Main thread only.
class TMap {
public:
    static QString DefaultFileName() { return QStringLiteral("Maps\\Default.map"); }
    // Coordinates read from a file are kept within this range, so that
    // geometry sums never overflow.
    static constexpr int MaxCoordinate = 100'000'000;

    TMap();  // next MapId, default appearance, empty, named "Maps\Default.map"
    ~TMap();
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    QString FileName;  // as stored and shown (relative to the program folder when inside it)
    QString LowerName; // lower-case absolute name: recognises the same file
    const int MapId;
    std::unique_ptr<TUndoList> UndoList; // created on first use
    int UndoIndex = -1;
    // Changed before undo had its starting point (a local API request to a
    // map never shown): unsaved although there is no step to undo.
    bool ChangedWithoutUndo = false;
    bool HasFile = false;
    bool LoadFailed = false; // the last Load could not read the file (the map is empty)
    bool Closed = false;
    bool EditMode = true;
    bool ServerChecked = false;
    TAppearance Appearance;
    QDateTime ModificationTime; // null for a new map
    QString Author;
    TDevices Devices;
    TLines Lines;
    TGrLabels GrLabels;
    std::unique_ptr<IMapServerLink> Server;
    bool ChangedExternally = false;
    // Counts the changes of the map's objects (an undo or a redo is one too):
    // tells whether the map changed while its file was written elsewhere.
    quint64 Revision = 0;

    // The three lists as one indexed collection (combined order).
    TGrObjects Objects() { return TGrObjects(Devices, Lines, GrLabels); }

    void DoNew();
    void SetFileName(const QString& name);

    // Reads the map file.  A file that cannot be read leaves an empty map
    // (HasFile true, its name kept) and, when asked, an error-list entry.
    // Device states come from the status file, when one is open.
    bool Load(const QString& name, bool showError);
    bool Reload(bool showError) { return Load(FileName, showError); }
    // Load with the file's text read elsewhere (an FTP map read on a worker
    // thread); a null text is a file that could not be read.
    bool LoadText(const QString& name, const QString* text, bool showError);

    // Reads the objects of a parsed map file (DoNew not included).  status
    // may be null: every device then reads as "no result".
    void ReadFrom(TMyIniFile& ini, const TLastStatus* status);
    // Builds the sections of the map file into an empty store.
    void WriteTo(TMyIniFile& ini) const;

    // The save command on a map with a file: writes the file (the old file
    // is replaced only once the new one is completely written), then marks
    // the map saved, registers it in the recent maps, clears its undo
    // history and hands it to the maps server.  A failure is shown in a
    // message box and leaves the map unsaved.
    bool Save();
    // Save in two halves, for a file written elsewhere (an FTP map written on
    // a worker thread): SaveBytes stamps the modification time and gives the
    // file's bytes; MarkSaved, once they are written, does what Save does
    // after writing.  changedSince: the map changed while the file was being
    // written, so its changes stay unsaved (the file is in the recent maps).
    QByteArray SaveBytes();
    bool MarkSaved(bool changedSince);

    // Writes this map's section of the status file.
    void WriteStatus(TLastStatus& status) const;

    // Frees every object of the map.
    void FreeItems() { Objects().FreeItems(); }

private:
    void StampModificationTime();
    void ReadDevices(TMyIniFile& ini, const TLastStatus* status);
    void ReadLines(TMyIniFile& ini);
    void ReadLabels(TMyIniFile& ini);
};

// "yyyy-mm-dd hh:nn:ss" and back; a text of another length, or an invalid
// date or time, gives the current time (a part that is no number takes the
// current value of that part).
QString ModificationTimeToStr(const QDateTime& time);
QDateTime ParseModificationTime(const QString& text, const QDateTime& now);

} // namespace corvix
