#include "core/config.h"

#include "core/checkpoint.h"
#include "core/configfile.h"
#include "core/errorlist.h"
#include "core/filemessages.h"
#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/inifile.h"
#include "core/strholder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace corvix {
namespace {

const QString kConfig = QStringLiteral("Config");
const QString kWindow = QStringLiteral("Window");
const QString kMapInfo = QStringLiteral("MapInfo");
const QString kExport = QStringLiteral("Export");
const QString kWizard = QStringLiteral("Wizard");
const QString kCreateSetup = QStringLiteral("CreateSetup");
const QString kLock = QStringLiteral("Lock");
const QString kPrint = QStringLiteral("Print");
const QString kTraceRoute = QStringLiteral("TraceRoute");
const QString kMapsServer = QStringLiteral("MapsServer");

// Opens the section for reading; a missing one reads as empty, so every
// field keeps its value.
void Open(TMyIniFile& ini, const QString& section)
{
    ini.OpenSection(section);
}

void Create(TMyIniFile& ini, const QString& section)
{
    ini.EraseSection(section);
    ini.CreateSection(section);
}

TColor ReadColorOrKeep(const TMyIniFile& ini, const QString& key, TColor current)
{
    try {
        return ini.ReadColor(key, current);
    } catch (const EConvertError&) {
        const QString section = ini.CurrentSection() ? ini.CurrentSection()->Name : QString();
        AddError(QStringLiteral("Invalid colour value of \"%1\" in [%2] of %3; the default is used")
                     .arg(key, section, RedactFtpPassword(ini.FileName())));
        return current;
    }
}

// An integer outside [minimum, maximum] becomes the nearer limit.
int ReadClamped(const TMyIniFile& ini, const QString& key, int current, int minimum, int maximum)
{
    return std::clamp(ini.ReadInteger(key, current), minimum, maximum);
}

// An integer outside [minimum, maximum] becomes fallback.
int ReadInRange(const TMyIniFile& ini, const QString& key, int current, int minimum, int maximum, int fallback)
{
    const int value = ini.ReadInteger(key, current);
    return value >= minimum && value <= maximum ? value : fallback;
}

// The stored digest: an even number of hexadecimal digits that make whole
// 16-byte blocks (the digest is built of such blocks).  Anything else could
// never match a typed password.
bool DecodeLockPassword(const QString& text, QByteArray& digest)
{
    if (text.size() % 32 != 0)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return false;
    }
    digest = QByteArray::fromHex(text.toLatin1());
    return true;
}

void LoadGeneral(TMyIniFile& ini, TConfig& c)
{
    Open(ini, kConfig);
    using L = TConfigLimits;
    c.LastCfgPage = ReadInRange(ini, QStringLiteral("LastCfgPage"), c.LastCfgPage, 0, L::MaxCfgPage,
                                L::FallbackCfgPage);
    c.PingPeriod = ReadClamped(ini, QStringLiteral("PingPeriod"), c.PingPeriod, L::MinPingSeconds, L::MaxPingSeconds);
    c.PingTimeOut =
        ReadClamped(ini, QStringLiteral("PingTimeOut"), c.PingTimeOut, L::MinPingSeconds, L::MaxPingSeconds);
    c.EasyPingMode = ini.ReadBool(QStringLiteral("EasyPingMode"), c.EasyPingMode);
    c.EchoRetries = ReadClamped(ini, QStringLiteral("EchoRetries"), c.EchoRetries, 0, L::MaxEchoRetries);
    c.EcomonyPingMode = ini.ReadBool(QStringLiteral("EcomonyPingMode"), c.EcomonyPingMode);
    c.OnDoubleClickAction = ReadInRange(ini, QStringLiteral("OnDoubleClickAction"), c.OnDoubleClickAction, 0,
                                        L::MaxDoubleClickAction, dcaProperties);
    c.LaunchOnStartup = ini.ReadBool(QStringLiteral("LaunchOnStartup"), c.LaunchOnStartup);
    c.AllowOnlyOneCopy = ini.ReadBool(QStringLiteral("AllowOnlyOneCopy"), c.AllowOnlyOneCopy);
    c.LaunchAsMinimized = ini.ReadBool(QStringLiteral("LaunchAsMinimized"), c.LaunchAsMinimized);
    c.ShowTrayIcon = ini.ReadBool(QStringLiteral("ShowTrayIcon"), c.ShowTrayIcon);
    c.MinimizeInTray = ini.ReadBool(QStringLiteral("MinimizeInTray"), c.MinimizeInTray);
    c.MinimizeByESC = ini.ReadBool(QStringLiteral("MinimizeByESC"), c.MinimizeByESC);
    c.MinimizeOnClose = ini.ReadBool(QStringLiteral("MinimizeOnClose"), c.MinimizeOnClose);
    c.CheckNewVersion = ini.ReadBool(QStringLiteral("CheckNewVersion"), c.CheckNewVersion);
    c.HotKey = ini.ReadString(QStringLiteral("HotKey"), c.HotKey);
    c.Language = ini.ReadString(QStringLiteral("Language"), c.Language);
    c.LinkLines = ini.ReadBool(QStringLiteral("LinkLines"), c.LinkLines);
    c.ArrangeByLabels = ini.ReadBool(QStringLiteral("ArrangeByLabels"), c.ArrangeByLabels);
    c.HintPause = ini.ReadInteger(QStringLiteral("HintPause"), c.HintPause);
    c.TextToFind = ini.ReadString(QStringLiteral("TextToFind"), c.TextToFind);
    c.Version = ini.ReadString(QStringLiteral("Version"), c.Version);
    c.FlatToolBar = ini.ReadBool(QStringLiteral("FlatToolBar"), c.FlatToolBar);
    c.HintShortCuts = ini.ReadBool(QStringLiteral("HintShortCuts"), c.HintShortCuts);
    c.ToolBarHints = ini.ReadBool(QStringLiteral("ToolBarHints"), c.ToolBarHints);
    c.DemoAsked = ini.ReadBool(QStringLiteral("DemoAsked"), c.DemoAsked);
    c.MenuForExtCmds = ini.ReadBool(QStringLiteral("MenuForExtCmds"), c.MenuForExtCmds);
    c.HistoryDays = ReadClamped(ini, QStringLiteral("HistoryDays"), c.HistoryDays, L::MinHistoryDays, L::MaxHistoryDays);
    c.MetricsListen = ini.ReadString(QStringLiteral("MetricsListen"), c.MetricsListen).trimmed();
}

void SaveGeneral(TMyIniFile& ini, const TConfig& c)
{
    ini.WriteInteger(QStringLiteral("LastCfgPage"), c.LastCfgPage);
    ini.WriteInteger(QStringLiteral("PingPeriod"), c.PingPeriod);
    ini.WriteInteger(QStringLiteral("PingTimeOut"), c.PingTimeOut);
    ini.WriteBool(QStringLiteral("EasyPingMode"), c.EasyPingMode);
    ini.WriteInteger(QStringLiteral("EchoRetries"), c.EchoRetries);
    ini.WriteBool(QStringLiteral("EcomonyPingMode"), c.EcomonyPingMode);
    ini.WriteInteger(QStringLiteral("OnDoubleClickAction"), c.OnDoubleClickAction);
    ini.WriteBool(QStringLiteral("LaunchOnStartup"), c.LaunchOnStartup);
    ini.WriteBool(QStringLiteral("AllowOnlyOneCopy"), c.AllowOnlyOneCopy);
    ini.WriteBool(QStringLiteral("LaunchAsMinimized"), c.LaunchAsMinimized);
    ini.WriteBool(QStringLiteral("ShowTrayIcon"), c.ShowTrayIcon);
    ini.WriteBool(QStringLiteral("MinimizeInTray"), c.MinimizeInTray);
    ini.WriteBool(QStringLiteral("MinimizeByESC"), c.MinimizeByESC);
    ini.WriteBool(QStringLiteral("MinimizeOnClose"), c.MinimizeOnClose);
    ini.WriteBool(QStringLiteral("CheckNewVersion"), c.CheckNewVersion);
    ini.WriteString(QStringLiteral("HotKey"), c.HotKey);
    ini.WriteString(QStringLiteral("Language"), c.Language);
    ini.WriteBool(QStringLiteral("LinkLines"), c.LinkLines);
    ini.WriteBool(QStringLiteral("ArrangeByLabels"), c.ArrangeByLabels);
    ini.WriteInteger(QStringLiteral("HintPause"), c.HintPause);
    ini.WriteString(QStringLiteral("TextToFind"), c.TextToFind);
    ini.WriteString(QStringLiteral("Version"), TConfig::ProgramVersion());
    ini.WriteBool(QStringLiteral("FlatToolBar"), c.FlatToolBar);
    ini.WriteBool(QStringLiteral("HintShortCuts"), c.HintShortCuts);
    ini.WriteBool(QStringLiteral("ToolBarHints"), c.ToolBarHints);
    ini.WriteBool(QStringLiteral("DemoAsked"), c.DemoAsked);
    ini.WriteBool(QStringLiteral("MenuForExtCmds"), c.MenuForExtCmds);
    ini.WriteInteger(QStringLiteral("HistoryDays"), c.HistoryDays);
    ini.WriteString(QStringLiteral("MetricsListen"), c.MetricsListen);
}

void LoadExport(const TMyIniFile& ini, TExportSettings& e)
{
    e.ExportToBitmap = ini.ReadBool(QStringLiteral("ExportToBitmap"), e.ExportToBitmap);
    e.BitmapFileName = ini.ReadString(QStringLiteral("BitmapFileName"), e.BitmapFileName);
    e.UpdateDesktop = ini.ReadBool(QStringLiteral("UpdateDesktop"), e.UpdateDesktop);
    e.ExportToGif = ini.ReadBool(QStringLiteral("ExportToGif"), e.ExportToGif);
    e.GifFileName = ini.ReadString(QStringLiteral("GifFileName"), e.GifFileName);
    e.ExportBackground = ini.ReadBool(QStringLiteral("ExportBackground"), e.ExportBackground);
}

void SaveExport(TMyIniFile& ini, const TExportSettings& e)
{
    ini.WriteBool(QStringLiteral("ExportToBitmap"), e.ExportToBitmap);
    ini.WriteString(QStringLiteral("BitmapFileName"), e.BitmapFileName);
    ini.WriteBool(QStringLiteral("UpdateDesktop"), e.UpdateDesktop);
    ini.WriteBool(QStringLiteral("ExportToGif"), e.ExportToGif);
    ini.WriteString(QStringLiteral("GifFileName"), e.GifFileName);
    ini.WriteBool(QStringLiteral("ExportBackground"), e.ExportBackground);
}

void LoadWizard(const TMyIniFile& ini, TWizardSettings& w)
{
    w.WizardUseTimeOut = ini.ReadBool(QStringLiteral("WizardUseTimeOut"), w.WizardUseTimeOut);
    w.WizardTimeOut = ini.ReadInteger(QStringLiteral("WizardTimeOut"), w.WizardTimeOut);
    w.WizardRange = ini.ReadString(QStringLiteral("WizardRange"), w.WizardRange);
}

void SaveWizard(TMyIniFile& ini, const TWizardSettings& w)
{
    ini.WriteBool(QStringLiteral("WizardUseTimeOut"), w.WizardUseTimeOut);
    ini.WriteInteger(QStringLiteral("WizardTimeOut"), w.WizardTimeOut);
    ini.WriteString(QStringLiteral("WizardRange"), w.WizardRange);
}

void LoadCreateSetup(const TMyIniFile& ini, TCreateSetupSettings& s)
{
    s.General = ini.ReadBool(QStringLiteral("General"), s.General);
    s.ToolBar = ini.ReadBool(QStringLiteral("ToolBar"), s.ToolBar);
    s.Notification = ini.ReadBool(QStringLiteral("Notification"), s.Notification);
    s.Sentrel = ini.ReadBool(QStringLiteral("Sentrel"), s.Sentrel);
    s.PortScan = ini.ReadBool(QStringLiteral("PortScan"), s.PortScan);
    s.DistribFileName = ini.ReadString(QStringLiteral("DistribFileName"), s.DistribFileName);
}

void SaveCreateSetup(TMyIniFile& ini, const TCreateSetupSettings& s)
{
    ini.WriteBoolDef(QStringLiteral("General"), s.General, true);
    ini.WriteBoolDef(QStringLiteral("ToolBar"), s.ToolBar, false);
    ini.WriteBoolDef(QStringLiteral("Notification"), s.Notification, false);
    ini.WriteBoolDef(QStringLiteral("Sentrel"), s.Sentrel, false);
    ini.WriteBoolDef(QStringLiteral("PortScan"), s.PortScan, false);
    ini.WriteString(QStringLiteral("DistribFileName"), s.DistribFileName);
}

// A transform constant: at most 32 hexadecimal digits (128 bits), stored
// upper-case without leading zeros; anything else keeps the current value
// with an error-list entry.  The modulus stays below 2^127 and above 1 (the
// arithmetic doubles values below it), the exponent above 0.
void LoadLockConstant(const TMyIniFile& ini, const QString& key, bool modulus, QString& value)
{
    if (!ini.ValueExists(key))
        return;
    const QString text = ini.ReadString(key).trimmed();
    QString digits = text.toUpper();
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    bool ok = !text.isEmpty() && text.size() <= 32;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        ok = ok && ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
    }
    ok = ok && !digits.isEmpty();
    if (ok && modulus)
        ok = digits != QStringLiteral("1") && (digits.size() < 32 || digits[0] <= QLatin1Char('7'));
    if (!ok) {
        AddError(QStringLiteral("Invalid value \"%1\" of %2 in [%3]; %4 is used")
                     .arg(text, key, kLock, value));
        return;
    }
    value = digits;
}

void LoadLock(const TMyIniFile& ini, TLockSettings& l)
{
    LoadLockConstant(ini, QStringLiteral("Modulus"), true, l.Modulus);
    LoadLockConstant(ini, QStringLiteral("Exponent"), false, l.Exponent);
    l.Locked = ini.ReadBool(QStringLiteral("Locked"), l.Locked);
    l.AutoUnlock = ini.ReadBool(QStringLiteral("Unlock"), l.AutoUnlock);
    l.LockMode = ReadInRange(ini, QStringLiteral("Mode"), l.LockMode, 0, TConfigLimits::MaxLockMode,
                             TLockSettings::WholeApp);
    if (ini.ValueExists(QStringLiteral("Password"))) {
        QByteArray digest;
        if (DecodeLockPassword(ini.ReadString(QStringLiteral("Password")), digest)) {
            l.LockPassword = digest;
        } else {
            // A corrupt password could never be matched: start unlocked.
            l.LockPassword.clear();
            l.Locked = false;
        }
    }
    // A lock that ends with the program is never carried over a restart.
    if (l.AutoUnlock)
        l.Locked = false;
}

void SaveLock(TMyIniFile& ini, const TLockSettings& l)
{
    const bool keepLock = l.Locked && !l.AutoUnlock;
    if (keepLock)
        ini.WriteBool(QStringLiteral("Locked"), true);
    ini.WriteBool(QStringLiteral("Unlock"), l.AutoUnlock);
    ini.WriteInteger(QStringLiteral("Mode"), l.LockMode);
    if (keepLock)
        ini.WriteString(QStringLiteral("Password"), QString::fromLatin1(l.LockPassword.toHex().toUpper()));
    if (l.Modulus != TLockSettings::DefaultModulus())
        ini.WriteString(QStringLiteral("Modulus"), l.Modulus);
    if (l.Exponent != TLockSettings::DefaultExponent())
        ini.WriteString(QStringLiteral("Exponent"), l.Exponent);
}

void LoadPrint(const TMyIniFile& ini, TPrintSettings& p)
{
    p.Orientation = ini.ReadBool(QStringLiteral("Orientation"), p.Orientation);
    p.Horizontal = ini.ReadInteger(QStringLiteral("Horizontal"), p.Horizontal);
    p.Vertical = ini.ReadInteger(QStringLiteral("Vertical"), p.Vertical);
    p.PrintBackGround = ini.ReadBool(QStringLiteral("PrintBackGround"), p.PrintBackGround);
    p.PrintAddresses = ini.ReadBool(QStringLiteral("PrintAddresses"), p.PrintAddresses);
    p.PrintBorder = ini.ReadBool(QStringLiteral("PrintBorder"), p.PrintBorder);
    p.PrintSelectedAreaOnly = ini.ReadBool(QStringLiteral("PrintSelectedAreaOnly"), p.PrintSelectedAreaOnly);
    p.PrintAllLinesInTheSameColor =
        ini.ReadBool(QStringLiteral("PrintAllLinesInTheSameColor"), p.PrintAllLinesInTheSameColor);
    p.LinesColor = ReadColorOrKeep(ini, QStringLiteral("LinesColor"), p.LinesColor);
    p.Scale = ini.ReadInteger(QStringLiteral("Scale"), p.Scale);
    p.FitToPage = ini.ReadBool(QStringLiteral("FitToPage"), p.FitToPage);
    p.Copies = ini.ReadInteger(QStringLiteral("Copies"), p.Copies);
}

void SavePrint(TMyIniFile& ini, const TPrintSettings& p)
{
    ini.WriteBoolDef(QStringLiteral("Orientation"), p.Orientation, true);
    ini.WriteInteger(QStringLiteral("Horizontal"), p.Horizontal);
    ini.WriteInteger(QStringLiteral("Vertical"), p.Vertical);
    ini.WriteBoolDef(QStringLiteral("PrintBackGround"), p.PrintBackGround, true);
    ini.WriteBoolDef(QStringLiteral("PrintAddresses"), p.PrintAddresses, true);
    ini.WriteBoolDef(QStringLiteral("PrintBorder"), p.PrintBorder, true);
    ini.WriteBoolDef(QStringLiteral("PrintSelectedAreaOnly"), p.PrintSelectedAreaOnly, false);
    ini.WriteBoolDef(QStringLiteral("PrintAllLinesInTheSameColor"), p.PrintAllLinesInTheSameColor, false);
    ini.WriteColor(QStringLiteral("LinesColor"), p.LinesColor);
    ini.WriteInteger(QStringLiteral("Scale"), p.Scale);
    ini.WriteBoolDef(QStringLiteral("FitToPage"), p.FitToPage, true);
    ini.WriteInteger(QStringLiteral("Copies"), p.Copies);
}

void LoadTraceRoute(const TMyIniFile& ini, TTraceRouteSettings& t)
{
    t.UpdateTraceRoute = ini.ReadBool(QStringLiteral("UpdateTraceRoute"), t.UpdateTraceRoute);
    t.TraceRouteUpdatePeriod = ReadClamped(ini, QStringLiteral("TraceRouteUpdatePeriod"), t.TraceRouteUpdatePeriod,
                                           TConfigLimits::MinTracePeriod, TConfigLimits::MaxTracePeriod);
    t.LogTraceRoute = ini.ReadBool(QStringLiteral("LogTraceRoute"), t.LogTraceRoute);
    t.TraceRouteLogFile = ini.ReadString(QStringLiteral("TraceRouteLogFile"), t.TraceRouteLogFile);
    t.ResolveTraceRouteHostNames =
        ini.ReadBool(QStringLiteral("ResolveTraceRouteHostNames"), t.ResolveTraceRouteHostNames);
}

void SaveTraceRoute(TMyIniFile& ini, const TTraceRouteSettings& t)
{
    ini.WriteBool(QStringLiteral("UpdateTraceRoute"), t.UpdateTraceRoute);
    ini.WriteInteger(QStringLiteral("TraceRouteUpdatePeriod"), t.TraceRouteUpdatePeriod);
    ini.WriteBool(QStringLiteral("LogTraceRoute"), t.LogTraceRoute);
    ini.WriteString(QStringLiteral("TraceRouteLogFile"), t.TraceRouteLogFile);
    ini.WriteBool(QStringLiteral("ResolveTraceRouteHostNames"), t.ResolveTraceRouteHostNames);
}

void LoadMapsServer(const TMyIniFile& ini, TMapsServerSettings& m)
{
    if (ini.ValueExists(QStringLiteral("Type")))
        m.Type = MapsServerTypeFromString(ini.ReadString(QStringLiteral("Type")));
    m.Update = ini.ReadString(QStringLiteral("Update"), m.Update);
    m.Upload = ini.ReadString(QStringLiteral("Upload"), m.Upload);
    m.Confirm = ini.ReadBool(QStringLiteral("Confirm"), m.Confirm);
}

void SaveMapsServer(TMyIniFile& ini, const TMapsServerSettings& m)
{
    ini.WriteString(QStringLiteral("Type"), MapsServerTypeToString(m.Type));
    ini.WriteString(QStringLiteral("Update"), m.Update);
    ini.WriteString(QStringLiteral("Upload"), m.Upload);
    ini.WriteBoolDef(QStringLiteral("Confirm"), m.Confirm, true);
}

void CallHook(const std::function<void(TMyIniFile&)>& hook, TMyIniFile& ini)
{
    if (hook)
        hook(ini);
}

// Reads the sections of this module in the documented order; the [Config]
// hook follows the module's own [Config] keys.
void LoadOwnSections(TMyIniFile& ini, TConfig& c, const TConfigHooks* hooks)
{
    LoadGeneral(ini, c);
    if (hooks) {
        Open(ini, kConfig);
        CallHook(hooks->ConfigKeys.Load, ini);
    }
    Open(ini, kWindow);
    c.Window.Load(ini);
    Open(ini, kMapInfo);
    c.MapInfo.Load(ini);
    c.bOnlySelected = ini.ReadBool(QStringLiteral("bOnlySelected"), c.bOnlySelected);
    Open(ini, kExport);
    LoadExport(ini, c.Export);
    Open(ini, kWizard);
    LoadWizard(ini, c.Wizard);
    Open(ini, kCreateSetup);
    LoadCreateSetup(ini, c.CreateSetup);
    Open(ini, kLock);
    LoadLock(ini, c.Lock);
    Open(ini, kPrint);
    LoadPrint(ini, c.Print);
    Open(ini, kTraceRoute);
    LoadTraceRoute(ini, c.TraceRoute);
    Open(ini, kMapsServer);
    LoadMapsServer(ini, c.MapsServer);
}

void SaveOwnSections(TMyIniFile& ini, const TConfig& c, const TConfigHooks* hooks)
{
    Create(ini, kConfig);
    if (hooks)
        CallHook(hooks->ConfigKeys.Save, ini);
    SaveGeneral(ini, c);
    Create(ini, kWindow);
    c.Window.Save(ini);
    Create(ini, kMapInfo);
    c.MapInfo.Save(ini);
    ini.WriteBoolDef(QStringLiteral("bOnlySelected"), c.bOnlySelected, false);
    Create(ini, kExport);
    SaveExport(ini, c.Export);
    Create(ini, kWizard);
    SaveWizard(ini, c.Wizard);
    Create(ini, kCreateSetup);
    SaveCreateSetup(ini, c.CreateSetup);
    Create(ini, kLock);
    SaveLock(ini, c.Lock);
    Create(ini, kPrint);
    SavePrint(ini, c.Print);
    Create(ini, kTraceRoute);
    SaveTraceRoute(ini, c.TraceRoute);
    Create(ini, kMapsServer);
    SaveMapsServer(ini, c.MapsServer);
}

// The settings file that Init could not read completely (absolute path),
// until SaveConfig has moved it aside.
QString& UnreadableSettingsFile()
{
    static QString path;
    return path;
}

QString KeptSettingsFile(const QString& path) { return path + QStringLiteral(".unreadable"); }

// Renames the unreadable settings file to KeptSettingsFile (replacing an
// older one) before new settings are written at its name.  False (with an
// error-list entry) when it could not be kept.
bool KeepUnreadableSettings(const QString& path)
{
    QString& unreadable = UnreadableSettingsFile();
    if (unreadable.isEmpty() || unreadable != path)
        return true;
    const QString kept = KeptSettingsFile(path);
    if (QFileInfo(kept).isFile() || QFileInfo(kept).isSymLink())
        QFile::remove(kept);
    if (!QFile::rename(path, kept)) {
        AddError(UnableToWriteText(path, QStringLiteral("The unreadable settings file could not be kept as ")
                                             + ExtractName(kept) + QStringLiteral("; it is left as it is.")));
        return false;
    }
    unreadable.clear();
    return true;
}

} // namespace

QString MapsServerTypeToString(TMapsServerType type)
{
    switch (type) {
    case TMapsServerType::Update:
        return QStringLiteral("Update");
    case TMapsServerType::Upload:
        return QStringLiteral("Upload");
    case TMapsServerType::None:
        break;
    }
    return QStringLiteral("None");
}

TMapsServerType MapsServerTypeFromString(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("Update"), Qt::CaseInsensitive) == 0)
        return TMapsServerType::Update;
    if (t.compare(QLatin1String("Upload"), Qt::CaseInsensitive) == 0)
        return TMapsServerType::Upload;
    return TMapsServerType::None;
}

TConfig& Config()
{
    static TConfig config;
    return config;
}

void ResetConfig()
{
    Config() = TConfig{};
}

TConfigHooks& ConfigHooks()
{
    static TConfigHooks hooks;
    return hooks;
}

QString ConfigFileName()
{
    return QStringLiteral("Corvix.ini");
}

void LoadConfigSections(TMyIniFile& ini, TConfig& config)
{
    LoadOwnSections(ini, config, nullptr);
}

void SaveConfigSections(TMyIniFile& ini, const TConfig& config)
{
    SaveOwnSections(ini, config, nullptr);
}

QString NumberedSection(const QString& prefix, int n)
{
    return prefix + QString::number(n);
}

void ForEachNumberedSection(TMyIniFile& ini, const QString& prefix, const std::function<void(int)>& read)
{
    for (int n = 0; ini.OpenSection(NumberedSection(prefix, n)); ++n)
        read(n);
}

void WriteNumberedSections(TMyIniFile& ini, const QString& prefix, int count, const std::function<void(int)>& write)
{
    for (int n = 0; n < count; ++n) {
        Create(ini, NumberedSection(prefix, n));
        write(n);
    }
    for (int n = std::max(count, 0); ini.FindSection(NumberedSection(prefix, n)); ++n)
        ini.EraseSection(NumberedSection(prefix, n));
}

bool Init(const QString& fileName)
{
    Checkpoint("C.IInit");
    TMyIniFile ini(fileName);
    const QString path = AbsoluteFileName(fileName);
    const QFileInfo info(path);
    const bool exists = info.exists() || info.isSymLink();
    bool read = exists && ini.Load();
    // Why the file could not be read completely; empty when it was (or is missing).
    QString problem;
    if (exists && !read) {
        problem = ini.ErrorText();
        if (problem.isEmpty())
            problem = QStringLiteral("it cannot be read");
    } else if (read && ini.Sections().empty() && info.size() > 0) {
        // Text without a single section (a binary or foreign file): nothing
        // in it is a setting.
        problem = QStringLiteral("it holds no settings");
        read = false;
    } else if (read && ini.StoppedAtNul()) {
        problem = QStringLiteral("it holds a NUL character; the settings after it are not read");
    }
    UnreadableSettingsFile() = problem.isEmpty() ? QString() : path;
    if (!problem.isEmpty())
        AddError(UnableToReadText(path, problem + QStringLiteral(".\r\nThe file is kept as ")
                                            + ExtractName(KeptSettingsFile(path))
                                            + QStringLiteral(" when the settings are saved.")));

    TConfigHooks& hooks = ConfigHooks();
    CallHook(hooks.DeviceTypes.Load, ini);
    CallHook(hooks.ExtCmds.Load, ini);
    CallHook(hooks.LineTypes.Load, ini);
    LoadOwnSections(ini, Config(), &hooks);
    CallHook(hooks.RecentMaps.Load, ini);
    CallHook(hooks.Loaded, ini);
    return read;
}

bool SaveConfig(const QString& fileName)
{
    Checkpoint("C.SCSaveConfig");
    TConfig& c = Config();
    TConfigHooks& hooks = ConfigHooks();
    if (hooks.MainWindowPlacement)
        if (const auto placement = hooks.MainWindowPlacement())
            c.Window = *placement;
    if (hooks.MapInfoPlacement)
        if (const auto placement = hooks.MapInfoPlacement())
            c.MapInfo = *placement;

    TMyIniFile ini(fileName);
    CallHook(hooks.DeviceTypes.Save, ini);
    CallHook(hooks.ExtCmds.Save, ini);
    CallHook(hooks.LineTypes.Save, ini);
    SaveOwnSections(ini, c, &hooks);
    CallHook(hooks.RecentMaps.Save, ini);

    // A file that could not be read completely still holds the user's
    // settings: it is kept beside the new one, not written over.
    if (!KeepUnreadableSettings(AbsoluteFileName(fileName)))
        return false;
    if (SaveOwnerOnly(ini))
        return true;
    AddError(UnableToWriteText(ini.FileName(), ini.ErrorText()));
    return false;
}

} // namespace corvix
