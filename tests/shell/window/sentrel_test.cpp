// The shared-files watcher in the running program against a private Samba
// server on 127.0.0.1: smbclient sessions of two users hold files open, the
// watcher window lists them, remembers them across a restart, notifies of new
// connections and disconnects clients by hand and by rule.

#include "tests/notify/ui/modal.h"
#include "tests/shell/window/programhome.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/smbserver.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"
#include "tests/support/urlrecorder.h"

#include "core/errorlist.h"
#include "core/ui/helptopic.h"
#include "map/device.h"
#include "map/maps.h"
#include "mapview/hintcontroller.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"
#include "shell/window/kickcfgform.h"
#include "shell/window/messagenotify.h"
#include "shell/window/trayicons.h"
#include "shell/window/windownotify.h"
#include "shell/window/sentrelcommands.h"
#include "shell/window/sentrelform.h"
#include "shell/window/sentreloptionsform.h"
#include "watcher/sentrel.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QUrl>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace corvix;

namespace {

// Programs on a private PATH folder that record each start (name and
// arguments) and print `output`.
class FakePrograms {
public:
    FakePrograms()
    {
        QFile::setPermissions(bin_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                               | QFile::ExeOther | QFile::WriteOther);
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", bin_.path().toUtf8() + ":" + oldPath_);
    }
    ~FakePrograms() { qputenv("PATH", oldPath_); }
    QString Folder() const { return bin_.path(); }
    void Install(const QString& name, const QByteArray& output = {})
    {
        const QString script = bin_.filePath(name);
        const QByteArray text = "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"" + bin_.filePath("calls").toUtf8()
                                + "\"\nprintf '%s' '" + output + "'\n";
        ASSERT_TRUE(test::WriteFile(script, text));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther);
    }
    QStringList Calls() const
    {
        return QString::fromUtf8(test::ReadFile(bin_.filePath("calls"))).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir bin_{"/tmp/corvix-fake-XXXXXX"}; // reachable by other users too
    QByteArray oldPath_;
};

class SentrelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::IsRoot())
            GTEST_SKIP() << "the private Samba server and smbstatus need root";
        ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
        QFile::remove(test::Home() + "Sentrel.log"); // from an earlier test of this process
        test::WriteHomeFile("Corvix.ini", "[Config]\nPingPeriod=600\nMinimizeOnClose=0\n");
        test::WriteHomeFile("Templates/Sentrel.htm", test::ReadFile(test::SourceDir() + "/assets/templates/Sentrel.htm"));
        QString reason;
        ASSERT_TRUE(server_.Start(&reason)) << reason.toStdString();
        server_.AddFile("docs", "a.txt");
        server_.AddFile("docs", "b.txt");
        server_.AddFile("docs2", "c.txt");
    }
    void TearDown() override { StopProgram(); }

    void WriteOptions(const QString& extra = {}, const QString& config = {})
    {
        test::WriteHomeFile("Sentrel.ini", ("[Options]\nSambaConfig=" + (config.isEmpty() ? server_.Config() : config)
                                            + "\nRefreshRate=2.0\n" + extra)
                                               .toUtf8());
    }

    void StartProgram()
    {
        core_ = std::make_unique<TAppCore>(clock_);
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        commands_ = form_->findChild<TSentrelCommands*>();
        ASSERT_NE(commands_, nullptr);
        QObject::connect(&Sentrel(), &TSentrel::Notify, &Sentrel(), [this] { ++notified_; });
    }
    void StopProgram()
    {
        form_.reset();
        if (core_)
            core_->Release();
        core_.reset();
        commands_ = nullptr;
    }
    TSentrel& Sentrel() { return commands_->Sentrel(); }

    // "Sentrel..." from the main window; waits for the refresh it starts.
    TSentrelForm* OpenWatcher()
    {
        auto* act = form_->findChild<QAction*>("actSentrel");
        EXPECT_NE(act, nullptr);
        act->trigger();
        EXPECT_TRUE(test::WaitUntil([&] { return !Sentrel().Refreshing(); }));
        return form_->findChild<TSentrelForm*>("SentrelForm");
    }
    // One tick of the refresh timer.
    void Tick()
    {
        clock_.Advance(Sentrel().ErrorState() ? 60000 : 2000);
        EXPECT_TRUE(test::WaitUntil([&] { return !Sentrel().Refreshing(); }));
    }

    // An smbclient session of root holding a.txt open.
    std::unique_ptr<test::SmbClient> RootWithFile()
    {
        auto root = std::make_unique<test::SmbClient>(server_, "docs", "root");
        root->Command("open a.txt");
        EXPECT_TRUE(root->WaitOpen("a.txt"));
        return root;
    }
    static QTreeWidgetItem* Select(TSentrelForm* watcher, QTreeWidgetItem* item)
    {
        watcher->CurrentTree()->setCurrentItem(item);
        return item;
    }

    static QStringList Rows(QTreeWidget* tree)
    {
        QStringList rows;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QString indent;
            for (auto* p = (*it)->parent(); p; p = p->parent())
                indent += "  ";
            rows << indent + (*it)->text(0);
        }
        return rows;
    }

    test::TestClock clock_;
    test::SmbServer server_;
    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
    TSentrelCommands* commands_ = nullptr;
    int notified_ = 0;
};

} // namespace

TEST_F(SentrelWindow, ListsSessionsSharesAndFilesAndRemembersThemAcrossARestart)
{
    WriteOptions("SoundOnConnection=1\nSoundOnFirstFileOpened=0\n");
    // Two sessions of root (one file each) show as one connection.
    test::SmbClient root(server_, "docs", "root");
    root.Command("open a.txt");
    test::SmbClient root2(server_, "docs", "root");
    root2.Command("open b.txt");
    test::SmbClient daemon(server_, "docs2", "daemon");
    daemon.Command("open c.txt");
    ASSERT_TRUE(root.WaitOpen("a.txt"));
    ASSERT_TRUE(root2.WaitOpen("b.txt"));
    ASSERT_TRUE(daemon.WaitOpen("c.txt"));

    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    const QString docs = server_.ShareFolder("docs");
    const QString docs2 = server_.ShareFolder("docs2");
    QStringList rows = Rows(watcher->CurrentTree());
    std::sort(rows.begin() + 5, rows.end()); // files in the order Samba lists them
    EXPECT_EQ(rows.join("|"), QStringList({"127.0.0.1 (daemon)", "  docs2", "    " + docs2 + "/c.txt", "127.0.0.1 (root)",
                                           "  docs", "    " + docs + "/a.txt", "    " + docs + "/b.txt"})
                                  .join("|"));
    EXPECT_EQ(watcher->StatusText(), "Connections: 2     Shares: 2     Files: 3");
    EXPECT_EQ(notified_, 1); // two new connections, one notification

    // The timer refreshes; nothing new, nothing notified.
    Tick();
    EXPECT_EQ(notified_, 1);
    EXPECT_EQ(watcher->StatusText(), "Connections: 2     Shares: 2     Files: 3");

    // The daemon session ends: gone from the current list, kept as former.
    daemon.Command("quit");
    ASSERT_TRUE(test::WaitUntil([&] { return !server_.Status().contains("\"daemon\""); }));
    Tick();
    EXPECT_EQ(watcher->CurrentTree()->topLevelItemCount(), 1);
    EXPECT_EQ(watcher->FormerTree()->topLevelItemCount(), 2);

    StopProgram();
    EXPECT_TRUE(QFile::exists(test::Home() + "Sentrel.log"));
    root.Command("quit");
    root2.Command("quit");
    ASSERT_TRUE(test::WaitUntil([&] { return !server_.Status().contains("\"root\""); }));

    StartProgram();
    watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->CurrentTree()->topLevelItemCount(), 0);
    const QStringList former = Rows(watcher->FormerTree());
    EXPECT_TRUE(former.contains("127.0.0.1 (root)")) << former.join("|").toStdString();
    EXPECT_TRUE(former.contains("    " + docs + "/b.txt"));
    EXPECT_TRUE(former.contains("    " + docs2 + "/c.txt"));
}

TEST_F(SentrelWindow, KickCutsTheSelectedClientOff)
{
    WriteOptions();
    test::SmbClient root(server_, "docs", "root");
    root.Command("open a.txt");
    ASSERT_TRUE(root.WaitOpen("a.txt"));
    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    ASSERT_EQ(watcher->CurrentTree()->topLevelItemCount(), 1);
    watcher->CurrentTree()->setCurrentItem(watcher->CurrentTree()->topLevelItem(0));
    watcher->findChild<QAction*>("actKick")->trigger();
    EXPECT_TRUE(root.CutOff()) << root.Output().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return watcher->CurrentTree()->topLevelItemCount() == 0; }));
    EXPECT_EQ(Rows(watcher->FormerTree()).join("|").toStdString(),
              QString("127.0.0.1 (root)|  docs|    " + server_.ShareFolder("docs") + "/a.txt").toStdString());
}

TEST_F(SentrelWindow, KickListDisconnectsMatchingUsersAtTheNextRefresh)
{
    WriteOptions("KickStatus=1\n");
    test::WriteHomeFile("Sentrel.ini", test::ReadFile(test::Home() + "Sentrel.ini")
                                           + "[Kick0]\nUse=1\nAnyComputer=1\nAnyUser=0\nUser=DAEM*\n");
    test::SmbClient root(server_, "docs", "root");
    root.Command("open a.txt");
    test::SmbClient daemon(server_, "docs2", "daemon");
    daemon.Command("open c.txt");
    ASSERT_TRUE(root.WaitOpen("a.txt"));
    ASSERT_TRUE(daemon.WaitOpen("c.txt"));
    StartProgram();
    Tick();
    EXPECT_TRUE(daemon.CutOff()) << daemon.Output().toStdString();
    EXPECT_FALSE(root.CutOff(500));
    Tick();
    ASSERT_EQ(Sentrel().Current().size(), 1u);
    EXPECT_EQ(Sentrel().Current()[0].User, "root");
}

TEST_F(SentrelWindow, EverybodyIsKickedWhileANamedApplicationRuns)
{
    // A black list without entries kicks nobody; the application rule does.
    TSentrelOptions options;
    options.SambaConfig = server_.Config();
    options.KickStatus = TKickStatus::KickList;
    options.KickAllWhileExecutedApp = true;
    options.AppList = {"corvixgame"};
    ASSERT_TRUE(options.Save());
    test::SmbClient root(server_, "docs", "root");
    root.Command("open a.txt");
    ASSERT_TRUE(root.WaitOpen("a.txt"));
    StartProgram();
    Tick();
    EXPECT_FALSE(root.CutOff(500));

    // A program whose name holds the entry (any letter case) starts.
    QTemporaryDir bin;
    ASSERT_TRUE(QFile::link("/bin/sleep", bin.filePath("CorvixGame")));
    QProcess game;
    game.start(bin.filePath("CorvixGame"), {"30"});
    ASSERT_TRUE(game.waitForStarted());
    Tick();
    EXPECT_TRUE(root.CutOff()) << root.Output().toStdString();
    game.kill();
    game.waitForFinished();
}

TEST_F(SentrelWindow, OptionsDialogKeepsItsValuesAndTheKickModeActsAtOnce)
{
    WriteOptions();
    test::SmbClient root(server_, "docs", "root");
    root.Command("open a.txt");
    ASSERT_TRUE(root.WaitOpen("a.txt"));
    StartProgram();
    form_->findChild<QAction*>("actCfgSentrel")->trigger();
    auto* dialog = form_->findChild<TSentrelOptionsForm*>("SentrelOptionsDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QDoubleSpinBox*>("edRefreshRate")->setValue(2.5);
    dialog->findChild<QSpinBox*>("edConnections")->setValue(5);
    dialog->findChild<QRadioButton*>("rbEverybody")->setChecked(true);
    test::ModalScript modal;
    modal.On<TKickCfgForm>([](TKickCfgForm& kick) {
        kick.findChild<QRadioButton*>("rbUser")->click();
        kick.findChild<QLineEdit*>("edUser")->setText("guest");
        kick.accept();
    });
    dialog->findChild<QPushButton*>("btAdd")->click();
    dialog->accept();
    EXPECT_TRUE(root.CutOff()) << root.Output().toStdString();

    const QByteArray ini = test::ReadFile(test::Home() + "Sentrel.ini");
    EXPECT_TRUE(ini.contains("RefreshRate=2.5")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("KickStatus=2"));
    EXPECT_TRUE(ini.contains("ConnectionsToRemember=5"));
    EXPECT_TRUE(ini.contains("[Kick0]"));
    EXPECT_TRUE(ini.contains("User=guest"));
    EXPECT_EQ(Sentrel().Options().RefreshRate, 2500);
}

TEST_F(SentrelWindow, ReportEscapesRemoteNamesAndFillsPlaceholdersOnce)
{
    WriteOptions();
    // A former connection whose names a remote user chose.
    test::WriteHomeFile("Sentrel.log", "[C0]\nComputer=%USER_NAME%<b>\nUser=eve&co\nTime=t\n"
                                       "[Share0]\nConnection=0\nName=docs\nPath=/srv/docs\n"
                                       "[File0]\nConnection=0\nShare=0\nPath=/srv/docs/<script>.txt\nPermission=1\n");
    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    QString page;
    watcher->SetReportOpener([&](const QString& file) { page = QString::fromUtf8(test::ReadFile(file)); });
    watcher->Tabs()->setCurrentIndex(1);
    watcher->FormerTree()->setCurrentItem(watcher->FormerTree()->topLevelItem(0));
    watcher->findChild<QAction*>("actGenerateReport")->trigger();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains("%USER_NAME%&lt;b&gt; (eve&amp;co)")) << page.toStdString();
    EXPECT_TRUE(page.contains("/srv/docs/&lt;script&gt;.txt"));
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_TRUE(page.contains("<td>Read</td>"));
}

// "Open reports in" the word processor: the report goes to the desktop's
// application for OpenDocument text (a script standing in for it here).
TEST_F(SentrelWindow, ReportOpensInTheWordProcessorWhenTheOptionsSaySo)
{
    WriteOptions("OpenReportsInWord=1\n");
    QTemporaryDir xdg;
    ASSERT_TRUE(xdg.isValid());
    const QString marker = xdg.path() + "/opened.txt";
    const QString script = xdg.path() + "/writer.sh";
    ASSERT_TRUE(test::WriteFile(script, ("#!/bin/sh\nprintf '%s' \"$1\" > '" + marker + "'\n").toUtf8()));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(test::WriteFile(xdg.path() + "/data/applications/writer.desktop",
                                ("[Desktop Entry]\nType=Application\nName=Writer\nExec=" + script + " %f\n").toUtf8()));
    ASSERT_TRUE(test::WriteFile(xdg.path() + "/config/mimeapps.list",
                                "[Default Applications]\napplication/vnd.oasis.opendocument.text=writer.desktop\n"));
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", (xdg.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (xdg.path() + "/config").toUtf8());
    test::WriteHomeFile("Sentrel.log", "[C0]\nComputer=pc1\nUser=eve\nTime=t\n"
                                       "[Share0]\nConnection=0\nName=docs\nPath=/srv/docs\n");
    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    watcher->Tabs()->setCurrentIndex(1);
    watcher->FormerTree()->setCurrentItem(watcher->FormerTree()->topLevelItem(0));
    watcher->findChild<QAction*>("actGenerateReport")->trigger();
    const bool opened = test::WaitUntil([&] { return QFile::exists(marker); }, 10000);
    for (const auto& [name, old] : {std::pair{"XDG_DATA_HOME", oldData}, std::pair{"XDG_CONFIG_HOME", oldConfig}}) {
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    }
    ASSERT_TRUE(opened) << "the word processor was not started";
    EXPECT_TRUE(test::ReadFile(marker).endsWith(".htm")) << test::ReadFile(marker).toStdString();
}

TEST_F(SentrelWindow, OpenFileOpensTheContainingFolderNeverTheFile)
{
    WriteOptions();
    server_.AddFile("docs", "run.desktop", "[Desktop Entry]\nExec=false\n");
    test::SmbClient root(server_, "docs", "root");
    root.Command("open run.desktop");
    ASSERT_TRUE(root.WaitOpen("run.desktop"));
    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    QStringList opened;
    watcher->SetFolderOpener([&](const QString& folder) { opened << folder; });
    QTreeWidgetItem* file = watcher->CurrentTree()->topLevelItem(0)->child(0)->child(0);
    ASSERT_NE(file, nullptr);
    watcher->CurrentTree()->setCurrentItem(file);
    watcher->findChild<QAction*>("actOpenFile")->trigger();
    EXPECT_EQ(opened, QStringList{server_.ShareFolder("docs")});
}

TEST_F(SentrelWindow, AFailingStatusToolIsShownOnceNotAtEveryRefresh)
{
    WriteOptions({}, test::Home() + "missing/smb.conf");
    test::ScriptedQuestions ui;
    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(Sentrel().ErrorState());
    ASSERT_EQ(ui.Messages.size(), 1);
    EXPECT_TRUE(ui.Messages[0].contains("Sentrel don't work")) << ui.Messages[0].toStdString();
    Tick();
    Tick();
    EXPECT_EQ(ui.Messages.size(), 1);
    EXPECT_TRUE(ErrorList().Entries().isEmpty()); // the background refresh stays silent

    // Opening the window again shows the failure again, once.
    watcher->close();
    QCoreApplication::processEvents();
    ASSERT_NE(OpenWatcher(), nullptr);
    EXPECT_EQ(ui.Messages.size(), 2);
}

// The fixed helper a desktop user's program reaches Samba through: installed
// by the program, it refuses every kick but one of a listed smbd process.
TEST(SentrelHelper, InstallsWithItsPolkitActionAndRefusesArbitraryKicks)
{
    QTemporaryDir dest;
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", dest.path());
    install.setProcessEnvironment(env);
    install.start(test::BuiltProgramDir() + "/Corvix", {"/install-watcher-helper"});
    ASSERT_TRUE(install.waitForFinished(30000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString helper = dest.path() + "/usr/local/libexec/corvix-watcher-helper";
    EXPECT_TRUE(QFileInfo(helper).isExecutable());
    const QByteArray policy = test::ReadFile(dest.path() + "/usr/share/polkit-1/actions/org.corvalis.corvix.watcher.policy");
    EXPECT_TRUE(policy.contains("exec.path\">/usr/local/libexec/corvix-watcher-helper<"));
    EXPECT_TRUE(policy.contains("<allow_active>auth_admin_keep</allow_active>"));
    // Its read-only copy, which the user at the computer runs without a password.
    const QString statusHelper = dest.path() + "/usr/local/libexec/corvix-watcher-status";
    EXPECT_TRUE(QFileInfo(statusHelper).isExecutable());
    EXPECT_TRUE(policy.contains("<allow_active>yes</allow_active>\n    </defaults>\n"
                                "    <annotate key=\"org.freedesktop.policykit.exec.path\">/usr/local/libexec/corvix-watcher-status<"))
        << policy.toStdString();

    const auto run = [&](const QStringList& args, const QString& program = {}) {
        QProcess p;
        p.start(program.isEmpty() ? helper : program, args);
        p.waitForFinished(20000);
        return p.exitCode();
    };
    EXPECT_EQ(run({"kick", "12; reboot"}), 2);
    EXPECT_EQ(run({"kick", "-5"}), 2);
    EXPECT_EQ(run({"kick", "1"}), 2);
    EXPECT_EQ(run({"shutdown"}), 2);
    EXPECT_EQ(run({"status", "-s", "/tmp/evil.conf"}), 2);
    if (test::IsRoot()) {
        // Not an smbd process serving a client.
        EXPECT_EQ(run({"kick", QString::number(QCoreApplication::applicationPid())}), 4);
        // The read-only copy refuses every kick before looking.
        EXPECT_EQ(run({"kick", QString::number(QCoreApplication::applicationPid())}, statusHelper), 2);
    }
}

// A connection leads to the map device of its computer: "Select on the Map"
// selects it and closes the window, the item's hint is the device's; with no
// such device the default command says so.
TEST_F(SentrelWindow, SelectOnTheMapPicksTheComputersDeviceAndShowsItsHint)
{
    WriteOptions();
    auto root = RootWithFile();
    StartProgram();
    TMap* map = CurrentMap();
    ASSERT_NE(map, nullptr);
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    QTreeWidgetItem* connection = Select(watcher, watcher->CurrentTree()->topLevelItem(0));
    ASSERT_NE(connection, nullptr);
    auto* select = watcher->findChild<QAction*>("actSelectOnMap");
    ASSERT_TRUE(select->isEnabled());

    // The hint over the connection: the device's, as the map shows it.
    watcher->CurrentTree()->scrollToItem(connection);
    const QPoint at = watcher->CurrentTree()->visualItemRect(connection).center();
    QTest::mouseMove(watcher->CurrentTree()->viewport(), at);
    QString hint;
    EXPECT_TRUE(test::WaitUntil([&] {
        for (auto* hints : watcher->findChildren<THintController*>())
            if (!hints->Shown().isEmpty())
                hint = hints->Shown();
        return !hint.isEmpty();
    }));

    QPointer<TSentrelForm> window(watcher);
    select->trigger();
    std::vector<TDevice*> selected;
    for (const auto& device : map->Devices)
        if (device->Selected)
            selected.push_back(device.get());
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->Address, "127.0.0.1");
    EXPECT_EQ(hint, selected[0]->GetHint());
    EXPECT_EQ(select->statusTip(), selected[0]->GetHintData().Text);
    EXPECT_TRUE(test::WaitUntil([&] { return !window || !window->isVisible(); }));

    // No device of the computer on the maps: Enter on the connection says so.
    for (const auto& shown : Maps())
        for (const auto& device : shown->Devices) {
            device->Address = "192.0.2.1";
            device->ExtraAddresses.Clear();
        }
    test::ScriptedQuestions ui;
    watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    connection = Select(watcher, watcher->CurrentTree()->topLevelItem(0));
    EXPECT_FALSE(watcher->findChild<QAction*>("actSelectOnMap")->isEnabled());
    Q_EMIT watcher->CurrentTree()->itemActivated(connection, 0);
    ASSERT_EQ(ui.Messages.size(), 1);
    EXPECT_TRUE(ui.Messages[0].contains("Device not found")) << ui.Messages[0].toStdString();
}

// The connected time of the selected item on the current tab counts on by
// itself every second; the former tab has none.
TEST_F(SentrelWindow, ConnectedTimeCountsOnEverySecond)
{
    WriteOptions();
    auto root = RootWithFile();
    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    Select(watcher, watcher->CurrentTree()->topLevelItem(0)->child(0)->child(0));
    const QString first = watcher->ConnectedText();
    EXPECT_TRUE(first.startsWith("Connected: ")) << first.toStdString();
    EXPECT_TRUE(test::WaitUntil([&] { return watcher->ConnectedText() != first; }, 2500));
    EXPECT_TRUE(watcher->ConnectedText().startsWith("Connected: "));
    watcher->Tabs()->setCurrentIndex(1);
    watcher->FormerTree()->setCurrentItem(watcher->FormerTree()->topLevelItem(0));
    EXPECT_EQ(watcher->ConnectedText(), "");
}

// The computer's shares open in the file manager and the desktop's browser
// by its address; the Help menu opens the watcher's own topics.
TEST_F(SentrelWindow, ComputerCommandsAndHelpOpenTheirTargets)
{
    WriteOptions();
    FakePrograms bin;
    bin.Install("doublecmd");
    auto root = RootWithFile();
    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    QStringList opened;
    watcher->SetFolderOpener([&](const QString& target) { opened << target; });
    Select(watcher, watcher->CurrentTree()->topLevelItem(0)->child(0));
    auto* twoPanel = watcher->findChild<QAction*>("actOpenInTotalCmd");
    auto* popup = watcher->findChild<QMenu*>("pmConnections");
    EXPECT_TRUE(popup->actions().contains(twoPanel));
    EXPECT_TRUE(twoPanel->isVisible());
    EXPECT_FALSE(watcher->findChild<QAction*>("actOpenInFAR")->isVisible()); // mc is not installed
    twoPanel->trigger();
    EXPECT_TRUE(test::WaitUntil([&] { return !bin.Calls().isEmpty(); }));
    EXPECT_EQ(bin.Calls().value(0), "doublecmd --client -T smb://127.0.0.1/");
    watcher->findChild<QAction*>("actOpenComputer")->trigger();
    EXPECT_EQ(opened, QStringList{"smb://127.0.0.1/"});

    for (const char* page : {"Help/Connections.htm", "Help/FAQConnections.htm"})
        test::WriteHomeFile(page, test::ReadFile(test::BuiltProgramDir() + "/" + page));
    test::UrlRecorder urls;
    watcher->findChild<QAction*>("actHelp")->trigger();
    watcher->findChild<QAction*>("actFAQ")->trigger();
    EXPECT_EQ(urls.Urls, (QList<QUrl>{HelpPageUrl("Connections"), HelpPageUrl("FAQConnections")}));
}

// The tray tells of the watcher: its hint counts the connections and names
// the latest, its picture shows open files, its menu opens the watcher.
TEST_F(SentrelWindow, TrayShowsConnectionsAndOffersTheWatcher)
{
    WriteOptions();
    auto root = RootWithFile();
    StartProgram();
    QSystemTrayIcon* tray = form_->TrayIcon();
    ASSERT_NE(tray, nullptr);
    EXPECT_FALSE(tray->toolTip().contains("Connections"));
    Tick();
    EXPECT_TRUE(tray->toolTip().endsWith("\nConnections: 1; 127.0.0.1 (root)")) << tray->toolTip().toStdString();
    const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    QList<QImage> files{image(TrayIcons::Main(2))};
    for (const QIcon& frame : TrayIcons::PingFrames(2))
        files << image(frame);
    EXPECT_TRUE(files.contains(image(tray->icon())));
    EXPECT_TRUE(tray->contextMenu()->actions().contains(form_->findChild<QAction*>("actSentrel")));
}

// An open message window is built anew in front of the watcher window when
// that comes up, with the same items at the same place.
TEST_F(SentrelWindow, MessageWindowComesBackInFrontOfTheWatcher)
{
    WriteOptions();
    StartProgram();
    TMap* map = CurrentMap();
    ASSERT_NE(map, nullptr);
    TWindowNotifyPresenter* presenter = form_->NotifyPresenter();
    ASSERT_NE(presenter, nullptr);
    presenter->ShowMessages("Events", {{"wakes up", map->MapId, map->Devices[0]->Id}});
    QPointer<TMessageNotificationForm> before(presenter->MessageWindow());
    ASSERT_NE(before, nullptr);
    before->move(before->pos() - QPoint(30, 30));
    const QPoint corner = before->frameGeometry().bottomRight();
    ASSERT_NE(OpenWatcher(), nullptr);
    TMessageNotificationForm* after = presenter->MessageWindow();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(after->windowTitle(), "Events");
    ASSERT_EQ(after->Labels().size(), 1u);
    EXPECT_EQ(after->Labels()[0]->text(), "wakes up");
    EXPECT_EQ(after->frameGeometry().bottomRight(), corner);
}

// Opened again, the window comes back where it was, on the same tab, with the
// same items selected; minimising it closes it and sends the program down.
TEST_F(SentrelWindow, ReopenedWindowKeepsItsPlaceAndSelectionAndMinimisingSendsTheProgramDown)
{
    WriteOptions();
    auto root = RootWithFile();
    StartProgram();
    TSentrelForm* watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    const QString file = Select(watcher, watcher->CurrentTree()->topLevelItem(0)->child(0)->child(0))->text(0);
    watcher->Tabs()->setCurrentIndex(1);
    watcher->FormerTree()->setCurrentItem(watcher->FormerTree()->topLevelItem(0)->child(0));
    const QRect place(120, 110, 700, 480);
    watcher->setGeometry(place);
    const QRect shown = watcher->geometry();
    watcher->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(form_->findChild<TSentrelForm*>("SentrelForm"), nullptr);

    watcher = OpenWatcher();
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->geometry(), shown);
    EXPECT_EQ(watcher->Tabs()->currentIndex(), 1);
    ASSERT_NE(watcher->CurrentTree()->currentItem(), nullptr);
    EXPECT_EQ(watcher->CurrentTree()->currentItem()->text(0), file);
    EXPECT_EQ(watcher->FormerTree()->currentItem(), watcher->FormerTree()->topLevelItem(0)->child(0));
    EXPECT_TRUE(watcher->InformationText().contains("Share")); // the panel follows the selection

    form_->show();
    watcher->showMinimized();
    EXPECT_TRUE(test::WaitUntil([&] { return !form_->findChild<TSentrelForm*>("SentrelForm"); }));
    EXPECT_TRUE(form_->isMinimized() || form_->isHidden());
}

// A desktop user's program (not root) reaches Samba through pkexec.  While
// the watcher window is closed the timer's refresh never brings up a
// password prompt: it reads only through the password-free status helper
// and leaves kicks, which need a password, for while the window is open.
TEST_F(SentrelWindow, BackgroundRefreshOfAUserNeverAsksForAPassword)
{
    WriteOptions("KickStatus=2\n");
    auto root = RootWithFile();
    FakePrograms bin;
    bin.Install("pkexec", server_.Status());
    bin.Install("corvix-watcher-helper");
    qputenv("CORVIX_WATCHER_HELPER_DIR", bin.Folder().toUtf8());
    StartProgram();
    const QString helper = bin.Folder() + "/corvix-watcher-helper";
    // The effective user of the program becomes "nobody" for a while.
    struct TAsUser {
        TAsUser() { EXPECT_TRUE(::setegid(65534) == 0 && ::seteuid(65534) == 0); }
        ~TAsUser() { EXPECT_TRUE(::seteuid(0) == 0 && ::setegid(0) == 0); }
    };
    {
        // Only the helper that asks for a password: nothing is read.
        TAsUser asUser;
        Tick();
        Tick();
        EXPECT_EQ(bin.Calls(), QStringList());
    }
    bin.Install("corvix-watcher-status");
    {
        // The status helper reads quietly; everybody is to be kicked, but
        // not without the window.
        TAsUser asUser;
        Tick();
        EXPECT_EQ(bin.Calls(), QStringList{"pkexec " + bin.Folder() + "/corvix-watcher-status status"});
        EXPECT_EQ(Sentrel().Current().size(), 1u);

        // With the window open the kick rules act, through the full helper.
        ASSERT_NE(OpenWatcher(), nullptr);
        EXPECT_TRUE(test::WaitUntil([&] { return bin.Calls().size() == 3; }));
        EXPECT_TRUE(bin.Calls().value(2).startsWith("pkexec " + helper + " kick ")) << bin.Calls().join("|").toStdString();
        form_->findChild<TSentrelForm*>("SentrelForm")->close();
        QCoreApplication::processEvents();
    }
    StopProgram();
    qunsetenv("CORVIX_WATCHER_HELPER_DIR");
}
