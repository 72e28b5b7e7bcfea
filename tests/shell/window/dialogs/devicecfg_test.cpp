// The device dialog's rules: port field, rows per type, applying values.

#include "tests/support/scriptedquestions.h"
#include "tests/support/testenv.h"

#include "map/device.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/undo.h"
#include "monitor/plugins.h"
#include "shell/window/dialogs/devicecfg.h"
#include "shell/window/dialogs/devicecfgform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TEST(DeviceCfgPort, FieldTextsGiveThePortOrAreRefused)
{
    struct Case {
        const char* Text;
        int Port; // 0: refused
    } cases[] = {
        {"80", 80},          {"http 80", 80}, {"  ftp  21 ", 21}, {"no digits", 139}, {"", 139},
        {"00080", 80},       {"65535", 65535}, {"1", 1},          {"0", 0},           {"65536", 0},
        {"x 99999999999", 0}, {"http 8O", 139},
    };
    for (const Case& c : cases) {
        quint16 port = 7;
        QString error;
        const bool ok = ParsePortText(QString::fromUtf8(c.Text), port, error);
        EXPECT_EQ(ok, c.Port != 0) << c.Text;
        if (c.Port != 0)
            EXPECT_EQ(port, c.Port) << c.Text;
        else
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.Text).trimmed())) << error.toStdString();
    }
}

TEST(DeviceCfgPort, PortShownAsItsServiceLine)
{
    const QStringList lines{"ftp 21", "http 80"};
    EXPECT_EQ(PortToText(80, lines), "http 80");
    EXPECT_EQ(PortToText(8080, lines), "8080");
    EXPECT_EQ(PortToText(139, {}), "139");
}

class DeviceCfg : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugins_.Load(test::BuiltProgramDir() + "/Plugins");
        connect_ = const_cast<TPlugin*>(plugins_.FindPlugin("Connect\\Connect.dll"));
        ASSERT_NE(connect_, nullptr);
        auto add = [&](const char* name, unsigned char mode, TPlugin* plugin, bool opensMap = false) {
            auto type = std::make_unique<TGroup>();
            type->Id = types_.NewId();
            type->Name = name;
            type->PollMode = mode;
            type->Plugin = plugin;
            type->OpenAnotherMapByDblClick = opensMap;
            return types_.Add(std::move(type));
        };
        ping_ = add("Server", TGroup::PollCheck, nullptr);
        web_ = add("Web", TGroup::PollCheck, connect_);
        hub_ = add("Hub", TGroup::PollBind, connect_);
        tower_ = add("Tower", TGroup::PollAlwaysOn, nullptr);
        city_ = add("City", TGroup::PollCheck, nullptr, true);

        device_ = map_.Devices.Add(std::make_unique<TDevice>());
        device_->Id = 1;
        device_->GroupId = web_->Id;
        device_->Address = "127.0.0.1";
        device_->Password = "secret";
        device_->Port = 8080;
        device_->Refresh(types_);
        ClearUndo(map_);
    }

    TPlugins plugins_;
    TPlugin* connect_ = nullptr;
    TGroups types_;
    TGroup *ping_ = nullptr, *web_ = nullptr, *hub_ = nullptr, *tower_ = nullptr, *city_ = nullptr;
    TMap map_;
    TDevice* device_ = nullptr;
};

TEST_F(DeviceCfg, RowsFollowTheTypeAndItsPlugin)
{
    struct Case {
        const TGroup* Type;
        TDeviceCfgRows Rows; // Address, MapFile, Extra, Port, User, Password, Params, Bind
    } cases[] = {
        {nullptr, {}},
        {ping_, {true, false, true, false, false, false, false, false}},
        // The Connect plug-in asks for a port only.
        {web_, {true, false, true, true, false, false, false, false}},
        // A bind type has no address and ignores its plug-in.
        {hub_, {false, false, false, false, false, false, false, true}},
        {tower_, {true, false, true, false, false, false, false, false}},
        {city_, {true, true, true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const TDeviceCfgRows rows = DeviceCfgRows(c.Type);
        const QString name = c.Type ? c.Type->Name : QString("none");
        EXPECT_EQ(rows.Address, c.Rows.Address) << name.toStdString();
        EXPECT_EQ(rows.MapFile, c.Rows.MapFile) << name.toStdString();
        EXPECT_EQ(rows.ExtraAddresses, c.Rows.ExtraAddresses) << name.toStdString();
        EXPECT_EQ(rows.Port, c.Rows.Port) << name.toStdString();
        EXPECT_EQ(rows.UserName, c.Rows.UserName) << name.toStdString();
        EXPECT_EQ(rows.Password, c.Rows.Password) << name.toStdString();
        EXPECT_EQ(rows.Params, c.Rows.Params) << name.toStdString();
        EXPECT_EQ(rows.Bind, c.Rows.Bind) << name.toStdString();
    }
}

TEST_F(DeviceCfg, UntouchedPasswordIsKeptAndATypedOneReplacesIt)
{
    TDeviceCfgValues values = TDeviceCfg::Read(*device_, {});
    EXPECT_TRUE(values.NewPassword.isEmpty()); // never shown, not even encoded
    EXPECT_EQ(values.PortText, "8080");
    TDeviceCfg::Apply(map_, *device_, values, types_);
    EXPECT_EQ(device_->Password, "secret");
    EXPECT_EQ(device_->Port, 8080);

    values.NewPassword = "other";
    TDeviceCfg::Apply(map_, *device_, values, types_);
    EXPECT_EQ(device_->Password, "other");
}

TEST_F(DeviceCfg, PortOutsideTheRangeIsRefusedOnlyWhenThePortIsAsked)
{
    TDeviceCfgValues values = TDeviceCfg::Read(*device_, {});
    values.PortText = "http 70000";
    EXPECT_FALSE(TDeviceCfg::Check(values, types_).isEmpty());
    values.PortText = "0";
    EXPECT_FALSE(TDeviceCfg::Check(values, types_).isEmpty());
    // A type without port field keeps the device's port whatever the text.
    values.GroupId = ping_->Id;
    EXPECT_TRUE(TDeviceCfg::Check(values, types_).isEmpty());
    TDeviceCfg::Apply(map_, *device_, values, types_);
    EXPECT_EQ(device_->Port, 8080);
    EXPECT_EQ(device_->DeviceType, ping_);
}

TEST_F(DeviceCfg, ApplyStoresTheFieldsAndRecordsOneUndoStep)
{
    TDeviceCfgValues values = TDeviceCfg::Read(*device_, {});
    values.Name = "  Web server\r\n";
    values.Address = " 127.0.0.2 ";
    values.HintText = "<b>main</b> ";
    values.AddressesText = "10.0.0.1; 10.0.0.2;;10.0.0.1";
    values.Positions = {{5, -3}, {0, 7}};
    values.PortText = "http 80";
    ASSERT_TRUE(TDeviceCfg::Check(values, types_).isEmpty());
    TDeviceCfg::Apply(map_, *device_, values, types_);

    EXPECT_EQ(device_->Name, "Web server");
    EXPECT_EQ(device_->Address, "127.0.0.2");
    EXPECT_EQ(device_->HintText, "<b>main</b>");
    EXPECT_EQ(device_->Port, 80);
    ASSERT_EQ(device_->ExtraAddresses.Count(), 2);
    EXPECT_EQ(device_->ExtraAddresses.GetPositionsAsStr(), "[5;-3][0;7]");
    EXPECT_TRUE(CanUndo(map_));
    ASSERT_TRUE(Undo(map_));
    EXPECT_EQ(map_.Devices[0]->Name, "");
    EXPECT_EQ(map_.Devices[0]->Port, 8080);
}

// The dialog itself: no stored password in the field, view-only when the
// map is not edited, a bad port keeps it open with a message.
TEST_F(DeviceCfg, DialogHidesThePasswordAndRefusesABadPort)
{
    DeviceTypes().Clear();
    for (const auto& type : types_)
        DeviceTypes().Add(std::make_unique<TGroup>())->Assign(*type);
    test::ScriptedQuestions questions;
    TDeviceCfgDialog dialog(&map_, device_, false);
    auto* password = dialog.findChild<QLineEdit*>("edPassword");
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    dialog.findChild<QComboBox*>("edPort")->setCurrentText("70000");
    dialog.show();
    dialog.findChild<QPushButton*>("btOK")->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(questions.Messages.size(), 1);
    EXPECT_TRUE(questions.Messages[0].contains("70000"));
    DeviceTypes().Clear();
}

TEST_F(DeviceCfg, ViewOnlyDialogChangesNothing)
{
    TDeviceCfgDialog dialog(&map_, device_, true);
    EXPECT_TRUE(dialog.windowTitle().endsWith("(View only)"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btOK")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>("edName")->isReadOnly());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("edAddress")->isReadOnly());
    EXPECT_FALSE(dialog.findChild<QComboBox*>("edGroups")->isEnabled());
}

} // namespace
