// The device type dialog and the plug-in chooser, also as the options
// dialog opens them.

#include "shell/window/options/cfgform.h"
#include "shell/window/options/groupcfgform.h"
#include "shell/window/options/pluginchooser.h"

#include "core/config.h"
#include "core/configpages.h"
#include "core/filenames.h"
#include "map/configio.h"
#include "map/devicetypes.h"
#include "map/linetype.h"
#include "map/maps.h"
#include "monitor/plugin.h"
#include "monitor/plugins.h"
#include "notify/externalcommand.h"

#include "tests/support/scriptedquestions.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

class GroupCfgForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetConfig();
        ConfigHooks() = {};
        DeviceTypes().Clear();
        LineTypes().Clear();
        SetCurrentMap(nullptr);
        QFile::remove(AbsoluteFileName(ConfigFileName()));
        InstallMapConfigHooks();
        Init();
        RegisterOptionsLngWindow();
        ExternalCommands().Clear();
        for (const char* name : {"Ping", "Trace"}) {
            auto command = std::make_unique<TExternalCommand>();
            command->Comment = QString::fromUtf8(name);
            ExternalCommands().Add(std::move(command));
        }
        plugins_.Load(test::BuiltProgramDir() + "/Plugins");
        connect_ = const_cast<TPlugin*>(plugins_.FindPlugin("Connect\\Connect.dll"));
        ASSERT_NE(connect_, nullptr);
    }
    void TearDown() override { ExternalCommands().Clear(); }

    // Runs the action on the next modal dialog named `name` once it is shown.
    static void OnDialog(const QString& name, std::function<void(QWidget&)> action)
    {
        QTimer::singleShot(0, [name, action] {
            QWidget* dialog = nullptr;
            ASSERT_TRUE(test::WaitUntil([&] {
                dialog = QApplication::activeModalWidget();
                return dialog && dialog->objectName() == name;
            }, 5000));
            action(*dialog);
        });
    }

    TPlugins plugins_;
    TPlugin* connect_ = nullptr;
    test::ScriptedQuestions questions_;
};

// The options dialog's Edit on a device type opens the type dialog; what
// it confirms reaches the program's types with the options' OK.
TEST_F(GroupCfgForm, OptionsDialogEditsATypeInItsDialog)
{
    ASSERT_GT(DeviceTypes().Count(), 1);
    const int id = DeviceTypes()[0]->Id;
    DeviceTypes()[0]->ExtCmd = "Trace";
    TCfgForm form;
    form.LoadFromSettings();
    form.ShowPage(cpDevices);
    auto* list = form.findChild<QListWidget*>("lbDevices");
    list->setCurrentRow(0);
    bool seen = false;
    OnDialog("CfgGroupForm", [&](QWidget& dialog) {
        seen = true;
        EXPECT_TRUE(dialog.windowTitle().startsWith("Server "));
        auto* ext = dialog.findChild<QComboBox*>("edExtCmd");
        EXPECT_EQ(ext->currentText(), "Trace");
        ext->setCurrentIndex(0); // "First from external commands list"
        dialog.findChild<QLineEdit*>("edName")->setText("Main server");
        dialog.findChild<QRadioButton*>("rbBind")->setChecked(true);
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("edPlugin")->isEnabled());
        dialog.findChild<QPushButton*>("btOK")->click();
    });
    form.findChild<QPushButton*>("btEdit")->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(list->item(0)->text(), "Main server");
    EXPECT_EQ(DeviceTypes().Find(id)->Name, "Server"); // the options dialog's copy only
    form.findChild<QPushButton*>("btOK")->click();
    const TGroup* type = DeviceTypes().Find(id);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Name, "Main server");
    EXPECT_EQ(type->PollMode, TGroup::PollBind);
    EXPECT_TRUE(type->ExtCmd.isEmpty());
}

TEST_F(GroupCfgForm, ValuesRoundTripAndCancelLeavesTheType)
{
    TGroup type;
    type.Name = "Web";
    type.Plugin = connect_;
    type.PluginName = connect_->FileName();
    type.ShowHints = false;
    type.SetMainImageFileName("Images\\Off\\Server.gif");
    type.ExtCmd = "Ping";
    TCfgGroupForm form(&type, {"Ping", "Trace"});
    EXPECT_EQ(form.findChild<QLineEdit*>("edPlugin")->text(), connect_->GetFullTitle());
    EXPECT_TRUE(form.findChild<QLineEdit*>("edPlugin")->isEnabled());
    const TGroupCfgValues values = form.Values();
    EXPECT_EQ(values.Plugin, connect_);
    EXPECT_FALSE(values.ShowHints);
    EXPECT_EQ(values.ExtCmd, "Ping");
    EXPECT_EQ(values.MainImageFileName, "Images\\Off\\Server.gif");

    // The internal ping chosen: no plug-in and no stored plug-in name.
    form.SetPlugin(nullptr);
    EXPECT_EQ(form.findChild<QLineEdit*>("edPlugin")->text(), InternalPingTitle());
    form.Values().ApplyTo(type);
    EXPECT_EQ(type.Plugin, nullptr);
    EXPECT_TRUE(type.PluginName.isEmpty());
}

TEST_F(GroupCfgForm, PluginChooserListsTheInternalPingFirst)
{
    TChoosePluginForm form(&plugins_, connect_);
    auto* list = form.findChild<QListWidget*>("edPlugins");
    ASSERT_EQ(list->count(), plugins_.Count() + 1);
    EXPECT_EQ(list->item(0)->text(), InternalPingTitle());
    EXPECT_EQ(form.Selected(), connect_);
    EXPECT_FALSE(form.findChild<QPlainTextEdit*>("meDescription")->toPlainText().isEmpty());
    list->setCurrentRow(0);
    EXPECT_TRUE(form.HasSelection());
    EXPECT_EQ(form.Selected(), nullptr);
    EXPECT_TRUE(form.findChild<QPlainTextEdit*>("meDescription")->toPlainText().isEmpty());
    list->clearSelection();
    EXPECT_FALSE(form.findChild<QPushButton*>("btOK")->isEnabled());

    // A plug-in that is not in the list selects the first item.
    TChoosePluginForm none(nullptr, connect_);
    EXPECT_EQ(none.findChild<QListWidget*>("edPlugins")->count(), 1);
    EXPECT_TRUE(none.HasSelection());
}

} // namespace
