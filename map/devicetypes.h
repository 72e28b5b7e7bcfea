#pragma once

#include "core/hintdata.h"
#include "map/animator.h"
#include "map/objectlist.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace corvix {

class TMyIniFile;
class TNotification; // notification rule (notify)
class TPlugin;       // loaded service-check plug-in (monitor)

// Finds loaded plug-ins by file name ("Plugins\Connect\Connect.dll") and
// names them back; empty functions mean no plug-ins are loaded.
struct TPluginLookup {
    std::function<TPlugin*(const QString& fileName)> Find;
    std::function<QString(const TPlugin* plugin)> FileName;
};

// Base of configurable list entries (device types, line types, commands).
// Their dialogs are layers of the windows; the model only names itself.
class TCfgObject {
public:
    virtual ~TCfgObject() = default;
    virtual QString GetComment() const = 0;
};

// A device type: pictures, caption placement, how devices are monitored.
class TGroup : public TCfgObject {
public:
    enum : unsigned char { PollAlwaysOn = 0, PollBind = 1, PollCheck = 2 };

    TGroup(); // Name = translated "NewDevice"
    TGroup(const TGroup&) = delete;
    TGroup& operator=(const TGroup&) = delete;

    const QString& MainImageFileName() const { return mainImageFileName_; }
    const QString& PingImageFileName() const { return pingImageFileName_; }
    // Store the name and drop the matching cached picture.
    void SetMainImageFileName(const QString& name);
    void SetPingImageFileName(const QString& name);
    // The cached off / on picture, loaded on first call from the stored
    // name resolved against the program folder; never null, empty when the
    // file is missing or unreadable.
    TMyAnimator* GetGifMain();
    TMyAnimator* GetGifPing();
    void ClearFrameChangedProm();

    int Id = -1;
    QString Name;
    unsigned char PollMode = PollCheck;
    TPlugin* Plugin = nullptr; // none: the internal ping, unless PluginName is set
    // The plug-in the type is checked by, as the settings name it
    // ("Connect\Connect.dll"), kept also when that plug-in is not loaded.
    // Whoever sets Plugin sets this too; empty: the internal ping.
    QString PluginName;
    // The type names a plug-in that is not loaded: its devices are not checked.
    bool PluginMissing() const { return !Plugin && !PluginName.trimmed().isEmpty(); }
    bool ShowNameOnToTheRight = false;
    bool OpenAnotherMapByDblClick = false;
    bool ParticipatesInScanning = true;
    bool ShowHints = true;
    QString ExtCmd;
    std::vector<TNotification*> Rules; // not owned

    void Assign(const TGroup& source);
    QString GetComment() const override { return Name; }
    THintData GetHint() const;

    // One "Device" + n section of the settings file.  Load gives a missing
    // "ID" the next free identifier of types and a missing "Name" the
    // section's own name; "WorsStation" becomes "WorkStation".
    void Save(TMyIniFile& ini, const TPluginLookup& plugins = {}) const;
    void Load(const TMyIniFile& ini, class TGroups& types, const TPluginLookup& plugins = {});

private:
    QString mainImageFileName_;
    QString pingImageFileName_;
    std::unique_ptr<TMyAnimator> gifMain_;
    std::unique_ptr<TMyAnimator> gifPing_;
};

// The device types, sorted by ascending Id.  Identifiers come from one
// counter that stays above every identifier seen (starting at 1).
class TGroups : public TObjectList<TGroup> {
public:
    TGroup* Find(int id) const; // bisection; null when absent
    void Sort();
    int NewId() { return nextId_++; }
    void NoteId(int id);
    int NextId() const { return nextId_; }
    void Clear()
    {
        TObjectList<TGroup>::Clear();
        nextId_ = 1;
    }
    TGroup* FindByName(const QString& name) const;

private:
    int nextId_ = 1;
};

// The program-wide device types.
TGroups& DeviceTypes();

// Adds the 37 standard types (rows whose name exists already are skipped),
// numbered from the counter in row order, then sorts.
void AddStdGroups(TGroups& types, const TPluginLookup& plugins = {});

} // namespace corvix
