// The main window's options and language commands, its translation, its
// placement in Corvix.ini and the logon start, offscreen on the demo map.

#include "tests/shell/window/programhome.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"

#include "core/config.h"
#include "core/configpages.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "core/ui/languagefiles.h"
#include "core/userinterface.h"
#include "monitor/monitorcycle.h"
#include "platform/autostart.h"
#include "monitor/historyrecorder.h"
#include "shell/appcore.h"
#include "shell/metricsendpoint.h"
#include "shell/window/mainform.h"
#include "shell/window/options/cfgform.h"
#include "shell/window/options/languagecfg.h"
#include "shell/window/windowstart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace corvix;

namespace {

class MainWindowWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
        // The logon entry goes into the test's folder, never the user's.
        qputenv("XDG_CONFIG_HOME", (test::Home() + QStringLiteral("xdg")).toUtf8());
        // Tests of one process share that folder: start without an entry.
        QFile::remove(AutostartFileName());
        InstallWindowLanguage();
    }

    void TearDown() override
    {
        form_.reset();
        if (core_)
            core_->Release();
    }

    // Starts the core and the window on the given settings (a long period:
    // only the cycles the window starts itself run).
    void Start(const QByteArray& extraIni = {}, const QByteArray& configKeys = {})
    {
        test::WriteHomeFile(QStringLiteral("Corvix.ini"),
                            "[Config]\nPingPeriod=600\nPingTimeOut=1\nMinimizeOnClose=0\n" + configKeys + extraIni);
        core_ = std::make_unique<TAppCore>(clock_);
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true);
    }

    bool CycleDone()
    {
        TMonitor& monitor = core_->Monitor();
        return test::WaitUntil([&] { return monitor.PingCount() == 0; });
    }

    // [Window] as Corvix.ini holds it now.
    static TFormPlacement StoredWindow()
    {
        TMyIniFile ini;
        ini.LoadFromText(QString::fromUtf8(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini"))));
        TConfig read;
        LoadConfigSections(ini, read);
        return read.Window;
    }

    QAction* Action(const char* name) const { return form_->findChild<QAction*>(QString::fromLatin1(name)); }

    // Runs `command`; the options dialog it opens is handed to `answer`
    // once it shows.  Returns whether the dialog showed.
    bool WithOptionsDialog(const std::function<void()>& command, const std::function<void(TCfgForm&)>& answer)
    {
        bool shown = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<TCfgForm*>(QApplication::activeModalWidget())) {
                poll.stop();
                shown = true;
                answer(*dialog);
            }
        });
        poll.start();
        command();
        poll.stop();
        return shown;
    }

    test::TestClock clock_; // time moves only when a test advances it
    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
};

TEST_F(MainWindowWiring, OptionsOkAppliesMonitorSettingsLogonStartAndChecksAtOnce)
{
    Start();
    ASSERT_TRUE(CycleDone());
    const qint64 firstCycle = core_->Monitor().LastPingMs();
    EXPECT_FALSE(QFileInfo::exists(AutostartFileName()));

    QAction* options = Action("actOptions");
    ASSERT_NE(options, nullptr);
    // A later cycle must be recognisable by its start time.
    clock_.Advance(1000);
    const bool shown = WithOptionsDialog([&] { options->trigger(); }, [](TCfgForm& dialog) {
        dialog.findChild<QSpinBox*>(QStringLiteral("edPingTimeOut"))->setValue(4);
        dialog.findChild<QSpinBox*>(QStringLiteral("edPingPeriod"))->setValue(45);
        QSpinBox* retries = dialog.findChild<QSpinBox*>(QStringLiteral("edEchoRetries"));
        EXPECT_EQ(retries->value(), 1) << "one retry unless the user chose otherwise";
        EXPECT_EQ(retries->maximum(), 5);
        retries->setValue(3);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbEconomyMode"))->setChecked(false);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbLaunchOnStartup"))->setChecked(true);
        dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    ASSERT_TRUE(shown);

    const TMonitorSettings& settings = core_->Monitor().Settings();
    EXPECT_EQ(settings.PingPeriod, 45);
    EXPECT_EQ(settings.PingTimeOut, 4);
    EXPECT_EQ(settings.EchoRetries, 3);
    EXPECT_FALSE(settings.EcomonyPingMode);
    // A new cycle started with the new settings, without waiting a period.
    ASSERT_TRUE(CycleDone());
    EXPECT_EQ(core_->Monitor().LastPingMs(), firstCycle + 1000);
    EXPECT_TRUE(test::ReadFile(AutostartFileName()).contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()));
    const QByteArray ini = test::ReadFile(test::Home() + QStringLiteral("Corvix.ini"));
    EXPECT_TRUE(ini.contains("PingPeriod=45")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("EchoRetries=3")) << ini.toStdString();
    EXPECT_NE(form_->StatusPanel(0)->text(), GetItem(QStringLiteral("Configuring")));
}

// Whether something accepts connections on 127.0.0.1:port.
bool Listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    return test::WaitUntil([&] { return socket.state() != QAbstractSocket::ConnectingState &&
                                        socket.state() != QAbstractSocket::HostLookupState; }, 5000) &&
           socket.state() == QAbstractSocket::ConnectedState;
}

// A port nobody listens on now.
quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHost), 0) ? probe.serverPort() : 0;
}

TEST_F(MainWindowWiring, HistoryDaysAndMetricsListenApplyOnOkAndABadAddressKeepsTheDialogOpen)
{
    const quint16 first = FreePort();
    const quint16 second = FreePort() == first ? quint16(first + 1) : FreePort();
    ASSERT_NE(first, 0);
    Start("", "MetricsListen=127.0.0.1:" + QByteArray::number(first) + "\n");
    ASSERT_EQ(core_->MetricsEndpoint()->Port(), first);
    QTcpServer other; // another program's port
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    const QByteArray busy = "127.0.0.1:" + QByteArray::number(other.serverPort());
    test::ScriptedQuestions questions;

    QAction* options = Action("actOptions");
    ASSERT_NE(options, nullptr);
    bool stayedOpen = false;
    const bool shown = WithOptionsDialog([&] { options->trigger(); }, [&](TCfgForm& dialog) {
        auto* days = dialog.findChild<QSpinBox*>(QStringLiteral("edHistoryDays"));
        auto* listen = dialog.findChild<QLineEdit*>(QStringLiteral("edMetricsListen"));
        ASSERT_TRUE(days && listen);
        EXPECT_EQ(days->value(), 30);
        EXPECT_EQ(listen->text().toStdString(), "127.0.0.1:" + std::to_string(first));
        days->setValue(7);
        for (const QByteArray& bad : {QByteArray("127.0.0.1:99999"), QByteArray("printer.office:9464"),
                                      QByteArray("fd00::1:9464"), busy}) {
            listen->setText(QString::fromLatin1(bad));
            dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
            test::ProcessEventsFor(50);
            EXPECT_TRUE(dialog.isVisible()) << bad.constData();
        }
        stayedOpen = dialog.isVisible();
        listen->setText(QStringLiteral(" 127.0.0.1:%1 ").arg(second));
        dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(questions.Messages.size(), 4) << questions.Messages.join(u'|').toStdString();
    EXPECT_TRUE(questions.Messages[0].contains(QStringLiteral("\"127.0.0.1:99999\"")));
    EXPECT_TRUE(questions.Messages[1].contains(QStringLiteral("not an IP address")));
    EXPECT_TRUE(questions.Messages[2].contains(QStringLiteral("[address]:port")));
    EXPECT_TRUE(questions.Messages[3].contains(QStringLiteral("in use"))) << questions.Messages[3].toStdString();
    EXPECT_EQ(questions.Kinds[0], MessageKind::Error);

    // Applied at once: the endpoint moved to the new port, the history keeps a week.
    EXPECT_EQ(core_->MetricsEndpoint()->Port(), second);
    EXPECT_TRUE(Listening(second));
    EXPECT_FALSE(Listening(first));
    EXPECT_EQ(core_->History()->Store().RetentionDays(), 7);
    const QByteArray ini = test::ReadFile(test::Home() + QStringLiteral("Corvix.ini"));
    EXPECT_TRUE(ini.contains("HistoryDays=7")) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QByteArray("MetricsListen=127.0.0.1:" + QByteArray::number(second) + "\r\n"))) << ini.toStdString();

    // The address the endpoint itself listens on is no obstacle.
    ASSERT_TRUE(WithOptionsDialog([&] { options->trigger(); }, [&](TCfgForm& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
        test::ProcessEventsFor(50);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(questions.Messages.size(), 4) << questions.Messages.join(u'|').toStdString();
    EXPECT_EQ(core_->MetricsEndpoint()->Port(), second);
}

TEST_F(MainWindowWiring, CommandsOpenTheirPageAndCancelChangesNothing)
{
    Start({}, "LastCfgPage=5\n");
    ASSERT_TRUE(CycleDone());
    const qint64 firstCycle = core_->Monitor().LastPingMs();
    struct Case {
        const char* action;
        int page;
    } cases[] = {{"actOptions", PageToShow(cpPing)}, {"actCfgLanguage", cpLanguages}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QAction* action = Action(c.action);
        ASSERT_NE(action, nullptr);
        int page = -1;
        const bool shown = WithOptionsDialog([&] { action->trigger(); }, [&](TCfgForm& dialog) {
            page = dialog.CurrentPage();
            dialog.findChild<QSpinBox*>(QStringLiteral("edPingPeriod"))->setValue(50);
            dialog.findChild<QCheckBox*>(QStringLiteral("cbLaunchOnStartup"))->setChecked(true);
            dialog.findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
        });
        ASSERT_TRUE(shown);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(core_->Monitor().Settings().PingPeriod, 600);
        EXPECT_EQ(Config().PingPeriod, 600);
        EXPECT_EQ(core_->Monitor().PingCount(), 0) << "no cycle after Cancel";
        EXPECT_EQ(core_->Monitor().LastPingMs(), firstCycle);
        EXPECT_FALSE(QFileInfo::exists(AutostartFileName()));
    }
    // Both commands sit in the menu bar.
    QStringList menuActions;
    for (QAction* top : form_->menuBar()->actions())
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                menuActions << item->objectName();
    EXPECT_TRUE(menuActions.contains(QStringLiteral("actOptions")));
    EXPECT_TRUE(menuActions.contains(QStringLiteral("actCfgLanguage")));
}

TEST_F(MainWindowWiring, StartsInTheConfiguredLanguageAndIsPartOfTheLanguageFile)
{
    test::WriteHomeFile(QStringLiteral("Languages/Probe.lng"),
                        "Configuring = Einstellen...\r\n"
                        "TamrixMainForm.actOptions.Caption = &Optionen...\r\n"
                        "TamrixMainForm.menuFile.Caption = &Datei\r\n");
    test::WriteHomeFile(QStringLiteral("Languages/Second.lng"), "TamrixMainForm.actOptions.Caption = Opzioni\r\n");
    Start({}, "Language=Probe\n");
    EXPECT_EQ(Strings().Language(), QStringLiteral("Probe"));
    EXPECT_EQ(GetItem(QStringLiteral("Configuring")), QStringLiteral("Einstellen..."));
    EXPECT_EQ(Action("actOptions")->text(), QStringLiteral("&Optionen..."));
    EXPECT_EQ(form_->findChild<QMenu*>(QStringLiteral("menuFile"))->title(), QStringLiteral("&Datei"));
    EXPECT_TRUE(form_->windowTitle().startsWith(QStringLiteral("Corvalis")));

    // The running window is listed as it is (translated), without a caption line.
    const QStringList lines = GetCurrentLngList();
    const qsizetype part = lines.indexOf(QStringLiteral("# TamrixMainForm"));
    ASSERT_GE(part, 0);
    EXPECT_TRUE(lines.filter(QStringLiteral("TamrixMainForm.Caption")).isEmpty());
    const QStringList optionsLine = lines.filter(QStringLiteral("TamrixMainForm.actOptions.Caption"));
    ASSERT_EQ(optionsLine.size(), 1);
    EXPECT_TRUE(optionsLine[0].endsWith(QStringLiteral("= &Optionen...")));
    EXPECT_EQ(lines.filter(QStringLiteral("TamrixMainForm.actCfgLanguage.Caption")).size(), 1);

    // A switch while running translates the open window.
    ASSERT_TRUE(SetLanguage(QStringLiteral("Second")));
    EXPECT_EQ(Action("actOptions")->text(), QStringLiteral("Opzioni"));
}

// "Create new" on the language page while the program runs: a complete
// file of every window, without warnings about components with no texts.
TEST_F(MainWindowWiring, LanguageCreateNewWritesEveryWindowQuietly)
{
    Start();
    test::ScriptedQuestions boxes;
    QStringList opened;
    const bool shown = WithOptionsDialog([&] { Action("actCfgLanguage")->trigger(); }, [&](TCfgForm& dialog) {
        auto* page = dialog.findChild<TLanguageCfg*>();
        ASSERT_NE(page, nullptr);
        page->AskName = [](const QString&, const QString&) { return std::optional<QString>(QStringLiteral("Fresh")); };
        page->OpenTextFile = [&](const QString& file) { opened << file; };
        dialog.findChild<QPushButton*>(QStringLiteral("btCreateLng"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(boxes.Messages.isEmpty()) << boxes.Messages.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QString text = QString::fromUtf8(test::ReadFile(opened[0]));
    const qsizetype main = text.indexOf(QStringLiteral("# TamrixMainForm\r\n"));
    const qsizetype options = text.indexOf(QStringLiteral("# CfgForm\r\n"));
    const qsizetype errors = text.indexOf(QStringLiteral("# ErrorsForm\r\n"));
    EXPECT_TRUE(main > 0 && options > main && errors > options) << main << " " << options << " " << errors;
}

TEST_F(MainWindowWiring, PlacementIsRestoredAndSaved)
{
    Start("[Window]\nFormLeft=40\nFormTop=30\nFormWidth=520\nFormHeight=400\n");
    EXPECT_EQ(form_->geometry(), QRect(40, 30, 520, 400));

    form_->setGeometry(QRect(60, 50, 480, 360));
    ASSERT_TRUE(core_->SaveSettings());
    EXPECT_EQ(StoredWindow(), (TFormPlacement{60, 50, 480, 360, false}));

    // Maximized: the normal rectangle stays the stored one.
    form_->showMaximized();
    test::WaitUntil([&] { return form_->isMaximized(); }, 2000);
    ASSERT_TRUE(form_->isMaximized());
    ASSERT_TRUE(core_->SaveSettings());
    EXPECT_EQ(StoredWindow(), (TFormPlacement{60, 50, 480, 360, true}));

    // Without the window the placement in the settings is the one written.
    form_.reset();
    Config().Window.FormLeft = 5;
    ASSERT_TRUE(core_->SaveSettings());
    EXPECT_EQ(StoredWindow().FormLeft, 5);
}

TEST_F(MainWindowWiring, LogonStartFollowsTheSettingAtStart)
{
    struct Case {
        const char* keys;
        bool entry;
    } cases[] = {{"LaunchOnStartup=1\n", true}, {"LaunchOnStartup=0\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Start({}, c.keys);
        form_->GeneralInit();
        EXPECT_EQ(QFileInfo::exists(AutostartFileName()), c.entry);
        form_.reset();
        core_->Release();
        core_.reset();
    }
}

} // namespace

// "/updatelng" as a real process: the language files get the keys of the
// windows, the main window's among them, and lose the keys that are gone.
TEST(ProgramUpdateLng, BringsLanguageFilesUpToDateAndExits)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString homePath = home.path() + u'/';
    ASSERT_TRUE(test::CopyProgramFiles(homePath));
    QDir().mkpath(homePath + QStringLiteral("Languages"));
    QFile file(homePath + QStringLiteral("Languages/Probe.lng"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Help = &Hilfe\r\nObsolete.Key = x\r\n");
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVIX_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), homePath + QStringLiteral("xdg"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("/updatelng")});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QByteArray output = program.readAllStandardOutput() + program.readAllStandardError();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("Update complete")) << output.toStdString();

    const QByteArray updated = test::ReadFile(homePath + QStringLiteral("Languages/Probe.lng"));
    EXPECT_TRUE(updated.contains("Help = &Hilfe"));
    EXPECT_FALSE(updated.contains("Obsolete.Key"));
    EXPECT_TRUE(updated.contains("TamrixMainForm.actOptions.Caption")) << updated.toStdString();
    EXPECT_TRUE(updated.contains("CfgForm."));
    EXPECT_TRUE(updated.contains("ErrorsForm.Caption"));
    // Helper components of the windows (the tray icon, timers) are no "unknown kind".
    EXPECT_FALSE(output.contains("unknown")) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(homePath + QStringLiteral("Corvix.ini"))) << "no settings are written";
}
