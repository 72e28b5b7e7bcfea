#include "core/config.h"
#include "core/configpages.h"
#include "core/errorlist.h"
#include "core/inifile.h"

#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvix;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetConfig();
        ConfigHooks() = {};
        ErrorList().TakeErrors();
        QFile::remove(IniPath());
    }
    void TearDown() override { ConfigHooks() = {}; }

    static QString IniPath() { return test::Home() + "Corvix.ini"; }

    // Init on a file with this text.
    static bool InitFrom(const QByteArray& text)
    {
        test::WriteHomeFile("Corvix.ini", text);
        return Init();
    }

    // The text SaveConfig writes for the current settings.
    static QString SavedText()
    {
        EXPECT_TRUE(SaveConfig());
        return QString::fromUtf8(test::ReadFile(IniPath()));
    }

    static QStringList SectionNamesOf(const QString& text)
    {
        QStringList names;
        static const QRegularExpression header(QStringLiteral("^\\[(.*)\\]\\r?$"),
                                               QRegularExpression::MultilineOption);
        for (auto it = header.globalMatch(text); it.hasNext();)
            names << it.next().captured(1);
        return names;
    }

    static QStringList Errors() { return ErrorList().Entries(); }

    static unsigned ModeOf(const QString& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_mode & 07777;
    }
};

// Every section with its keys in the saved text, as "Section/Key=Value".
QStringList KeysOf(const QString& text)
{
    TMyIniFile ini;
    ini.LoadFromText(text);
    QStringList out;
    for (const auto& s : ini.Sections())
        for (qsizetype i = 0; i < s->Names.size(); ++i)
            out << s->Name + '/' + s->Names[i] + '=' + s->Values[i];
    return out;
}

} // namespace

TEST_F(ConfigTest, MissingFileKeepsEveryDefaultWithoutAnError)
{
    EXPECT_FALSE(Init());
    const TConfig& c = Config();
    EXPECT_EQ(c, TConfig{});
    EXPECT_EQ(c.PingPeriod, 60);
    EXPECT_EQ(c.PingTimeOut, 3);
    EXPECT_EQ(c.LastCfgPage, 1);
    EXPECT_FALSE(c.EasyPingMode);
    EXPECT_TRUE(c.EcomonyPingMode);
    EXPECT_EQ(c.OnDoubleClickAction, 1);
    EXPECT_EQ(c.HotKey, "Ctrl+Alt+P");
    EXPECT_EQ(c.Version, "2.2.1");
    EXPECT_FALSE(c.FromOtherVersion());
    EXPECT_EQ(c.Export.BitmapFileName, "Corvix.bmp");
    EXPECT_EQ(c.Export.GifFileName, "Corvix.png");
    EXPECT_EQ(c.TraceRoute.TraceRouteLogFile, "TraceRoute.log");
    EXPECT_EQ(c.MapsServer.Type, TMapsServerType::None);
    EXPECT_TRUE(c.Lock.AutoUnlock);
    EXPECT_EQ(c.Window, TFormPlacement{});
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ConfigTest, OutOfRangeValuesAreCorrectedOnReading)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        int TConfig::*field; // a [Config] field, or null for the nested ones below
        int expected;
    } cases[] = {
        {"Config", "LastCfgPage", "13", &TConfig::LastCfgPage, 2},
        {"Config", "LastCfgPage", "12", &TConfig::LastCfgPage, 12},
        {"Config", "LastCfgPage", "0", &TConfig::LastCfgPage, 0},
        {"Config", "LastCfgPage", "-1", &TConfig::LastCfgPage, 2},
        {"Config", "PingPeriod", "0", &TConfig::PingPeriod, 1},
        {"Config", "PingPeriod", "-20", &TConfig::PingPeriod, 1},
        {"Config", "PingPeriod", "99999", &TConfig::PingPeriod, 99999},
        {"Config", "PingPeriod", "2147483647", &TConfig::PingPeriod, 99999},
        {"Config", "PingPeriod", "99999999999999999999", &TConfig::PingPeriod, 60},
        {"Config", "PingPeriod", "soon", &TConfig::PingPeriod, 60},
        {"Config", "PingTimeOut", "0", &TConfig::PingTimeOut, 1},
        {"Config", "PingTimeOut", "100000", &TConfig::PingTimeOut, 99999},
        {"Config", "OnDoubleClickAction", "4", &TConfig::OnDoubleClickAction, 4},
        {"Config", "OnDoubleClickAction", "5", &TConfig::OnDoubleClickAction, 1},
        {"Config", "OnDoubleClickAction", "-1", &TConfig::OnDoubleClickAction, 1},
        {"Config", "HintPause", "-7", &TConfig::HintPause, -7}, // used as read
        {"TraceRoute", "TraceRouteUpdatePeriod", "0", nullptr, 1},
        {"TraceRoute", "TraceRouteUpdatePeriod", "70000", nullptr, 65535},
        {"Lock", "Mode", "2", nullptr, 2},
        {"Lock", "Mode", "3", nullptr, 0},
    };
    for (const auto& c : cases) {
        ResetConfig();
        InitFrom(QByteArray("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
        const int actual = c.field                        ? Config().*c.field
                           : QString(c.section) == "Lock" ? Config().Lock.LockMode
                                                          : Config().TraceRoute.TraceRouteUpdatePeriod;
        EXPECT_EQ(actual, c.expected) << c.key << "=" << c.value;
    }
}

TEST_F(ConfigTest, KeysAreWrittenOnlyWhenTheirRuleSaysSo)
{
    struct Case {
        const char* name;
        std::function<void(TConfig&)> change;
        QStringList presentBefore; // keys written with the defaults
        QStringList presentAfter;  // keys written after the change
    };
    const std::vector<Case> cases = {
        {"maximized", [](TConfig& c) { c.Window.Maximized = true; }, {}, {"Window/Maximized=1"}},
        {"map info maximized", [](TConfig& c) { c.MapInfo.Maximized = true; }, {}, {"MapInfo/Maximized=1"}},
        {"only selected", [](TConfig& c) { c.bOnlySelected = true; }, {}, {"MapInfo/bOnlySelected=1"}},
        {"setup general", [](TConfig& c) { c.CreateSetup.General = false; }, {}, {"CreateSetup/General=0"}},
        {"setup parts",
         [](TConfig& c) { c.CreateSetup.ToolBar = c.CreateSetup.Notification = c.CreateSetup.Sentrel =
                              c.CreateSetup.PortScan = true; },
         {},
         {"CreateSetup/ToolBar=1", "CreateSetup/Notification=1", "CreateSetup/Sentrel=1", "CreateSetup/PortScan=1"}},
        {"portrait", [](TConfig& c) { c.Print.Orientation = false; }, {}, {"Print/Orientation=0"}},
        {"print flags off",
         [](TConfig& c) { c.Print.PrintBackGround = c.Print.PrintAddresses = c.Print.PrintBorder =
                              c.Print.FitToPage = false; },
         {},
         {"Print/PrintBackGround=0", "Print/PrintAddresses=0", "Print/PrintBorder=0", "Print/FitToPage=0"}},
        {"print flags on",
         [](TConfig& c) { c.Print.PrintSelectedAreaOnly = c.Print.PrintAllLinesInTheSameColor = true; },
         {},
         {"Print/PrintSelectedAreaOnly=1", "Print/PrintAllLinesInTheSameColor=1"}},
        {"confirm", [](TConfig& c) { c.MapsServer.Confirm = false; }, {}, {"MapsServer/Confirm=0"}},
        {"lock kept over restart",
         [](TConfig& c) {
             c.Lock.Locked = true;
             c.Lock.AutoUnlock = false;
             c.Lock.LockPassword = QByteArray(16, '\xAB');
         },
         {"Lock/Unlock=1", "Lock/Mode=0"},
         {"Lock/Locked=1", "Lock/Unlock=0", "Lock/Password=" + QString("AB").repeated(16)}},
    };
    const QStringList defaults = KeysOf(SavedText());
    for (const auto& c : cases) {
        for (const QString& key : c.presentBefore)
            EXPECT_TRUE(defaults.contains(key)) << c.name << ": " << key.toStdString();
        for (const QString& key : c.presentAfter)
            EXPECT_FALSE(defaults.contains(key)) << c.name << ": " << key.toStdString();
        ResetConfig();
        c.change(Config());
        const QStringList changed = KeysOf(SavedText());
        for (const QString& key : c.presentAfter)
            EXPECT_TRUE(changed.contains(key)) << c.name << ": " << key.toStdString();
    }

    // A lock that ends with the program leaves neither state nor password.
    ResetConfig();
    Config().Lock.Locked = true;
    Config().Lock.LockPassword = QByteArray(16, 'x');
    const QStringList autoUnlock = KeysOf(SavedText());
    EXPECT_FALSE(autoUnlock.filter(QRegularExpression("^Lock/(Locked|Password)=")).size());
    // Always written, whatever the value: the program version.
    Config().Version = "1.0";
    EXPECT_TRUE(KeysOf(SavedText()).contains("Config/Version=2.2.1"));
}

TEST_F(ConfigTest, EveryValueSurvivesASaveAndARead)
{
    TConfig& c = Config();
    c.LastCfgPage = 7;
    c.PingPeriod = 300;
    c.PingTimeOut = 9;
    c.EasyPingMode = true;
    c.EcomonyPingMode = false;
    c.OnDoubleClickAction = dcaConsoleFileManager;
    c.LaunchOnStartup = c.AllowOnlyOneCopy = c.LaunchAsMinimized = c.MinimizeOnClose = c.CheckNewVersion = true;
    c.ShowTrayIcon = c.MinimizeInTray = c.MinimizeByESC = false;
    c.HotKey = "Ctrl+Shift+F9";
    c.Language = "Deutsch";
    c.LinkLines = c.ArrangeByLabels = c.FlatToolBar = c.HintShortCuts = c.ToolBarHints = c.MenuForExtCmds = false;
    c.HintPause = 1500;
    c.TextToFind = "core switch = 2; [x]";
    c.DemoAsked = true;
    c.HistoryDays = 7;
    c.MetricsListen = "[::1]:9464";
    c.Window = {10, 20, 800, 600, true};
    c.MapInfo = {-5, 0, 300, 200, false};
    c.bOnlySelected = true;
    c.Export = {true, "Out\\Map.bmp", true, true, "Out/Map.png", true};
    c.Wizard = {true, 250, "10.0.0.1-10.0.0.254"};
    c.CreateSetup = {false, true, true, true, true, "Kit.exe"};
    c.Lock = {true, false, TLockSettings::ForbidChanges, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"
                                                                            "0102030405060708090A0B0C0D0E0F10")};
    c.Print = {false, 0, 2, false, false, false, true, true, clRed, 75, false, 3};
    c.TraceRoute = {true, 600, true, "Logs\\Trace.log", false};
    c.MapsServer = {TMapsServerType::Upload, "/srv/maps/", "ftp://admin:s3cret@10.0.0.5:2121/maps", false};
    const TConfig saved = c;

    ASSERT_TRUE(SaveConfig());
    ResetConfig();
    ASSERT_TRUE(Init());
    EXPECT_EQ(Config(), saved);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ConfigTest, FileListsItsSectionsInAlphabeticalOrder)
{
    // Numbered lists as the other modules write them, through the hooks.
    auto list = [](const char* prefix, int count) {
        return [=](TMyIniFile& ini) {
            WriteNumberedSections(ini, prefix, count, [&](int n) { ini.WriteInteger("ID", n); });
        };
    };
    ConfigHooks().DeviceTypes.Save = list("Device", 11);
    ConfigHooks().ExtCmds.Save = list("ExtCmd", 1);
    ConfigHooks().LineTypes.Save = list("LineType", 2);
    ConfigHooks().RecentMaps.Save = list("Map", 1);

    EXPECT_EQ(SectionNamesOf(SavedText()),
              (QStringList{"Config", "CreateSetup", "Device0", "Device1", "Device10", "Device2", "Device3",
                           "Device4", "Device5", "Device6", "Device7", "Device8", "Device9", "Export", "ExtCmd0",
                           "LineType0", "LineType1", "Lock", "Map0", "MapInfo", "MapsServer", "Print",
                           "TraceRoute", "Window", "Wizard"}));
}

TEST_F(ConfigTest, InitCallsTheOtherModulesInReadingOrder)
{
    QStringList calls;
    auto record = [&](const char* name) {
        return [&calls, name](TMyIniFile& ini) {
            calls << QString(name) + (ini.CurrentSection() ? "@" + ini.CurrentSection()->Name : QString());
        };
    };
    TConfigHooks& hooks = ConfigHooks();
    hooks.DeviceTypes.Load = record("devices");
    hooks.ExtCmds.Load = record("commands");
    hooks.LineTypes.Load = record("lines");
    hooks.ConfigKeys.Load = record("config");
    hooks.RecentMaps.Load = record("maps");
    hooks.Loaded = record("loaded");

    InitFrom("[Config]\nPingPeriod=5\n[Window]\nFormLeft=3\n");
    EXPECT_EQ(calls, (QStringList{"devices", "commands", "lines", "config@Config", "maps", "loaded"}));

    // Without a file the modules still set up their lists (standard sets).
    calls.clear();
    QFile::remove(IniPath());
    Init();
    EXPECT_EQ(calls.size(), 6);
}

TEST_F(ConfigTest, NumberedListStopsAtTheFirstGapAndSavesWithoutLeftovers)
{
    TMyIniFile ini;
    ini.LoadFromText(u"[Item0]\nv=a\n[Item1]\nv=b\n[Item3]\nv=d\n");
    QStringList read;
    ForEachNumberedSection(ini, "Item", [&](int) { read << ini.ReadString("v"); });
    EXPECT_EQ(read, (QStringList{"a", "b"}));

    WriteNumberedSections(ini, "Item", 1, [&](int) { ini.WriteString("v", "new"); });
    EXPECT_EQ(ini.SectionNames(), (QStringList{"Item0", "Item3"}));
    ASSERT_TRUE(ini.OpenSection("Item0"));
    EXPECT_EQ(ini.CurrentSection()->Names, QStringList{"v"});
}

TEST_F(ConfigTest, BrokenFilesGiveDefaults)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919) % 251));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool expectError;
    } cases[] = {
        {"empty", "", false},
        {"binary", binary, true},
        {"no sections", "PingPeriod=5\nHotKey=F1\n", true},
        {"huge values", "[Config]\nPingPeriod=" + QByteArray(100000, '9') + "\nHotKey=" + QByteArray(200000, 'x') +
                            "\n[Window]\nFormLeft=-99999999999\n", false},
    };
    for (const auto& c : cases) {
        ResetConfig();
        ErrorList().TakeErrors();
        EXPECT_EQ(InitFrom(c.bytes), !c.expectError) << c.name;
        EXPECT_EQ(Config().PingPeriod, 60) << c.name;
        EXPECT_EQ(Config().Window.FormLeft, -1) << c.name;
        EXPECT_EQ(Errors().size(), c.expectError ? 1 : 0) << c.name;
        if (c.expectError) {
            EXPECT_TRUE(Errors().value(0).contains("Unable to read file")) << c.name;
        }
    }
}

TEST_F(ConfigTest, UnreadableFileAndBadColourAreListedWithoutSecrets)
{
    // A folder where the file should be cannot be read.
    QDir(test::Home()).mkpath("Corvix.ini");
    EXPECT_FALSE(Init());
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("Unable to read file"));
    EXPECT_TRUE(Errors()[0].contains("Corvix.ini"));
    QDir(test::Home()).rmdir("Corvix.ini");

    ErrorList().TakeErrors();
    EXPECT_TRUE(InitFrom("[Print]\nLinesColor=not a colour\n[MapsServer]\nType=upload\n"
                         "Upload=ftp://admin:s3cret@host/maps\n"));
    EXPECT_EQ(Config().Print.LinesColor, clBlack);
    EXPECT_EQ(Config().MapsServer.Type, TMapsServerType::Upload);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("LinesColor"));
    for (const QString& e : Errors())
        EXPECT_FALSE(e.contains("s3cret"));
}

TEST_F(ConfigTest, LockIsReadOnlyWhenItCanBeUnlocked)
{
    const QByteArray valid = QByteArray(32, 'a') + QByteArray(32, '0');
    struct Case {
        QByteArray lockSection;
        bool locked;
    } cases[] = {
        {"Locked=1\nUnlock=0\nPassword=" + valid, true},
        {"Locked=1\nUnlock=0\n", true},                          // empty password
        {"Locked=1\nUnlock=0\nPassword=" + valid + "0", false}, // odd length
        {"Locked=1\nUnlock=0\nPassword=ZZ" + valid.mid(2), false},
        {"Locked=1\nUnlock=0\nPassword=" + valid.left(30), false}, // not whole blocks
        {"Locked=1\nUnlock=1\nPassword=" + valid, false},          // lock ends with the program
    };
    for (const auto& c : cases) {
        ResetConfig();
        InitFrom("[Lock]\n" + c.lockSection + "\n");
        EXPECT_EQ(Config().Lock.Locked, c.locked) << c.lockSection.constData();
    }
    ResetConfig();
    InitFrom("[Lock]\nLocked=1\nUnlock=0\nMode=1\nPassword=" + valid + "\n");
    EXPECT_EQ(Config().Lock.LockPassword, QByteArray::fromHex(valid));
    EXPECT_TRUE(Config().Lock.IsChangesLocked());
    EXPECT_FALSE(Config().Lock.IsWholeAppLocked());
}

TEST_F(ConfigTest, MapsServerTypeIsReadInAnyLetterCase)
{
    const std::pair<const char*, TMapsServerType> cases[] = {
        {"Update", TMapsServerType::Update}, {"UPLOAD", TMapsServerType::Upload},
        {"upload ", TMapsServerType::Upload}, {"None", TMapsServerType::None},
        {"ftp", TMapsServerType::None},      {"", TMapsServerType::None},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(MapsServerTypeFromString(text), type) << text;
    for (auto type : {TMapsServerType::None, TMapsServerType::Update, TMapsServerType::Upload})
        EXPECT_EQ(MapsServerTypeFromString(MapsServerTypeToString(type)), type);
}

TEST_F(ConfigTest, SavedFileIsPrivateToItsOwner)
{
    ASSERT_TRUE(SaveConfig());
    EXPECT_EQ(ModeOf(IniPath()), 0600u);

    // An older file readable by everyone is tightened on the next save.
    QFile::setPermissions(IniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ReadOther);
    Config().PingPeriod = 42;
    ASSERT_TRUE(SaveConfig());
    EXPECT_EQ(ModeOf(IniPath()), 0600u);
    EXPECT_TRUE(test::ReadFile(IniPath()).contains("PingPeriod=42"));
}

TEST_F(ConfigTest, FailedSaveIsListedWithoutABox)
{
    EXPECT_FALSE(SaveConfig(test::Home() + "no/such/folder/Corvix.ini"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("Unable to write file"));
    EXPECT_TRUE(Errors()[0].contains("no/such/folder/Corvix.ini"));
}

TEST_F(ConfigTest, FailedSaveKeepsTheOldFile)
{
    if (test::IsRoot())
        GTEST_SKIP() << "root writes into read-only folders";
    const QString folder = test::Home() + "ro/";
    QDir().mkpath(folder);
    test::WriteHomeFile("ro/Corvix.ini", "[Config]\nPingPeriod=5\n");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    Config().PingPeriod = 77;
    EXPECT_FALSE(SaveConfig(folder + "Corvix.ini"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(test::ReadFile(folder + "Corvix.ini"), "[Config]\nPingPeriod=5\n");
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("Unable to write file"));
}

TEST(ConfigPlacement, WindowOpensWhereItWasOrCentred)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize design(400, 300);
    struct Case {
        TFormPlacement stored;
        QRect expected;
    } cases[] = {
        {{100, 50, 800, 600, false}, QRect(100, 50, 800, 600)},
        {{}, QRect(760, 390, 400, 300)},                          // nothing stored: centred
        {{-1, 50, 800, 600, false}, QRect(760, 390, 400, 300)},   // left not stored
        {{100, 50, 0, 600, false}, QRect(760, 390, 400, 300)},    // no size
        {{-900, 50, 800, 600, false}, QRect(-750, 50, 800, 600)}, // right edge 50
        {{-750, 50, 800, 600, false}, QRect(-750, 50, 800, 600)},
        {{100, -200, 800, 600, false}, QRect(100, -16, 800, 600)},
        {{-2147483647, -2147483647, 2147483647, 5, false}, QRect(-2147483597, -16, 2147483647, 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceWindow(c.stored, design, screen), c.expected)
            << c.stored.FormLeft << "," << c.stored.FormTop << "," << c.stored.FormWidth;

    const TFormPlacement fromWindow = TFormPlacement::FromWindow(QRect(5, 6, 700, 500), true);
    EXPECT_EQ(fromWindow, (TFormPlacement{5, 6, 700, 500, true}));
}

TEST(ConfigPages, PageAndPingRules)
{
    EXPECT_EQ(PageToShow(13), 2);
    EXPECT_EQ(PageToShow(-1), 2);
    EXPECT_EQ(PageToShow(12), 12);
    EXPECT_EQ(CfgPages()[cpMouse].MessageKey, std::string("MouseItem"));
    EXPECT_EQ(CfgPages()[cpMaps].HelpTopic, std::string("MapsServer"));

    struct Case {
        TPingValues before;
        int timeOut;
        TPingValues after;
    } cases[] = {
        {{60, 3}, 90, {90, 90}},
        {{120, 3}, 90, {120, 90}},
        {{60, 3}, 0, {60, 1}},
        {{60, 3}, 200000, {99999, 99999}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyPingTimeOut(c.before, c.timeOut), c.after) << c.timeOut;
}

TEST(ConfigPages, MapsPageMapsToTheServerSettings)
{
    TMapsServerSettings upload{TMapsServerType::Upload, "ftp://u:p@h/m", "ftp://u:p@h/m", false};
    const TMapsPage page = MapsPageFromSettings(upload);
    EXPECT_TRUE(page.UpdateOnOpen && page.CopyOnSave && page.SameFolder && !page.Confirm);
    EXPECT_EQ(MapsPageToSettings(page), upload);

    TMapsPage p;
    p.UpdateOnOpen = true;
    p.CopyOnSave = false;
    p.UpdateFolder = "/srv/a";
    p.UploadFolder = "/srv/b";
    EXPECT_EQ(MapsPageToSettings(p).Type, TMapsServerType::Update);
    p.UpdateOnOpen = false;
    p.CopyOnSave = true; // copying alone means no server
    EXPECT_EQ(MapsPageToSettings(p).Type, TMapsServerType::None);
    p.UpdateOnOpen = true;
    p.SameFolder = true;
    EXPECT_EQ(MapsPageToSettings(p).Upload, "/srv/a");

    struct Case {
        bool update, copy, same;
        TMapsPageEnabled enabled;
    } cases[] = {
        {false, true, false, {false, false, false, false, false}},
        {true, false, false, {true, true, true, false, false}},
        {true, true, false, {true, true, true, true, true}},
        {true, true, true, {true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        TMapsPage state;
        state.UpdateOnOpen = c.update;
        state.CopyOnSave = c.copy;
        state.SameFolder = c.same;
        EXPECT_EQ(MapsPageEnabled(state), c.enabled) << c.update << c.copy << c.same;
    }
}

TEST(ConfigPages, ListPageRules)
{
    const std::pair<const char*, const char*> names[] = {
        {"Router", "Router 2"},     {"Router 2", "Router 3"},  {"Router 9", "Router 10"},
        {"Router 0", "Router 0 2"}, {"Router2", "Router2 2"},  {"", " 2"},
        {"Hub -3", "Hub -3 2"},     {"PC 007", "PC 8"},        {"X 99999999999999999999999", "X 99999999999999999999999 2"},
    };
    for (const auto& [source, copy] : names)
        EXPECT_EQ(CopyName(source), copy) << source;

    EXPECT_EQ(ListButtonsEnabled(-1, 3), (TListButtons{false, false, false, false, false}));
    EXPECT_EQ(ListButtonsEnabled(0, 3), (TListButtons{true, true, true, false, true}));
    EXPECT_EQ(ListButtonsEnabled(2, 3), (TListButtons{true, true, true, true, false}));
    EXPECT_EQ(ListButtonsEnabled(0, 1), (TListButtons{true, true, true, false, false}));
    EXPECT_EQ(SelectionAfterDelete(1, 3), 1);
    EXPECT_EQ(SelectionAfterDelete(3, 3), 2); // the last one was deleted
    EXPECT_EQ(SelectionAfterDelete(0, 0), -1);

    EXPECT_EQ(DoubleClickActionFromButtons({false, false, true, true, false}, 1), 2);
    EXPECT_EQ(DoubleClickActionFromButtons({false, false, false, false, false}, 4), 4);
}

TEST(ConfigPages, AppearanceAndEmailTextRules)
{
    EXPECT_EQ(InactiveColorAfterFontChange(clWhite, clWhite, clRed), clRed);
    EXPECT_EQ(InactiveColorAfterFontChange(clSilver, clWhite, clRed), clSilver);

    EXPECT_EQ(DropInventoryLines("Mail is sent by rules,\r\nand by the Inventory module;\r\nEnd."),
              "Mail is sent by rules.\r\nEnd.");
    EXPECT_EQ(DropInventoryLines("A;\nB\ninventory\nC"), "A;\nB\nC");
    EXPECT_EQ(DropInventoryLines("inventory first\nrest"), "rest");
    EXPECT_EQ(DropInventoryLines("no such line"), "no such line");
}
