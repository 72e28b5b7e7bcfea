#include "shell/window/options/cfgform.h"

#include "core/config.h"
#include "core/configpages.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "map/configio.h"
#include "map/device.h"
#include "map/map.h"
#include "map/maps.h"
#include "shell/window/options/languagecfg.h"
#include "shell/window/serviceoptions.h"

#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

QString IniPath() { return AbsoluteFileName(ConfigFileName()); }

// The program's settings, device types and line types as at start, with an
// empty Corvix.ini, and the questions answered by the test.
class CfgFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetConfig();
        ConfigHooks() = {};
        DeviceTypes().Clear();
        LineTypes().Clear();
        SetCurrentMap(nullptr);
        QFile::remove(IniPath());
        InstallMapConfigHooks();
        Init();
        RegisterOptionsLngWindow();
        SetUserInterface({[this](MessageKind, const QString& text) { messages << text; },
                          [this](const QString& question, QuestionButtons, Answer) {
                              questions << question;
                              return answer ? Answer::Yes : Answer::No;
                          }});
    }
    void TearDown() override { SetUserInterface({}); }

    template <class T>
    T* Find(const TCfgForm& form, const char* name)
    {
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QStringList messages;
    QStringList questions;
    bool answer = true;
};

} // namespace

TEST_F(CfgFormTest, OpensOnTheStoredPageWithTranslatedTreeTexts)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 5}, {12, 12}, {13, 2}, {-1, 2}};
    for (const auto& [stored, shown] : cases) {
        Config().LastCfgPage = stored;
        TCfgForm form;
        form.LoadFromSettings();
        form.show();
        EXPECT_EQ(form.CurrentPage(), shown) << stored;
        auto* tree = Find<QTreeWidget>(form, "tvPages");
        ASSERT_EQ(tree->topLevelItemCount(), CfgPageCount);
        EXPECT_EQ(tree->topLevelItem(9)->text(0), GetItem("MouseItem"));
        EXPECT_EQ(tree->topLevelItem(8)->text(0), GetItem("EMail"));
        EXPECT_EQ(Find<QStackedWidget>(form, "pcPages")->currentIndex(), shown);
    }
    // Every page can be shown.
    TCfgForm form;
    form.LoadFromSettings();
    for (int page = 0; page < CfgPageCount; ++page) {
        form.ShowPage(page);
        EXPECT_EQ(form.CurrentPage(), page);
    }
}

TEST_F(CfgFormTest, PageRulesEnableControlsFromTheirCheckBoxes)
{
    TCfgForm form;
    form.LoadFromSettings();
    struct Rule {
        const char* check;
        std::vector<const char*> follow;
    };
    const Rule rules[] = {
        {"cbExportToBitmap", {"edBitmapFileName", "lbBitmapFileName", "cbUpdateDesktop"}},
        {"cbExportToGif", {"edGifFileName", "lbGifFileName", "cbExportBackground"}},
        {"cbUpdateTrace", {"edTracePeriod", "lbTracePeriodSec"}},
        {"cbLogTrace", {"edTraceLogFile"}},
        {"cbAuthentication", {"edUserName", "lbUserName", "edPassword", "lbPassword", "cbAllowPlainAuth"}},
    };
    for (const Rule& rule : rules) {
        auto* box = Find<QCheckBox>(form, rule.check);
        for (bool on : {true, false, true}) {
            box->setChecked(on);
            for (const char* name : rule.follow)
                EXPECT_EQ(Find<QWidget>(form, name)->isEnabled(), on) << rule.check << " -> " << name;
        }
    }

    // Maps: the upload folder needs copying on and "same folder" off.
    auto* update = Find<QCheckBox>(form, "cbUpdateOnOpen");
    auto* copy = Find<QCheckBox>(form, "cbCopyOnSave");
    auto* same = Find<QCheckBox>(form, "cbSameFolder");
    const auto uploadEnabled = [&] { return Find<QLineEdit>(form, "edUploadFolder")->isEnabled(); };
    update->setChecked(false);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(form, "edUpdateFolder")->isEnabled());
    update->setChecked(true);
    copy->setChecked(true);
    same->setChecked(false);
    EXPECT_TRUE(uploadEnabled());
    same->setChecked(true);
    EXPECT_FALSE(uploadEnabled());

    // Ping: a timeout of 90 with a period of 60 raises the period.
    Find<QSpinBox>(form, "edPingPeriod")->setValue(60);
    Find<QSpinBox>(form, "edPingTimeOut")->setValue(90);
    EXPECT_EQ(Find<QSpinBox>(form, "edPingPeriod")->value(), 90);
    Find<QSpinBox>(form, "edPingPeriod")->setValue(30);
    EXPECT_EQ(Find<QSpinBox>(form, "edPingPeriod")->value(), 90); // the timeout is its minimum

    // E-Mail: the password hides its text.
    EXPECT_EQ(Find<QLineEdit>(form, "edPassword")->echoMode(), QLineEdit::Password);
}

TEST_F(CfgFormTest, OkWritesCorvixIniAndCancelKeepsEverything)
{
    const int types = DeviceTypes().Count();
    ASSERT_GT(types, 2);
    const QString secondName = DeviceTypes()[1]->Name;
    {
        TCfgForm form;
        form.LoadFromSettings();
        form.ShowPage(cpDevices);
        auto* list = Find<QListWidget>(form, "lbDevices");
        list->setCurrentRow(1);
        Find<QPushButton>(form, "btDelete")->click();
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0], "Delete \"" + secondName + "\" from the list ?");
        EXPECT_EQ(list->count(), types - 1);
        EXPECT_EQ(list->currentRow(), 1); // the entry at the same position
        Find<QSpinBox>(form, "edPingPeriod")->setValue(300);
        form.reject();
    }
    EXPECT_EQ(DeviceTypes().Count(), types);
    EXPECT_EQ(DeviceTypes()[1]->Name, secondName);
    EXPECT_EQ(Config().PingPeriod, 60);
    EXPECT_FALSE(QFile::exists(IniPath()));

    {
        TCfgForm form;
        form.LoadFromSettings();
        form.ShowPage(cpPing);
        Find<QSpinBox>(form, "edPingPeriod")->setValue(300);
        Find<QCheckBox>(form, "cbExportToGif")->setChecked(true);
        Find<QCheckBox>(form, "cbLaunchOnStartup")->setChecked(false);
        auto* list = Find<QListWidget>(form, "lbDevices");
        list->setCurrentRow(0);
        Find<QPushButton>(form, "btAddCopy")->click();
        EXPECT_EQ(list->currentItem()->text(), DeviceTypes()[0]->Name + " 2");
        answer = false;
        Find<QPushButton>(form, "btDelete")->click(); // answered No
        EXPECT_EQ(list->count(), types + 1);
        Find<QPushButton>(form, "btOK")->click();
    }
    EXPECT_EQ(Config().PingPeriod, 300);
    EXPECT_EQ(Config().LastCfgPage, cpPing);
    EXPECT_EQ(DeviceTypes().Count(), types + 1);
    ASSERT_TRUE(QFile::exists(IniPath())) << ErrorList().TakeErrors().join("; ").toStdString();

    // What OK saved is what the next start reads.
    ResetConfig();
    DeviceTypes().Clear();
    ASSERT_TRUE(Init());
    EXPECT_EQ(Config().PingPeriod, 300);
    EXPECT_TRUE(Config().Export.ExportToGif);
    EXPECT_EQ(Config().LastCfgPage, cpPing);
    EXPECT_EQ(DeviceTypes().Count(), types + 1);
}

TEST_F(CfgFormTest, ServicePageInstallsThroughTheInstallerAndAdjustsStartOptions)
{
    QStringList calls;
    TServiceOptionsHost host({test::Home() + "units/", false}, [&](const QString& program, const QStringList& args) {
        calls << program + " " + args.join(' ');
        return TCommandResult{true, false, 0, {}};
    });
    TCfgForm form(nullptr, &host);
    Config().LaunchOnStartup = true;
    Config().LaunchAsMinimized = false;
    form.LoadFromSettings();
    Find<QPushButton>(form, "btInstallService")->click();
    EXPECT_TRUE(QFile::exists(test::Home() + "units/corvix.service"));
    EXPECT_EQ(calls, (QStringList{"systemctl --user daemon-reload", "systemctl --user enable corvix.service"}));
    EXPECT_FALSE(Find<QCheckBox>(form, "cbLaunchOnStartup")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "cbLaunchAsMinimized")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "cbShowTrayIcon")->isChecked());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("installed"));
}

TEST_F(CfgFormTest, LanguagePageCreatesUpdatesAndSwitchesLanguageFiles)
{
    QDir(test::Home() + "Languages").removeRecursively();
    TCfgForm form;
    form.LoadFromSettings();
    form.ShowPage(cpLanguages);
    form.show();
    auto* page = form.findChild<TLanguageCfg*>();
    ASSERT_NE(page, nullptr);
    QStringList opened;
    page->OpenTextFile = [&](const QString& file) { opened << file; };
    QString name = "Deutsch";
    page->AskName = [&](const QString& prompt, const QString& suggestion) -> std::optional<QString> {
        EXPECT_EQ(prompt, "Language name");
        EXPECT_EQ(suggestion, "My language");
        return name;
    };
    auto* list = Find<QListWidget>(form, "lbLanguages");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "English (United States)");

    // The built-in English cannot be edited or updated.
    Find<QPushButton>(form, "btEditLng")->click();
    Find<QPushButton>(form, "btUpdateLng")->click();
    EXPECT_EQ(messages, QStringList(2, GetItem("ImpossibleToEditLng")));
    messages.clear();

    // Create: the complete file, opened for editing, listed.
    Find<QPushButton>(form, "btCreateLng")->click();
    const QString file = test::Home() + "Languages/Deutsch.lng";
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_TRUE(test::ReadFile(file).contains("# CfgForm"));
    const QString setAsCurrent = QString("CfgForm.btSetAsCurrent.Caption").leftJustified(50) + " = &Set as Current";
    EXPECT_TRUE(test::ReadFile(file).contains(setAsCurrent.toUtf8()));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Deutsch");

    // Again: "already exists", answered No, leaves the file alone.
    test::WriteHomeFile("Languages/Deutsch.lng", "Ping = Echo\r\nObsolete.Key = x\r\n");
    answer = false;
    Find<QPushButton>(form, "btCreateLng")->click();
    EXPECT_EQ(questions, QStringList{"Language Deutsch already exists. Rewrite?"});
    EXPECT_EQ(test::ReadFile(file), "Ping = Echo\r\nObsolete.Key = x\r\n");

    // A name that is not a plain file name writes nothing.
    name = "../Escaped";
    Find<QPushButton>(form, "btCreateLng")->click();
    EXPECT_FALSE(QFile::exists(test::Home() + "Escaped.lng"));
    ASSERT_EQ(messages.size(), 1);
    messages.clear();

    // Update: obsolete keys out, new keys in, the numbers shown, the file opened.
    list->setCurrentRow(1);
    opened.clear();
    Find<QPushButton>(form, "btUpdateLng")->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Update complete. Old keys: 1, new: ")) << messages[0].toStdString();
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_FALSE(test::ReadFile(file).contains("Obsolete.Key"));
    EXPECT_TRUE(test::ReadFile(file).startsWith("Ping = Echo\r\n"));

    // Set as current: the language applies at once, the tree too.
    list->setCurrentRow(1);
    Find<QPushButton>(form, "btSetAsCurrent")->click();
    EXPECT_EQ(Config().Language, "Deutsch");
    EXPECT_EQ(Find<QTreeWidget>(form, "tvPages")->topLevelItem(cpPing)->text(0), "Echo");
    EXPECT_EQ(list->currentItem()->text(), "Deutsch");

    // The built-in English: after a restart.
    messages.clear();
    list->setCurrentRow(0);
    Find<QPushButton>(form, "btSetAsCurrent")->click();
    EXPECT_EQ(Config().Language, "");
    EXPECT_EQ(messages, QStringList{"The internal language will be applied after restart."});
    Strings().Add("Ping", "Ping"); // back to English for the other tests of this process
}

TEST_F(CfgFormTest, OkRebindsDevicesAndAppliesTheLookOnlyToAMapInEditMode)
{
    TMap* map = Maps().Add(std::make_unique<TMap>());
    SetCurrentMap(map);
    map->EditMode = false;
    auto* device = map->Devices.Add(std::make_unique<TDevice>());
    device->GroupId = DeviceTypes()[0]->Id;
    device->Refresh();
    ASSERT_EQ(device->DeviceType, DeviceTypes()[0]);
    const int indent = map->Appearance.Indent;

    {
        TCfgForm form;
        form.LoadFromSettings(); // filling the page asks nothing
        EXPECT_TRUE(questions.isEmpty());
        answer = false; // stay in view mode
        Find<QSpinBox>(form, "edIndent")->setValue(indent + 5);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0], GetItem("EditModeRequired"));
        Find<QPushButton>(form, "btOK")->click();
    }
    EXPECT_EQ(map->Appearance.Indent, indent); // a map in view mode keeps its look
    // The device follows its type to the list the dialog put in place.
    EXPECT_EQ(device->DeviceType, DeviceTypes().Find(device->GroupId));
    EXPECT_NE(device->DeviceType, nullptr);

    {
        TCfgForm form;
        form.LoadFromSettings();
        answer = true; // switch to edit mode
        Find<QSpinBox>(form, "edIndent")->setValue(indent + 5);
        EXPECT_TRUE(map->EditMode);
        Find<QPushButton>(form, "btOK")->click();
    }
    EXPECT_EQ(map->Appearance.Indent, indent + 5);
    SetCurrentMap(nullptr);
    Maps().FreeAndClear();
}

TEST_F(CfgFormTest, AddOpensThePropertiesAndKeepsTheEntryOnlyOnOk)
{
    TCfgForm form;
    form.LoadFromSettings();
    auto* list = Find<QListWidget>(form, "lbLineTypes");
    const int count = list->count();
    const int nextId = form.EditedLineTypes().NewId() + 1; // the id the next Add takes
    // Answer the properties dialog once it is up: name it and confirm, or cancel.
    const auto answerDialog = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (ok)
                dialog->findChild<QLineEdit*>("edName")->setText("Radio link");
            ok ? dialog->accept() : dialog->reject();
        });
    };
    answerDialog(false);
    Find<QPushButton>(form, "btAddLine")->click();
    EXPECT_EQ(list->count(), count);
    answerDialog(true);
    Find<QPushButton>(form, "btAddLine")->click();
    ASSERT_EQ(list->count(), count + 1);
    EXPECT_EQ(list->currentItem()->text(), "Radio link");
    EXPECT_GE(form.EditedLineTypes()[count]->Id, nextId);
}

TEST_F(CfgFormTest, LanguageEditOpensTheFileInTheUsersTextEditor)
{
    // The desktop's text editor is a script that notes what it was given.
    const QString noted = test::Home() + "edited.txt";
    const QString editor = test::WriteHomeFile("bin/editor.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + noted.toUtf8() + "\"\n");
    QFile::setPermissions(editor, QFile::permissions(editor) | QFileDevice::ExeOwner);
    test::WriteHomeFile("xdg/config/mimeapps.list", "[Default Applications]\ntext/plain=probe-editor.desktop\n");
    test::WriteHomeFile("xdg/data/applications/probe-editor.desktop",
                        "[Desktop Entry]\nType=Application\nExec=\"" + editor.toUtf8() + "\" %f\n");
    qputenv("XDG_CONFIG_HOME", (test::Home() + "xdg/config").toUtf8());
    qputenv("XDG_DATA_HOME", (test::Home() + "xdg/data").toUtf8());
    qputenv("XDG_DATA_DIRS", (test::Home() + "xdg/none").toUtf8());
    QDir(test::Home() + "Languages").removeRecursively();
    const QString file = test::WriteHomeFile("Languages/Deutsch.lng", "Ping = Echo\r\n");

    TCfgForm form;
    form.LoadFromSettings();
    form.ShowPage(cpLanguages);
    auto* list = Find<QListWidget>(form, "lbLanguages");
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(1);
    Find<QPushButton>(form, "btEditLng")->click();
    EXPECT_TRUE(test::WaitUntil([&] { return test::ReadFile(noted).endsWith('\n'); }));
    const QString given = QString::fromUtf8(test::ReadFile(noted)).trimmed();
    EXPECT_EQ(QFileInfo(given).canonicalFilePath(), QFileInfo(file).canonicalFilePath()) << given.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
        qunsetenv(name);
}

TEST_F(CfgFormTest, MapsServerFolderHidesItsPasswordAndTheFtpDialogBuildsTheAddress)
{
    Config().MapsServer = {TMapsServerType::Upload, "/srv/maps/", "ftp://admin:s3cret@10.0.0.5:2121/maps", true};
    {
        TCfgForm form;
        form.LoadFromSettings();
        form.ShowPage(cpMaps);
        auto* upload = Find<QLineEdit>(form, "edUploadFolder");
        EXPECT_FALSE(upload->text().contains("s3cret")) << upload->text().toStdString();
        // The dialog shows the parts; the host alone with user "anonymous",
        // no password and port 21 builds the plain address.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->findChild<QLineEdit*>("edHost")->text(), "10.0.0.5");
            EXPECT_EQ(dialog->findChild<QSpinBox*>("sePort")->value(), 2121);
            EXPECT_EQ(dialog->findChild<QLineEdit*>("edPassword")->text(), "s3cret");
            dialog->findChild<QLineEdit*>("edHost")->setText("maps.example");
            dialog->findChild<QPushButton*>("btDefaultPort")->click();
            dialog->findChild<QLineEdit*>("edUser")->setText("anonymous");
            dialog->findChild<QLineEdit*>("edPassword")->clear();
            dialog->findChild<QLineEdit*>("edDirectory")->clear();
            dialog->accept();
        });
        Find<QPushButton>(form, "btUploadFolderFtp")->click();
        EXPECT_EQ(upload->text(), "ftp://maps.example");
        Find<QPushButton>(form, "btOK")->click();
    }
    EXPECT_EQ(Config().MapsServer.Upload, "ftp://maps.example");

    // An address kept as it was keeps its hidden password.
    Config().MapsServer.Update = "ftp://admin:s3cret@10.0.0.5/maps";
    {
        TCfgForm form;
        form.LoadFromSettings();
        Find<QPushButton>(form, "btOK")->click();
    }
    EXPECT_EQ(Config().MapsServer.Update, "ftp://admin:s3cret@10.0.0.5/maps");
}
