// "Sentrel Options" in the running program: Ctrl+F7 opens the page tree, the
// page is remembered across a restart, Help opens the page's topic, the kick
// entry dialog keeps its enabling and OK rules, and OK writes Sentrel.ini,
// the shared start-up settings and the watcher's hot key.

#include "tests/notify/ui/modal.h"
#include "tests/shell/window/editwindowfixture.h"
#include "tests/support/urlrecorder.h"

#include "core/config.h"
#include "core/strholder.h"
#include "core/ui/helptopic.h"
#include "shell/window/apptitleform.h"
#include "shell/window/kickcfgform.h"
#include "shell/window/sentrelcommands.h"
#include "shell/window/sentrelform.h"
#include "shell/window/sentreloptionsform.h"
#include "shell/window/serviceoptions.h"
#include "watcher/sentrel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace corvix;

namespace {

class SentrelOptions : public test::EditWindow {
protected:
    void SetUp() override
    {
        QFile::remove(test::Home() + "Sentrel.ini");
        QFile::remove(test::Home() + "Sentrel.log");
        EditWindow::SetUp();
    }
    void TearDown() override
    {
        EditWindow::TearDown();
        QFile::remove(test::Home() + "Sentrel.ini");
    }
    TSentrelCommands& Commands() { return *form_->findChild<TSentrelCommands*>(); }

    // Ctrl+F7 in the main window.
    TSentrelOptionsForm* Open()
    {
        Key(Qt::Key_F7, Qt::ControlModifier);
        auto* dialog = form_->findChild<TSentrelOptionsForm*>("SentrelOptionsDialog");
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(dialog->isVisible());
        }
        return dialog;
    }
    static void Choose(TSentrelOptionsForm* dialog, const QString& page)
    {
        auto* tree = dialog->findChild<QTreeWidget*>("tvPages");
        const auto items = tree->findItems(page, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << page.toStdString();
        tree->setCurrentItem(items.first());
    }
    template <class W>
    static W* Child(QWidget* parent, const char* name)
    {
        auto* w = parent->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QString Header(TSentrelOptionsForm* dialog)
    {
        return dialog->findChild<QWidget*>("pnHeader")->findChild<QLabel*>()->text().trimmed();
    }
};

} // namespace

// The page tree with its nine pages, the title bar following the page, the
// Help button on each page opening that page's topic, and the last page
// coming back after the program was started again.
TEST_F(SentrelOptions, PageTreeHelpTopicsAndTheLastPageAcrossARestart)
{
    // The help pages as installed.
    const QString built = test::BuiltProgramDir() + "/Help/";
    QDir().mkpath(test::Home() + "Help");
    for (const QString& name : QDir(built).entryList({"*.htm", "*.css"}, QDir::Files))
        QFile::copy(built + name, test::Home() + "Help/" + name);
    auto urls = std::make_unique<test::UrlRecorder>();
    TSentrelOptionsForm* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    auto* tree = Child<QTreeWidget>(dialog, "tvPages");
    const std::vector<std::pair<QString, QString>> pages{
        {"General", "SentrelCfgGeneral"}, {"Notification", "SentrelCfgNotification"},
        {"Kicklist", "SentrelCfgKickList"}, {"Applications", "SentrelCfgAppList"},
        {"Remote", "SentrelCfgRemote"}, {"Report", "SentrelCfgReport"},
        {"Language", "Lng"}, {"Service", "Service"}, {"Other", "System"}};
    ASSERT_EQ(tree->topLevelItemCount(), int(pages.size()));
    EXPECT_EQ(Header(dialog), "General");
    for (const auto& [title, topic] : pages) {
        Choose(dialog, title);
        EXPECT_EQ(Header(dialog), title);
        Child<QPushButton>(dialog, "btHelp")->click();
        ASSERT_FALSE(urls->Urls.isEmpty());
        EXPECT_EQ(urls->Urls.last(), HelpPageUrl(topic)) << title.toStdString();
        EXPECT_TRUE(QFile::exists(urls->Urls.last().toLocalFile())) << topic.toStdString();
    }
    urls.reset();

    // "Configure kicklist" on the Notification page leads to the Kicklist page.
    Choose(dialog, "Notification");
    Q_EMIT Child<QLabel>(dialog, "lbConfigureKickList")->linkActivated("#");
    EXPECT_EQ(Header(dialog), "Kicklist");

    Choose(dialog, "Remote");
    Child<QPushButton>(dialog, "btOK")->click();
    EXPECT_TRUE(test::ReadFile(test::Home() + "Sentrel.ini").contains("CfgPage=4"));
    StopProgram();
    StartProgram();
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->CurrentPage(), int(spRemote));
    EXPECT_EQ(Header(dialog), "Remote");
    // F9 of the watcher window asks for the same dialog: no second one.
    Commands().ShowOptions();
    EXPECT_EQ(form_->findChildren<TSentrelOptionsForm*>().size(), 1);
    dialog->reject();
}

// "Item Properties": which controls "Use" and "Specified" enable (and their
// colours), the focus moving to the chosen mask, and OK taking a mask only
// for a specified field.  Opened by Add, Edit and a double click.
TEST_F(SentrelOptions, KickEntryDialogEnablingFocusAndOkRules)
{
    TSentrelOptionsForm* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, "Kicklist");
    QTableWidget* table = dialog->KickTable();
    for (const char* name : {"lvKickList", "btDelete", "btEdit", "btClear"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name << " with an empty list";

    struct Case {
        bool Use, ComputerSpecified, UserSpecified;
        bool Radios, ComputerEdit, UserEdit;
    };
    const Case cases[] = {
        {false, true, true, false, false, false},
        {true, false, false, true, false, false},
        {true, true, false, true, true, false},
        {true, false, true, true, false, true},
        {true, true, true, true, true, true},
    };
    const QColor base = QApplication::palette().color(QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Button);
    ASSERT_NE(base, face);
    test::ModalScript modal;
    modal.On<TKickCfgForm>([&](TKickCfgForm& kick) {
        auto* use = Child<QCheckBox>(&kick, "cbUse");
        auto* edComputer = Child<QLineEdit>(&kick, "edComputer");
        auto* edUser = Child<QLineEdit>(&kick, "edUser");
        EXPECT_TRUE(use->isChecked()) << "a new entry is used";
        for (const Case& c : cases) {
            use->setChecked(true);
            Child<QRadioButton>(&kick, c.ComputerSpecified ? "rbComputer" : "rbAllComputers")->click();
            Child<QRadioButton>(&kick, c.UserSpecified ? "rbUser" : "rbAllUsers")->click();
            use->setChecked(c.Use);
            const std::string at = std::to_string(&c - cases);
            for (const char* r : {"rbAllComputers", "rbComputer", "rbAllUsers", "rbUser"})
                EXPECT_EQ(Child<QRadioButton>(&kick, r)->isEnabled(), c.Radios) << r << " case " << at;
            EXPECT_EQ(edComputer->isEnabled(), c.ComputerEdit) << at;
            EXPECT_EQ(edUser->isEnabled(), c.UserEdit) << at;
            EXPECT_EQ(edComputer->palette().color(QPalette::Base), c.ComputerEdit ? base : face) << at;
            EXPECT_EQ(edUser->palette().color(QPalette::Base), c.UserEdit ? base : face) << at;
        }
        // Choosing "Specified" moves the focus to its mask.
        use->setChecked(true);
        QApplication::setActiveWindow(&kick);
        Child<QRadioButton>(&kick, "rbAllUsers")->click();
        Child<QRadioButton>(&kick, "rbUser")->click();
        EXPECT_EQ(QApplication::focusWidget(), edUser);
        Child<QRadioButton>(&kick, "rbComputer")->click();
        EXPECT_EQ(QApplication::focusWidget(), edComputer);
        edComputer->setText("pc-*");
        edUser->setText("*admin*");
        Child<QPushButton>(&kick, "btOK")->click();
    });
    Child<QPushButton>(dialog, "btAdd")->click();
    EXPECT_EQ(modal.Missed(), 0);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "pc-*");
    EXPECT_EQ(table->item(0, 1)->text(), "*admin*");
    EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(table->currentRow(), 0);
    for (const char* name : {"lvKickList", "btDelete", "btEdit", "btClear"})
        EXPECT_TRUE(Child<QWidget>(dialog, name)->isEnabled()) << name;

    // A double click edits: "All" for the computer keeps its old mask, a
    // mask typed while the field is "All" is not taken; Cancel changes nothing.
    test::ModalScript edit;
    edit.On<TKickCfgForm>([&](TKickCfgForm& kick) {
        EXPECT_EQ(Child<QLineEdit>(&kick, "edComputer")->text(), "pc-*");
        EXPECT_TRUE(Child<QRadioButton>(&kick, "rbComputer")->isChecked());
        Child<QRadioButton>(&kick, "rbAllComputers")->click();
        Child<QLineEdit>(&kick, "edComputer")->setText("ignored");
        Child<QLineEdit>(&kick, "edUser")->setText("guest");
        Child<QPushButton>(&kick, "btOK")->click();
    });
    edit.On<TKickCfgForm>([&](TKickCfgForm& kick) {
        Child<QLineEdit>(&kick, "edUser")->setText("cancelled");
        kick.reject();
    });
    Q_EMIT table->cellDoubleClicked(0, 1);
    EXPECT_EQ(table->item(0, 0)->text(), GetItem("Everybody"));
    EXPECT_EQ(table->item(0, 1)->text(), "guest");
    Child<QPushButton>(dialog, "btEdit")->click();
    EXPECT_EQ(edit.Missed(), 0);
    EXPECT_EQ(table->item(0, 1)->text(), "guest");

    // The check mark is the entry's "Use".
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    const TSentrelOptions values = dialog->Values();
    ASSERT_EQ(values.Kicks.size(), 1u);
    EXPECT_FALSE(values.Kicks[0].Use);
    EXPECT_TRUE(values.Kicks[0].AnyComputer);
    EXPECT_EQ(values.Kicks[0].Computer, "pc-*");
    EXPECT_EQ(values.Kicks[0].User, "guest");

    // Delete asks first; a "No" keeps the row.
    questions_.Answer(false);
    Child<QPushButton>(dialog, "btDelete")->click();
    EXPECT_EQ(table->rowCount(), 1);
    ASSERT_FALSE(questions_.Questions.isEmpty());
    EXPECT_EQ(questions_.Questions.last(), "Delete selected record?");
    questions_.Answer(true);
    Child<QPushButton>(dialog, "btClear")->click();
    EXPECT_EQ(questions_.Questions.last(), "Clear kicklist?");
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(Child<QWidget>(dialog, "btEdit")->isEnabled());
    dialog->reject();
    EXPECT_TRUE(Commands().Sentrel().Options().Kicks.empty()) << "Cancel drops the edited copies";
}

// OK stores every page: Sentrel.ini, the kick and application lists, the
// shared start-up settings in Corvix.ini, and the hot key, which offscreen
// the status bar says cannot be global.  A remote computer is refused with
// one clear message in the watcher.
TEST_F(SentrelOptions, OkSavesEveryPageAndAppliesTheHotKeyAndTheRemoteChoice)
{
    TSentrelOptionsForm* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Child<QDoubleSpinBox>(dialog, "edRefreshRate")->setValue(2.5);
    EXPECT_FALSE(Child<QWidget>(dialog, "btAppAdd")->isEnabled());
    Child<QCheckBox>(dialog, "cbKickWhileApp")->setChecked(true);
    EXPECT_TRUE(Child<QWidget>(dialog, "btAppAdd")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(dialog, "lbAppList")->isEnabled()) << "an empty list stays disabled";
    test::ModalScript modal;
    modal.On<TAppTitleForm>([&](TAppTitleForm& title) {
        EXPECT_FALSE(title.Combo()->findText("corvix_shell_wi") >= 0) << "this program is not offered";
        title.Combo()->setEditText("Solitaire");
        title.accept();
    });
    Child<QPushButton>(dialog, "btAppAdd")->click();
    EXPECT_EQ(modal.Missed(), 0);
    EXPECT_TRUE(Child<QWidget>(dialog, "lbAppList")->isEnabled());

    EXPECT_FALSE(Child<QWidget>(dialog, "edRemoteComputer")->isEnabled());
    Child<QCheckBox>(dialog, "cbRemote")->setChecked(true);
    EXPECT_TRUE(Child<QWidget>(dialog, "edRemoteComputer")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(dialog, "btBrowse")->isEnabled());
    Child<QLineEdit>(dialog, "edRemoteComputer")->setText("fileserver");
    Child<QRadioButton>(dialog, "rbWord")->setChecked(true);
    QStringList edited;
    dialog->OpenTextFile = [&](const QString& file) { edited << file; };
    Child<QPushButton>(dialog, "btEditTemplate")->click();
    EXPECT_EQ(edited, QStringList{test::Home() + "Templates/Sentrel.htm"});

    const bool minimized = Config().LaunchAsMinimized;
    Child<QCheckBox>(dialog, "cbLaunchAsMinimized")->setChecked(!minimized);
    Child<QKeySequenceEdit>(dialog, "edHotKey")->setKeySequence(QKeySequence("Ctrl+Alt+W"));
    Choose(dialog, "Other");
    Child<QPushButton>(dialog, "btOK")->click();

    const QByteArray ini = test::ReadFile(test::Home() + "Sentrel.ini");
    for (const char* line : {"RefreshRate=2.5", "KickAllWhileExecutedApp=1", "Solitaire", "Remote=1",
                             "RemoteComputer=fileserver", "OpenReportsInWord=1", "HotKey=Ctrl+Alt+W", "CfgPage=8"})
        EXPECT_TRUE(ini.contains(line)) << line << "\n" << ini.toStdString();
    EXPECT_EQ(Commands().Sentrel().Options().AppList, QStringList{"Solitaire"});
    EXPECT_EQ(Config().LaunchAsMinimized, !minimized);
    EXPECT_TRUE(test::ReadFile(test::Home() + "Corvix.ini").contains(!minimized ? "LaunchAsMinimized=1" : "LaunchAsMinimized=0"));
    EXPECT_TRUE(form_->StatusPanel(0)->text().contains("not available")) << form_->StatusPanel(0)->text().toStdString();

    // The watcher then says once that another computer cannot be shown.
    questions_.Messages.clear();
    Command("actSentrel")->trigger();
    ASSERT_TRUE(test::WaitUntil([&] { return !questions_.Messages.isEmpty(); }));
    EXPECT_TRUE(questions_.Messages.first().contains("another computer (fileserver)"))
        << questions_.Messages.first().toStdString();
    clock_.Advance(120000);
    test::ProcessEventsFor(100);
    EXPECT_EQ(questions_.Messages.size(), 1);
}

// The Language page switches the language at once (the page tree too) and
// keeps it even when the dialog is cancelled.
TEST_F(SentrelOptions, LanguageChosenOnItsPageStaysAfterCancel)
{
    test::WriteHomeFile("Languages/Deutsch.lng", "Kicklist = Sperrliste\r\n");
    TSentrelOptionsForm* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, "Language");
    auto* list = Child<QListWidget>(dialog, "lbLanguages");
    const auto found = list->findItems("Deutsch", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.first());
    Child<QPushButton>(dialog, "btSetAsCurrent")->click();
    EXPECT_EQ(Child<QTreeWidget>(dialog, "tvPages")->topLevelItem(spKickList)->text(0), "Sperrliste");
    dialog->reject();
    EXPECT_TRUE(test::ReadFile(test::Home() + "Corvix.ini").contains("Language=Deutsch"));
    QFile::remove(test::Home() + "Languages/Deutsch.lng");
}

// The Service page installs the program's unit through the same installer
// as the options dialog and adjusts the start-up boxes of the Other page,
// which OK then keeps in Corvix.ini.
TEST_F(SentrelOptions, ServicePageInstallsTheUnitAndOkKeepsTheAdjustedStartOptions)
{
    QStringList calls;
    TServiceOptionsHost host({test::Home() + "units/", false}, [&](const QString& program, const QStringList& args) {
        calls << program + " " + args.join(' ');
        return TCommandResult{true, false, 0, {}};
    });
    Config().LaunchOnStartup = true;
    Config().LaunchAsMinimized = false;
    TSentrelOptionsForm dialog(Commands().Sentrel().Options(), form_.get(), &host);
    dialog.ShowPage(spService);
    Child<QPushButton>(&dialog, "btInstallService")->click();
    EXPECT_TRUE(QFile::exists(test::Home() + "units/corvix.service"));
    EXPECT_EQ(calls, (QStringList{"systemctl --user daemon-reload", "systemctl --user enable corvix.service"}));
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "cbLaunchOnStartup")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(&dialog, "cbLaunchAsMinimized")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(&dialog, "cbShowTrayIcon")->isChecked());
    dialog.accept();
    EXPECT_FALSE(Config().LaunchOnStartup);
    EXPECT_TRUE(test::ReadFile(test::Home() + "Corvix.ini").contains("LaunchAsMinimized=1"));
}
