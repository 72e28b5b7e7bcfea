// The notification dialogs through the real main window: a rule made for
// the selected device, the list, the options dialog's E-Mail page, and the
// files they write; the windows in the language file.

#include "tests/notify/ui/modal.h"
#include "tests/shell/window/editwindowfixture.h"
#include "tests/support/ftpserver.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "core/config.h"
#include "core/errorlist.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "core/ui/languagefiles.h"
#include "map/device.h"
#include "map/map.h"
#include "map/maps.h"
#include "mapview/edit/editorhost.h"
#include "mapview/mapview.h"
#include "monitor/monitorcycle.h"
#include "notify/notifymodule.h"
#include "notify/externalcommand.h"
#include "notify/smtpconfig.h"
#include "notify/ui/getkeysform.h"
#include "notify/ui/notificationform.h"
#include "notify/ui/notifyoptionsform.h"
#include "notify/ui/ruleform.h"
#include "shell/appcore.h"
#include "shell/window/editcommands.h"
#include "shell/window/mainform.h"
#include "shell/window/options/cfgform.h"
#include "shell/window/options/ftpform.h"
#include "shell/window/soundplayer.h"
#include "shell/window/messagenotify.h"
#include "shell/window/notifycommands.h"
#include "shell/window/windownotify.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

class MainWindowNotify : public test::MainWindowTest {
protected:
    QByteArray Settings() const override { return "[Config]\nPingPeriod=600\nPingTimeOut=1\nMinimizeOnClose=0\n"; }
    void SetUp() override
    {
        QFile::remove(IniPath());
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        test::WriteHomeFile("Maps/Net.map", "[Device0]\r\n ID=0\r\n Group=1\r\n Name=Router\r\n Address=127.0.0.1\r\n"
                                            "[Device1]\r\n ID=1\r\n Group=1\r\n Name=Printer\r\n Address=127.0.0.2\r\n");
        form_->Load(test::Home() + "Maps/Net.map", false);
        ASSERT_NE(CurrentMap(), nullptr);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // The rules and the log stay out of the next test's program.
        QFile::remove(IniPath());
        QFile::remove(test::Home() + "Notification.log");
    }

    // Net.map's two devices apart on the canvas, shown.
    TMap* ShowPlacedMap()
    {
        test::WriteHomeFile("Maps/Placed.map", "[Device0]\r\n ID=0\r\n Group=1\r\n Name=Router\r\n Address=127.0.0.1\r\n"
                                               " Left=60\r\n Top=60\r\n"
                                               "[Device1]\r\n ID=1\r\n Group=1\r\n Name=Printer\r\n Address=127.0.0.2\r\n"
                                               " Left=260\r\n Top=60\r\n");
        form_->Load(test::Home() + "Maps/Placed.map", false);
        return CurrentMap();
    }

    static QString IniPath() { return test::Home() + "Notification.ini"; }
    QAction* Action(const char* name) const { return form_->findChild<QAction*>(QString::fromLatin1(name)); }
    static TMyIniFile StoredIni()
    {
        TMyIniFile ini;
        ini.LoadFromText(QString::fromUtf8(test::ReadFile(IniPath())));
        return ini;
    }
    // The device popup menu, about to show, for the printer up and selected.
    QMenu* PrinterPopup(TDevice& printer)
    {
        printer.Status.Alive = true;
        printer.Status.Phase = 1;
        printer.SetSelected(true);
        QMenu* popup = form_->EditCommands()->Popup(TEditPopup::Device);
        Q_EMIT popup->aboutToShow();
        return popup;
    }
};

TEST_F(MainWindowNotify, WhenGoesDownOnTheSelectedDeviceMakesALinkedRuleSavedOwnerOnly)
{
    TDevice* printer = CurrentMap()->Devices.FindById(1);
    printer->SetSelected(true);
    QAction* goesDown = Action("actWhenDeviceGoesDown");
    ASSERT_NE(goesDown, nullptr);
    EXPECT_TRUE(form_->menuBar()->findChild<QMenu*>("menuTools")->actions().contains(goesDown));

    test::ModalScript script;
    script.On<TAddEventForm>([](TAddEventForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "When 'Printer (127.0.0.2)' goes down");
        dialog.findChild<QCheckBox*>("cbSendEmail")->setChecked(true);
        ASSERT_NE(dialog.findChild<QCheckBox*>("cbDesktopNotify"), nullptr);
        dialog.findChild<QCheckBox*>("cbDesktopNotify")->setChecked(true);
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbDependencyAware")->isChecked()); // on for new rules
        dialog.findChild<QCheckBox*>("cbDependencyAware")->setChecked(false);
        dialog.findChild<QLineEdit*>("edSendTo")->setText("ops@example.org");
        dialog.accept();
    });
    script.On<TNotificationForm>([](TNotificationForm& dialog) {
        EXPECT_EQ(dialog.List()->count(), 1);
        dialog.accept();
    });
    goesDown->trigger();
    EXPECT_EQ(script.Missed(), 0);

    TNotifications& rules = core_->Notifications().Rules();
    ASSERT_EQ(rules.Count(), 1);
    EXPECT_EQ(printer->Notify.Rules, std::vector<TNotification*>({rules.Get(0)}));
    EXPECT_EQ(QFileInfo(IniPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    TMyIniFile ini = StoredIni();
    ASSERT_TRUE(ini.OpenSection("N0"));
    EXPECT_EQ(ini.ReadInteger("DeviceID", -1), 1);
    EXPECT_EQ(ini.ReadString("SendTo", {}), "ops@example.org");
    EXPECT_FALSE(ini.ReadBool("WhenWakesUp", true));
    EXPECT_FALSE(ini.ReadBool("DependencyAware", true));
    EXPECT_TRUE(ini.ReadBool("DesktopNotify", false));

    // F11 opens the list; deleting the rule there unlinks it from the device.
    test::ScriptedQuestions questions;
    questions.Answer(true);
    test::ModalScript del;
    del.On<TNotificationForm>([](TNotificationForm& dialog) {
        dialog.findChild<QPushButton*>("btDelete")->click();
        dialog.accept();
    });
    Action("actNotification")->trigger();
    EXPECT_EQ(del.Missed(), 0);
    EXPECT_EQ(rules.Count(), 0);
    EXPECT_TRUE(printer->Notify.Rules.empty());
    EXPECT_FALSE(StoredIni().FindSection("N0"));
}

TEST_F(MainWindowNotify, PlayInTheRuleDialogGoesThroughTheProgramsSoundPlayer)
{
    ASSERT_NE(form_->NotifyPresenter(), nullptr);
    TSoundPlayer& player = form_->NotifyPresenter()->Sound();
    int beeps = 0;
    player.SetBeep([&] { ++beeps; });
    player.SetStartDelay(false);
    CurrentMap()->Devices.FindById(0)->SetSelected(true);
    test::ModalScript script;
    script.On<TAddEventForm>([&](TAddEventForm& dialog) {
        dialog.findChild<QCheckBox*>("cbPlaySound")->setChecked(true);
        dialog.findChild<QLineEdit*>("edSoundFile")->setText("Sounds\\NoSuchSound.wav");
        dialog.findChild<QPushButton*>("btPlay")->click();
        EXPECT_TRUE(player.Busy());
        EXPECT_TRUE(test::WaitUntil([&] { return !player.Busy(); }));
        dialog.reject();
    });
    Action("actWhenDeviceGoesDown")->trigger();
    EXPECT_EQ(script.Missed(), 0);
    EXPECT_EQ(beeps, 1); // a missing file: the beep, never a hang
}

TEST_F(MainWindowNotify, TheDevicePopupMakesRulesForTheDeviceAndForItsType)
{
    QMenu* popup = form_->EditCommands()->Popup(TEditPopup::Device);
    ASSERT_NE(popup, nullptr);
    const auto item = [&](const char* name) { return popup->findChild<QAction*>(QString::fromLatin1(name)); };
    ASSERT_NE(item("Whenanygoesdown1"), nullptr);
    CurrentMap()->Devices.FindById(1)->SetSelected(true); // the target without a pointer hit
    Q_EMIT popup->aboutToShow();
    EXPECT_TRUE(item("menuWhenDeviceWakesUp")->isEnabled());
    EXPECT_EQ(item("Whenanygoesdown1")->text(), "When any 'Server' goes down...");
    EXPECT_TRUE(item("Whenanygoesdown1")->isEnabled());

    test::ModalScript script;
    script.On<TAddEventForm>([](TAddEventForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "When any 'Server' goes down");
        dialog.accept();
    });
    script.On<TNotificationForm>([](TNotificationForm& dialog) { dialog.accept(); });
    script.On<TAddEventForm>([](TAddEventForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "When 'Printer (127.0.0.2)' wakes up");
        dialog.accept();
    });
    script.On<TNotificationForm>([](TNotificationForm& dialog) { dialog.accept(); });
    item("Whenanygoesdown1")->trigger();
    item("menuWhenDeviceWakesUp")->trigger();
    EXPECT_EQ(script.Missed(), 0);
    const TNotifications& rules = core_->Notifications().Rules();
    ASSERT_EQ(rules.Count(), 2);
    EXPECT_TRUE(rules.Get(0)->ForDevice); // device rules first
    EXPECT_EQ(rules.Get(0)->DeviceID, 1);
    EXPECT_FALSE(rules.Get(1)->ForDevice);
    EXPECT_EQ(rules.Get(1)->GroupID, 1);
}

TEST_F(MainWindowNotify, AnUnsavedMapGetsNoRule)
{
    CurrentMap()->Devices.FindById(0)->SetSelected(true);
    OnChanged(*CurrentMap());
    test::ScriptedQuestions questions;
    test::ModalScript script;
    script.On<TAddEventForm>([](TAddEventForm& dialog) { dialog.accept(); });
    Action("actWhenDeviceWakesUp")->trigger();
    EXPECT_EQ(script.Missed(), 1);
    EXPECT_EQ(questions.Messages, QStringList({"Please, save the map before notification assignment."}));
    EXPECT_EQ(core_->Notifications().Rules().Count(), 0);
}

TEST_F(MainWindowNotify, EMailPageOfTheOptionsWritesNotificationIniWithoutTheClearPassword)
{
    test::ModalScript script;
    script.On<TCfgForm>([](TCfgForm& dialog) {
        EXPECT_EQ(dialog.CurrentPage(), 8);
        dialog.findChild<QLineEdit*>("edSMTPServer")->setText("smtp.example.org");
        dialog.findChild<QCheckBox*>("cbAuthentication")->setChecked(true);
        dialog.findChild<QLineEdit*>("edUserName")->setText("monitor");
        auto* password = dialog.findChild<QLineEdit*>("edPassword");
        password->setText("Pa55word!");
        Q_EMIT password->textEdited(password->text());
        dialog.accept();
    });
    EXPECT_TRUE(form_->ShowOptions(8));
    EXPECT_EQ(script.Missed(), 0);
    const QByteArray text = test::ReadFile(IniPath());
    EXPECT_FALSE(text.contains("Pa55word!"));
    EXPECT_FALSE(text.contains(QByteArray("Pa55word!").toBase64()));
    EXPECT_EQ(QFileInfo(IniPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    TMyIniFile ini = StoredIni();
    ASSERT_TRUE(ini.OpenSection("EMail"));
    EXPECT_EQ(ini.ReadString("SMPTAddress", {}), "smtp.example.org");
    EXPECT_FALSE(ini.ReadString("Password", {}).isEmpty());

    // Read back at the next start.
    TEMailCfg reread;
    reread.Load(ini);
    EXPECT_EQ(reread.PlainPassword(), "Pa55word!");
}

TEST_F(MainWindowNotify, NotificationOptionsFromTheRuleDialogAreSaved)
{
    // Ctrl+F11 and the rule dialog's "C&onfigure Message" open the same dialog.
    test::ModalScript script;
    script.On<TNotifyOptionsForm>([](TNotifyOptionsForm& dialog) {
        EXPECT_EQ(dialog.CurrentPage(), TNotifyOptionsForm::General);
        dialog.findChild<QSpinBox*>("edDeleteOlderThan")->setValue(30);
        dialog.accept();
    });
    Action("actCfgNotification")->trigger();
    EXPECT_EQ(script.Missed(), 0);
    TMyIniFile ini = StoredIni();
    ASSERT_TRUE(ini.OpenSection("Config"));
    EXPECT_EQ(ini.ReadInteger("DeleteOlderThan", 0), 30);

    CurrentMap()->Devices.FindById(0)->SetSelected(true);
    test::ModalScript fromRule;
    fromRule.On<TAddEventForm>([](TAddEventForm& dialog) { dialog.findChild<QPushButton*>("btConfigureMessage")->click(); });
    fromRule.On<TNotifyOptionsForm>([](TNotifyOptionsForm& dialog) {
        EXPECT_EQ(dialog.CurrentPage(), TNotifyOptionsForm::Message);
        dialog.findChild<QLineEdit*>("edHeader")->setText("Network news");
        dialog.accept();
    });
    fromRule.On<TAddEventForm>([](TAddEventForm& dialog) { dialog.reject(); });
    Action("actWhenDeviceWakesUp")->trigger();
    EXPECT_EQ(fromRule.Missed(), 0);
    EXPECT_EQ(core_->Notifications().Config().Header, "Network news");
    EXPECT_EQ(core_->Notifications().Rules().Count(), 0);
    TMyIniFile again = StoredIni();
    ASSERT_TRUE(again.OpenSection("Config"));
    EXPECT_EQ(again.ReadString("Header", {}), "Network news");
}

TEST_F(MainWindowNotify, TheNotificationWindowsAreInTheLanguageFileAndTranslatedByName)
{
    const QStringList lines = GetCurrentLngList();
    for (const char* window : {"# NotificationForm", "# AddEventForm", "# RecipientsForm", "# ExtCmdForm",
                               "# NotifyOptionsForm"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(window))) << window;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString& line) { return line.startsWith("AddEventForm.cbVerify.Caption"); }));

    Strings().Add("AddEventForm.cbVerify.Caption", "Check twice");
    TNotification rule;
    TNotificationConfig config;
    TAddEventForm dialog(rule, config, {}, TRuleScope::Program());
    EXPECT_EQ(dialog.findChild<QCheckBox*>("cbVerify")->text(), "Check twice");
}

} // namespace

// A goes-down rule with verification for the printer, written to the log.
static TNotification* AddPrinterRule(TAppCore& core)
{
    auto rule = std::make_unique<TNotification>();
    rule->Map = CurrentMap()->FileName;
    rule->DeviceID = 1;
    rule->WhenWakesUp = false;
    rule->Verify = true;
    rule->VerifyCount = 3;
    rule->SaveToLogFile = true;
    TNotification* added = core.Notifications().Rules().Add(std::move(rule));
    core.Notifications().LinkNotifications();
    return added;
}

TEST_F(MainWindowNotify, TestGoesDownFromTheDevicePopupFiresTheRuleAndLeavesTheDeviceAsItWas)
{
    AddPrinterRule(*core_);
    TDevice* printer = CurrentMap()->Devices.FindById(1);
    QMenu* popup = PrinterPopup(*printer);
    QAction* goesDown = popup->findChild<QAction*>("menuTestGoesDown");
    QAction* wakesUp = popup->findChild<QAction*>("menuTestWakesUp");
    ASSERT_NE(goesDown, nullptr);
    ASSERT_NE(wakesUp, nullptr);
    EXPECT_TRUE(goesDown->isEnabled());

    test::ScriptedQuestions questions;
    goesDown->trigger();
    // The verification ran through at once: one log line, the device untouched.
    TNotificationLog& log = core_->Notifications().Log();
    ASSERT_TRUE(test::WaitUntil([&] { return !log.WriterBusy() && !log.Lines().isEmpty(); }, 5000));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().at(0).startsWith("- ")) << log.Lines().at(0).toStdString();
    EXPECT_TRUE(log.Lines().at(0).contains("Printer (127.0.0.2) is down"));
    EXPECT_TRUE(printer->Status.Alive);
    EXPECT_EQ(printer->Status.Phase, 1);
    EXPECT_EQ(printer->Notify.PendingRule, nullptr);
    EXPECT_TRUE(questions.Messages.isEmpty());

    // No wake-up rule: the message, and nothing logged.
    wakesUp->trigger();
    EXPECT_EQ(questions.Messages, QStringList({"There are no notifications"}));
    EXPECT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(printer->Status.Alive);
}

// A program started by a rule counts as running while its start is under
// way: the status bar says "Executing..." until the start is over.
TEST_F(MainWindowNotify, ProgramStartedByARuleCountsWhileItsStartIsUnderWay)
{
    const QString mark = test::Home() + "started.txt";
    const QString script = test::WriteHomeFile("started.sh", "#!/bin/sh\necho \"$1\" > '" + mark.toUtf8() + "'\n");
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile::remove(mark);
    TNotification* rule = AddPrinterRule(*core_);
    rule->Execute = true;
    rule->Application = script;
    rule->Parameters = "%Address";
    TDevice* printer = CurrentMap()->Devices.FindById(1);
    QMenu* popup = PrinterPopup(*printer);
    QAction* goesDown = popup->findChild<QAction*>("menuTestGoesDown");
    ASSERT_NE(goesDown, nullptr);
    auto* status = form_->findChild<QLabel*>("StatusBarPanel0");
    ASSERT_NE(status, nullptr);

    test::ScriptedQuestions questions;
    goesDown->trigger();
    EXPECT_EQ(core_->Monitor().ExecuteCount(), 1);
    EXPECT_EQ(status->text(), "Executing...");
    ASSERT_TRUE(test::WaitUntil([&] { return core_->Monitor().ExecuteCount() == 0; }, 5000));
    EXPECT_NE(status->text(), "Executing..."); // back to what the monitoring shows
    ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(mark) && !test::ReadFile(mark).isEmpty(); }, 5000));
    EXPECT_EQ(test::ReadFile(mark), "127.0.0.2\n");
    EXPECT_TRUE(questions.Messages.isEmpty());
}

TEST_F(MainWindowNotify, ReportAndClearLogFileFromTheToolsMenu)
{
    AddPrinterRule(*core_);
    QMenu* tools = form_->menuBar()->findChild<QMenu*>("menuTools");
    QAction* report = Action("actNotificationReport");
    QAction* clear = Action("actClearLogFile");
    ASSERT_NE(report, nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(tools->actions().contains(report));
    EXPECT_TRUE(tools->actions().contains(clear));

    test::ScriptedQuestions questions;
    CurrentMap()->Devices.FindById(1)->SetSelected(true);
    form_->NotifyCommands()->TestNotification(CurrentMap()->Devices.FindById(1), false);
    TNotificationLog& log = core_->Notifications().Log();
    ASSERT_TRUE(test::WaitUntil([&] { return !log.WriterBusy() && QFile::exists(log.FileName()); }, 5000));

    test::WriteHomeFile("Templates/Events.htm", test::ReadFile(test::SourceDir() + "/assets/templates/Events.htm"));
    QStringList opened;
    form_->NotifyCommands()->SetReportOpener([&](const QString& file) { opened << file; });
    report->trigger();
    ASSERT_EQ(opened.size(), 1) << ErrorList().TakeErrors().join("; ").toStdString()
                                << questions.Messages.join("; ").toStdString();
    const QString page = QString::fromUtf8(test::ReadFile(opened.at(0)));
    EXPECT_TRUE(page.contains("Printer (127.0.0.2) is down")) << page.toStdString();

    // No keeps the log; Yes deletes the file and the lines.
    questions.Answer(Answer::No);
    clear->trigger();
    EXPECT_TRUE(QFile::exists(log.FileName()));
    questions.Answer(Answer::Yes);
    clear->trigger();
    EXPECT_EQ(questions.Questions, QStringList({"Clear notification log-file?", "Clear notification log-file?"}));
    EXPECT_FALSE(QFile::exists(log.FileName()));
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(MainWindowNotify, ChangeMovesARuleToTheDeviceClickedNextAndTheListShowsDeviceHints)
{
    TMap* map = ShowPlacedMap();
    AddPrinterRule(*core_);
    ASSERT_EQ(core_->Notifications().Rules().Get(0)->DeviceID, 1);
    test::ScriptedQuestions questions; // "Click OK and select a device..." takes its default: OK

    test::ModalScript script;
    script.On<TNotificationForm>([](TNotificationForm& dialog) {
        dialog.List()->setCurrentRow(0);
        // The item's hint is the device's own rich hint.
        const QRect item = dialog.List()->visualItemRect(dialog.List()->item(0));
        EXPECT_TRUE(dialog.HintAt(item.center()).startsWith("~")) << dialog.HintAt(item.center()).toStdString();
        EXPECT_TRUE(dialog.HintAt(item.center()).contains("Printer"));
        QPushButton* change = dialog.findChild<QPushButton*>("btChange");
        ASSERT_NE(change, nullptr);
        ASSERT_TRUE(change->isEnabled());
        change->click();
    });
    Action("actNotification")->trigger();
    EXPECT_TRUE(form_->NotifyCommands()->ChangeDevicePending());
    EXPECT_EQ(questions.Questions, QStringList({"Click OK and select a device on a map for the notification"}));

    // The next click on a device reopens the list with the rule on it.
    const TDevice* router = map->Devices.FindById(0);
    QString reopened;
    script.On<TNotificationForm>([&](TNotificationForm& dialog) {
        reopened = dialog.List()->currentItem() ? dialog.List()->currentItem()->text() : QString();
        dialog.accept();
    });
    QTest::mouseClick(form_->MapView()->Canvas(), Qt::LeftButton, {},
                      QPoint(router->Left + router->Width / 2, router->Top + router->Height / 2));
    ASSERT_TRUE(test::WaitUntil([&] { return script.Missed() == 0; }, 5000));
    EXPECT_EQ(reopened, "'Router (127.0.0.1)' goes down");
    EXPECT_FALSE(form_->NotifyCommands()->ChangeDevicePending());
    const TNotification* rule = core_->Notifications().Rules().Get(0);
    EXPECT_EQ(rule->DeviceID, 0);
    EXPECT_EQ(router->Notify.Rules, std::vector<TNotification*>({const_cast<TNotification*>(rule)}));
    TMyIniFile ini = StoredIni();
    ASSERT_TRUE(ini.OpenSection("N0"));
    EXPECT_EQ(ini.ReadInteger("DeviceID", -1), 0);
}

TEST_F(MainWindowNotify, ExternalCommandsInTheDeviceMenuAskTheirPlaceholdersAndStartForTheSelectedDevices)
{
    TMap* map = ShowPlacedMap();
    // A real program that writes down its arguments, one per line.
    const QString args = test::Home() + "args.txt";
    const QString script = test::Home() + "record.sh";
    test::WriteHomeFile("record.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/args.txt\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ExternalCommands().Clear();
    auto record = std::make_unique<TExternalCommand>();
    record->Comment = "Record";
    record->Application = script;
    record->Parameters = "%Address %Text";
    ExternalCommands().Add(std::move(record));
    auto other = std::make_unique<TExternalCommand>();
    other->Comment = "Other types";
    other->Groups = {99};
    ExternalCommands().Add(std::move(other));

    for (int id : {0, 1})
        map->Devices.FindById(id)->SetSelected(true);
    QMenu* popup = form_->EditCommands()->Popup(TEditPopup::Device);
    Config().MenuForExtCmds = true;
    Q_EMIT popup->aboutToShow();
    auto* submenu = popup->findChild<QMenu*>("menuExtCmds");
    ASSERT_NE(submenu, nullptr);
    EXPECT_TRUE(submenu->menuAction()->isVisible());
    QStringList captions;
    for (QAction* a : submenu->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Record", "", "Configure..."}));

    // One question for the made-up placeholder; a hostile value stays one argument.
    test::ModalScript modal;
    modal.On<TGetKeysForm>([](TGetKeysForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Record");
        ASSERT_EQ(dialog.Count(), 1);
        dialog.Edit(0)->setText("x; rm -rf ~");
        dialog.accept();
    });
    submenu->actions().at(0)->trigger();
    EXPECT_EQ(modal.Missed(), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return test::ReadFile(args).count('\n') == 4; }, 5000));
    QStringList lines = QString::fromUtf8(test::ReadFile(args)).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines, QStringList({"127.0.0.1", "127.0.0.2", "x; rm -rf ~", "x; rm -rf ~"}));

    // Without the submenu the command heads the device menu itself.
    Config().MenuForExtCmds = false;
    Q_EMIT popup->aboutToShow();
    EXPECT_FALSE(submenu->menuAction()->isVisible());
    EXPECT_EQ(popup->actions().at(0)->text(), "Record");

    // "Execute first external command": a double click runs it (Cancel
    // there starts nothing).
    Config().OnDoubleClickAction = dcaRunFirstCommand;
    modal.On<TGetKeysForm>([](TGetKeysForm& dialog) { dialog.reject(); });
    const TDevice* router = map->Devices.FindById(0);
    QTest::mouseDClick(form_->MapView()->Canvas(), Qt::LeftButton, {},
                       QPoint(router->Left + router->Width / 2, router->Top + router->Height / 2));
    EXPECT_TRUE(test::WaitUntil([&] { return modal.Missed() == 0; }, 5000));
    test::ProcessEventsFor(200);
    EXPECT_EQ(test::ReadFile(args).count('\n'), 4);
    Config().OnDoubleClickAction = dcaProperties;
    Config().MenuForExtCmds = true;
}

TEST_F(MainWindowNotify, RecordWithoutAMicrophoneSaysSoAndKeepsTheSoundFile)
{
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has a microphone: the message for none cannot be shown";
    CurrentMap()->Devices.FindById(1)->SetSelected(true);
    test::ScriptedQuestions questions;
    test::ModalScript script;
    QString sound;
    script.On<TAddEventForm>([&](TAddEventForm& dialog) {
        auto* record = dialog.findChild<QPushButton*>("btRecord");
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->isEnabled()); // follows "&Play sound"
        dialog.findChild<QCheckBox*>("cbPlaySound")->setChecked(true);
        ASSERT_TRUE(record->isEnabled());
        record->click();
        sound = dialog.findChild<QLineEdit*>("edSoundFile")->text();
        dialog.reject();
    });
    Action("actWhenDeviceGoesDown")->trigger();
    EXPECT_EQ(script.Missed(), 0);
    EXPECT_EQ(questions.Messages, QStringList({"There is no microphone to record from."}));
    EXPECT_EQ(sound, core_->Notifications().Config().Defaults.DefaultSoundFile);
}

TEST_F(MainWindowNotify, TheWebPageChosenWithTheFtpButtonIsUploadedToTheServer)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    test::WriteHomeFile("Templates/Events.htm", test::ReadFile(test::SourceDir() + "/assets/templates/Events.htm"));

    // Notification Options: "Show events on my Web page", then "FTP..." next
    // to the HTML file fills in the server's address.
    test::ModalScript script;
    script.On<TNotifyOptionsForm>([](TNotifyOptionsForm& dialog) {
        dialog.findChild<QCheckBox*>("cbShowOnWebPage")->setChecked(true);
        auto* ftp = dialog.findChild<QPushButton*>("btHTMLFileFtp");
        ASSERT_NE(ftp, nullptr);
        ASSERT_TRUE(ftp->isEnabled());
        ftp->click();
    });
    script.On<TFTPForm>([&server](TFTPForm& dialog) {
        dialog.HostEdit()->setText("127.0.0.1");
        dialog.PortEdit()->setValue(server.Port());
        dialog.UserEdit()->setText(server.User());
        dialog.PasswordEdit()->setText(server.Password());
        dialog.FolderEdit()->setText("web/events.htm");
        dialog.accept();
    });
    QString shown;
    script.On<TNotifyOptionsForm>([&shown](TNotifyOptionsForm& dialog) {
        shown = dialog.findChild<QLineEdit*>("edHTMLFile")->text();
        dialog.accept();
    });
    Action("actCfgNotification")->trigger();
    ASSERT_EQ(script.Missed(), 0);
    // The box hides the password; the settings keep the whole address.
    EXPECT_FALSE(shown.contains(server.Password())) << shown.toStdString();
    EXPECT_TRUE(shown.contains("127.0.0.1")) << shown.toStdString();
    const QString stored = core_->Notifications().Config().HTMLFile;
    EXPECT_TRUE(stored.startsWith("ftp://")) << stored.toStdString();
    EXPECT_TRUE(stored.contains(server.Password()));
    EXPECT_TRUE(core_->Notifications().Config().ShowOnWebPage);

    // The next notification batch writes the page to the server.
    ASSERT_TRUE(QDir().mkpath(server.Root() + "web"));
    AddPrinterRule(*core_);
    form_->NotifyCommands()->TestNotification(CurrentMap()->Devices.FindById(1), false);
    TNotificationLog& log = core_->Notifications().Log();
    const QString page = server.Root() + "web/events.htm";
    ASSERT_TRUE(test::WaitUntil([&] { return !log.WriterBusy() && QFile::exists(page); }, 10000))
        << ErrorList().TakeErrors().join("; ").toStdString();
    EXPECT_TRUE(QString::fromUtf8(test::ReadFile(page)).contains("Printer (127.0.0.2) is down"));
    EXPECT_TRUE(ErrorList().TakeErrors().isEmpty());
}
