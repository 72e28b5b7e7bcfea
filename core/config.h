#pragma once

#include "core/colors.h"
#include "core/configplacement.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace corvix {

class TMyIniFile;

// The program settings kept in Corvix.ini.  Every field carries its default;
// the defaults are in force until Init reads the file, and a missing key
// leaves a field unchanged.  Field names are the settings keys.
//
// Settings owned by the map document (default appearance, the map opened at
// start, edit mode, new-line defaults), the device types, line types,
// external commands and recent maps live with their modules; Init and
// SaveConfig reach them through ConfigHooks().

// Limits applied when the file is read; the options dialog uses the same.
struct TConfigLimits {
    static constexpr int MinPingSeconds = 1;      // PingPeriod, PingTimeOut
    static constexpr int MaxPingSeconds = 99999;  // also keeps seconds * 1000 within int
    static constexpr int MaxCfgPage = 12;         // LastCfgPage 0..12
    static constexpr int FallbackCfgPage = 2;     // a page outside 0..12 becomes this
    static constexpr int MinTracePeriod = 1;      // TraceRouteUpdatePeriod, seconds
    static constexpr int MaxTracePeriod = 65535;
    static constexpr int MaxDoubleClickAction = 4;
    static constexpr int MaxLockMode = 2;
    static constexpr int MaxEchoRetries = 5;      // EchoRetries 0..5
    static constexpr int MinHistoryDays = 1;      // HistoryDays: how long verdicts are kept
    static constexpr int MaxHistoryDays = 3650;
};

// What a double click on a device does ("OnDoubleClickAction").
enum TDoubleClickAction : int {
    dcaRunFirstCommand = 0,
    dcaProperties = 1,
    dcaFileExplorer = 2,
    dcaTwoPanelFileManager = 3,
    dcaConsoleFileManager = 4,
};

// [Export]: periodic export of the map picture.
struct TExportSettings {
    bool ExportToBitmap = false;
    QString BitmapFileName = QStringLiteral("Corvix.bmp");
    bool UpdateDesktop = false;
    bool ExportToGif = false;
    QString GifFileName = QStringLiteral("Corvix.png");
    bool ExportBackground = false;
    bool operator==(const TExportSettings&) const = default;
};

// [Wizard]: the map wizard's last choices.
struct TWizardSettings {
    bool WizardUseTimeOut = false;
    int WizardTimeOut = 1000; // milliseconds
    QString WizardRange;
    bool operator==(const TWizardSettings&) const = default;
};

// [CreateSetup]: the choices of the setup-kit dialog.
struct TCreateSetupSettings {
    bool General = true;
    bool ToolBar = false;
    bool Notification = false;
    bool Sentrel = false;
    bool PortScan = false;
    QString DistribFileName;
    bool operator==(const TCreateSetupSettings&) const = default;
};

// [Lock]: the program lock.  The password is held only in its transformed
// form (a digest); the file stores it as upper-case hexadecimal.
struct TLockSettings {
    enum : int { WholeApp = 0, ForbidChanges = 1, ForbidMoving = 2 };

    bool Locked = false;          // "Locked"
    bool AutoUnlock = true;       // "Unlock": the lock ends with the program
    int LockMode = WholeApp;      // "Mode"
    QByteArray LockPassword;      // "Password"
    // The constants of the password transform, upper-case hexadecimal
    // without leading zeros; written only when they differ from these.
    QString Modulus = DefaultModulus();   // "Modulus": above 1, below 2^127
    QString Exponent = DefaultExponent(); // "Exponent": above 0

    static QString DefaultModulus() { return QStringLiteral("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"); } // 2^127 - 1
    static QString DefaultExponent() { return QStringLiteral("10001"); }                          // 65537

    bool IsWholeAppLocked() const { return Locked && LockMode == WholeApp; }
    bool IsChangesLocked() const { return Locked && LockMode == ForbidChanges; }
    bool operator==(const TLockSettings&) const = default;
};

// [Print].
struct TPrintSettings {
    bool Orientation = true; // true landscape, false portrait
    int Horizontal = 1;      // index of the horizontal alignment
    int Vertical = 1;        // index of the vertical alignment
    bool PrintBackGround = true;
    bool PrintAddresses = true;
    bool PrintBorder = true;
    bool PrintSelectedAreaOnly = false;
    bool PrintAllLinesInTheSameColor = false;
    TColor LinesColor = clBlack;
    int Scale = 100; // percent
    bool FitToPage = true;
    int Copies = 1; // "Copies": number of copies of the print dialog
    bool operator==(const TPrintSettings&) const = default;
};

// [TraceRoute].
struct TTraceRouteSettings {
    bool UpdateTraceRoute = false;
    int TraceRouteUpdatePeriod = 60; // seconds
    bool LogTraceRoute = false;
    QString TraceRouteLogFile = QStringLiteral("TraceRoute.log");
    bool ResolveTraceRouteHostNames = true;
    bool operator==(const TTraceRouteSettings&) const = default;
};

// [MapsServer]: where shared maps are refreshed from and copied to.  A
// folder is a local (mounted share) path or an FTP address, which may hold
// a user name and password: never log or show these values unredacted.
enum class TMapsServerType { None, Update, Upload };

struct TMapsServerSettings {
    static QString DefaultUpdateFolder() { return QStringLiteral("/mnt/maps/"); }
    static QString DefaultUploadFolder() { return QStringLiteral("ftp://mapserver/maps"); }

    TMapsServerType Type = TMapsServerType::None; // "Type"
    QString Update = DefaultUpdateFolder();       // "Update"
    QString Upload = DefaultUploadFolder();       // "Upload"
    bool Confirm = true;                          // "Confirm"
    bool operator==(const TMapsServerSettings&) const = default;
};

// "None", "Update", "Upload"; reading accepts any letter case and takes
// anything else for None.
QString MapsServerTypeToString(TMapsServerType type);
TMapsServerType MapsServerTypeFromString(const QString& text);

// The program-wide settings.
struct TConfig {
    // [Config]
    int LastCfgPage = 1;
    int PingPeriod = 60;  // seconds between check rounds
    int PingTimeOut = 3;  // seconds
    bool EasyPingMode = false; // raw-socket echo instead of the echo service
    int EchoRetries = 1;  // echoes sent again before a device counts as not answering
    bool EcomonyPingMode = true;
    int OnDoubleClickAction = dcaProperties;
    bool LaunchOnStartup = false;
    bool AllowOnlyOneCopy = false;
    bool LaunchAsMinimized = false;
    bool ShowTrayIcon = true;
    bool MinimizeInTray = true;
    bool MinimizeByESC = true;
    bool MinimizeOnClose = false;
    bool CheckNewVersion = false;
    QString HotKey = QStringLiteral("Ctrl+Alt+P");
    QString Language;
    bool LinkLines = true;
    bool ArrangeByLabels = true;
    int HintPause = 500; // milliseconds
    QString TextToFind;
    QString Version = ProgramVersion(); // as read; always written as ProgramVersion()
    bool FlatToolBar = true;
    bool HintShortCuts = true;
    bool ToolBarHints = true;
    bool DemoAsked = false;
    bool MenuForExtCmds = true;
    int HistoryDays = 30;    // verdicts older than this leave History.db
    QString MetricsListen;   // "address:port" of the metrics endpoint; empty: none

    // [Window] and [MapInfo]
    TFormPlacement Window;
    TFormPlacement MapInfo;
    bool bOnlySelected = false; // [MapInfo] option of the map information window

    TExportSettings Export;
    TWizardSettings Wizard;
    TCreateSetupSettings CreateSetup;
    TLockSettings Lock;
    TPrintSettings Print;
    TTraceRouteSettings TraceRoute;
    TMapsServerSettings MapsServer;

    static QString ProgramVersion() { return QStringLiteral(CORVIX_VERSION); }
    // The file was last written by another version of the program (the tool
    // bar layout is then reset).
    bool FromOtherVersion() const { return Version != ProgramVersion(); }

    bool operator==(const TConfig&) const = default;
};

// The program-wide settings object; ResetConfig restores every default.
TConfig& Config();
void ResetConfig();

// Reading and writing of the sections this module owns, on any store.
// LoadConfigSections applies the limits (see TConfigLimits) and the lock
// rules; a value that cannot be decoded keeps its default and adds one
// error-list entry naming the key.
void LoadConfigSections(TMyIniFile& ini, TConfig& config);
void SaveConfigSections(TMyIniFile& ini, const TConfig& config);

// One entry point per part of Corvix.ini that another module owns.  Load
// and Save get the whole store; the [Config] hooks are called with [Config]
// as the current section.  Empty functions are skipped.
struct TConfigPartHook {
    std::function<void(TMyIniFile&)> Load;
    std::function<void(TMyIniFile&)> Save;
};

struct TConfigHooks {
    TConfigPartHook DeviceTypes; // "Device" + n; Load creates the standard set when none is stored
    TConfigPartHook ExtCmds;     // "ExtCmd" + n
    TConfigPartHook LineTypes;   // "LineType" + n
    TConfigPartHook ConfigKeys;  // further keys of [Config]
    TConfigPartHook RecentMaps;  // "Map" + n
    // After Init read everything (and when the file is missing).
    std::function<void(TMyIniFile&)> Loaded;
    // The windows' current placements for SaveConfig; no function or no
    // value (the map information window does not exist) keeps the stored one.
    std::function<std::optional<TFormPlacement>()> MainWindowPlacement;
    std::function<std::optional<TFormPlacement>()> MapInfoPlacement;
};

TConfigHooks& ConfigHooks();

// The settings file, "Corvix.ini" in the program folder.
QString ConfigFileName();

// Reads the settings file into Config() and, through the hooks, into the
// other modules, in this order: device types, external commands, line
// types, [Config], [Window], [MapInfo], [Export], [Wizard], [CreateSetup],
// [Lock], [Print], [TraceRoute], [MapsServer], recent maps.  A missing file
// leaves the defaults; a file that cannot be read or holds no settings
// leaves the defaults and adds an error-list entry.  Returns true when the
// file was read.
bool Init(const QString& fileName = ConfigFileName());

// Writes every section from the current values into a new store and saves
// it as a whole, readable by its owner only.  The old file is replaced only
// once the new one is complete.  A failure shows no box: it adds an
// error-list entry and returns false.
bool SaveConfig(const QString& fileName = ConfigFileName());

// "Device" + n and the like.  ForEachNumberedSection opens the sections
// from n = 0 upward until the first missing one and calls read with n.
QString NumberedSection(const QString& prefix, int n);
void ForEachNumberedSection(TMyIniFile& ini, const QString& prefix, const std::function<void(int)>& read);
// Creates the sections prefix + 0 .. count - 1 in turn (each current while
// write runs) and erases leftover higher-numbered ones.
void WriteNumberedSections(TMyIniFile& ini, const QString& prefix, int count,
                           const std::function<void(int)>& write);

} // namespace corvix
