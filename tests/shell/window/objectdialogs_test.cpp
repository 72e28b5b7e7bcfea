// The property dialogs opened through the main window's configure path on
// the demo map: OK changes the map and its saved file, Cancel nothing, and
// a map out of edit mode shows them view-only.

#include "tests/shell/window/editwindowfixture.h"
#include "tests/shell/window/programhome.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"

#include "core/filenames.h"
#include "core/strholder.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/password.h"
#include "map/undo.h"
#include "monitor/plugin.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"
#include "shell/window/objectcommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace corvix;

namespace {

class ObjectDialogs : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        map_ = CurrentMap();
        ASSERT_NE(map_, nullptr);
        map_->EditMode = true;
    }

    // Selects only this object of the shown map.
    void SelectOnly(TGrObject& object)
    {
        for (const auto& device : map_->Devices)
            device->SetSelected(false);
        for (const auto& line : map_->Lines)
            line->SetSelected(false);
        for (const auto& label : map_->GrLabels)
            label->SetSelected(false);
        object.SetSelected(true);
    }

    // Triggers "Properties..." and runs `action` on the dialog it opens.
    bool OpenProperties(const QString& dialogName, const std::function<void(QWidget&)>& action)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = nullptr;
            const bool shown = test::WaitUntil([&] {
                dialog = QApplication::activeModalWidget();
                return dialog && dialog->objectName() == dialogName;
            }, 5000);
            EXPECT_TRUE(shown) << dialogName.toStdString();
            if (!shown)
                return;
            seen = true;
            action(*dialog);
        });
        form_->findChild<QAction*>("actProperties")->trigger();
        return seen;
    }

    QString SavedMap()
    {
        EXPECT_TRUE(form_->Save());
        return QString::fromUtf8(test::ReadFile(AbsoluteFileName(map_->FileName)));
    }

    static void Click(QWidget& dialog, const char* button) { dialog.findChild<QPushButton*>(button)->click(); }

    test::ScriptedQuestions questions_;
    TMap* map_ = nullptr;
};

TEST_F(ObjectDialogs, DeviceDialogChangesTheMapOnOkOnly)
{
    TDevice& router = *map_->Devices[0];
    SelectOnly(router);
    const QString oldName = router.Name;
    ASSERT_TRUE(OpenProperties("DeviceCfgDialog", [](QWidget& dialog) {
        dialog.findChild<QPlainTextEdit*>("edName")->setPlainText("Changed");
        Click(dialog, "btCancel");
    }));
    EXPECT_EQ(router.Name, oldName);
    EXPECT_FALSE(NeedSave(*map_));

    ASSERT_TRUE(OpenProperties("DeviceCfgDialog", [](QWidget& dialog) {
        dialog.findChild<QPlainTextEdit*>("edName")->setPlainText("Core router");
        dialog.findChild<QLineEdit*>("edAddress")->setText("127.0.0.9");
        Click(dialog, "btOK");
    }));
    EXPECT_EQ(router.Name, "Core router");
    EXPECT_EQ(router.DisplayName, "Core router");
    EXPECT_TRUE(NeedSave(*map_));
    const QString saved = SavedMap();
    EXPECT_TRUE(saved.contains("Name=Core router")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Address=127.0.0.9"));
}

// The stored password is never shown and survives an untouched OK; a port
// beyond 16 bits keeps the dialog open with a message.
TEST_F(ObjectDialogs, DevicePasswordStaysHiddenAndBadPortsAreRefused)
{
    TDevice* checked = nullptr;
    for (const auto& device : map_->Devices)
        if (device->DeviceType && device->DeviceType->Plugin && device->DeviceType->Plugin->PortRequired())
            checked = device.get();
    ASSERT_NE(checked, nullptr) << "the demo map has a device checked by the Connect plug-in";
    checked->Password = "s3cret";
    SelectOnly(*checked);
    ASSERT_TRUE(OpenProperties("DeviceCfgDialog", [](QWidget& dialog) {
        auto* password = dialog.findChild<QLineEdit*>("edPassword");
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        dialog.findChild<QComboBox*>("edPort")->setCurrentText("http 70000");
        Click(dialog, "btOK");
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QComboBox*>("edPort")->setCurrentText("8081");
        Click(dialog, "btOK");
    }));
    ASSERT_EQ(questions_.Messages.size(), 1);
    EXPECT_TRUE(questions_.Messages[0].contains("70000"));
    EXPECT_EQ(checked->Password, "s3cret");
    EXPECT_EQ(checked->Port, 8081);
    const QString saved = SavedMap();
    EXPECT_TRUE(saved.contains("Port=8081"));
    EXPECT_TRUE(saved.contains("Password=" + EncodePassword("s3cret")));
}

TEST_F(ObjectDialogs, LineAndLabelDialogsChangeTheSavedMap)
{
    ASSERT_GT(map_->Lines.Count(), 0);
    ASSERT_GT(map_->GrLabels.Count(), 0);
    TPolyLine& line = *map_->Lines[0];
    SelectOnly(line);
    ASSERT_TRUE(OpenProperties("CfgLineForm", [](QWidget& dialog) {
        dialog.findChild<QSpinBox*>("edLength")->setValue(42);
        Click(dialog, "btOK");
    }));
    EXPECT_EQ(line.Length, 42);

    TGrLabel& label = *map_->GrLabels[0];
    SelectOnly(label);
    ASSERT_TRUE(OpenProperties("GrLabelCfgForm", [](QWidget& dialog) {
        dialog.findChild<QPlainTextEdit*>("edText")->setPlainText("Server room");
        Click(dialog, "btOK");
    }));
    EXPECT_EQ(label.Text, "Server room");
    const QString saved = SavedMap();
    EXPECT_TRUE(saved.contains("Length=42"));
    EXPECT_TRUE(saved.contains("Text=Server room"));

    // Cancel changes nothing.
    ASSERT_TRUE(OpenProperties("GrLabelCfgForm", [](QWidget& dialog) {
        dialog.findChild<QPlainTextEdit*>("edText")->setPlainText("Other");
        Click(dialog, "btCancel");
    }));
    EXPECT_EQ(label.Text, "Server room");
    EXPECT_FALSE(NeedSave(*map_));
}

TEST_F(ObjectDialogs, MapOutOfEditModeShowsEveryDialogViewOnly)
{
    map_->EditMode = false;
    struct Case {
        TGrObject* Object;
        const char* Dialog;
    } cases[] = {{map_->Devices[0], "DeviceCfgDialog"},
                 {map_->Lines[0], "CfgLineForm"},
                 {map_->GrLabels[0], "GrLabelCfgForm"}};
    for (const Case& c : cases) {
        SelectOnly(*c.Object);
        ASSERT_TRUE(OpenProperties(c.Dialog, [&](QWidget& dialog) {
            EXPECT_TRUE(dialog.windowTitle().endsWith("(View only)")) << c.Dialog;
            EXPECT_FALSE(dialog.findChild<QPushButton*>("btOK")->isEnabled()) << c.Dialog;
            Click(dialog, "btCancel");
        }));
    }
    EXPECT_FALSE(NeedSave(*map_));
}

// Every dialog takes its texts from the language in use by window and
// component name.
TEST_F(ObjectDialogs, DialogsAreTranslatedByName)
{
    const TStrHolder saved = Strings();
    Strings().Add("DeviceCfgDialog.Caption", "Propriétés de l'appareil");
    Strings().Add("DeviceCfgDialog.lbAddress.Caption", "&Adresse :");
    Strings().Add("CfgLineForm.lbLength.Caption", "&Longueur :");
    Strings().Add("GrLabelCfgForm.cbBrush.Caption", "Fond");
    Strings().Add("ViewOnly", "(Lecture seule)");
    map_->EditMode = false;
    SelectOnly(*map_->Devices[0]);
    EXPECT_TRUE(OpenProperties("DeviceCfgDialog", [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Propriétés de l'appareil (Lecture seule)");
        EXPECT_EQ(dialog.findChild<QLabel*>("lbAddress")->text(), "&Adresse :");
        Click(dialog, "btCancel");
    }));
    SelectOnly(*map_->Lines[0]);
    EXPECT_TRUE(OpenProperties("CfgLineForm", [](QWidget& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("lbLength")->text(), "&Longueur :");
        Click(dialog, "btCancel");
    }));
    SelectOnly(*map_->GrLabels[0]);
    EXPECT_TRUE(OpenProperties("GrLabelCfgForm", [](QWidget& dialog) {
        EXPECT_EQ(dialog.findChild<QCheckBox*>("cbBrush")->text(), "Fond");
        Click(dialog, "btCancel");
    }));
    Strings() = saved;
}

// The node commands of the Object menu act on the first selected line.
TEST_F(ObjectDialogs, NodeCommandsEditTheSelectedLine)
{
    const int lines = map_->Lines.Count();
    TPolyLine* line = map_->Lines[0];
    ASSERT_EQ(line->Nodes.size(), 2u);
    SelectOnly(*line);
    auto trigger = [&](const char* name) { form_->findChild<QAction*>(name)->trigger(); };
    trigger("actSelectLineNode");
    EXPECT_EQ(line->ActiveNode, 0);
    trigger("actAddNode"); // the middle of the first segment
    ASSERT_EQ(line->Nodes.size(), 3u);
    EXPECT_EQ(line->ActiveNode, 1);
    trigger("actDeleteNode");
    trigger("actSelectLineNode");
    trigger("actDeleteNode"); // two nodes left: the line goes
    EXPECT_EQ(map_->Lines.Count(), lines - 1);
    const QString saved = SavedMap();
    EXPECT_FALSE(saved.contains(QString("[Line%1]").arg(lines - 1)));
    EXPECT_TRUE(saved.contains(QString("[Line%1]").arg(lines - 2)));
}

// The Object menu follows edit mode and the selection: the node commands
// want exactly one selected line, the device type exactly one device; their
// keys refuse what the menu would not offer.
TEST_F(ObjectDialogs, ObjectMenuFollowsEditModeAndTheSelection)
{
    ASSERT_GE(map_->Lines.Count(), 2);
    ASSERT_GE(map_->Devices.Count(), 2);
    QMenu* menu = form_->menuBar()->findChild<QMenu*>("menuObject");
    ASSERT_NE(menu, nullptr);
    auto enabled = [&](const char* name) { return form_->findChild<QAction*>(name)->isEnabled(); };
    struct Case {
        const char* what;
        bool edit;
        int lines, devices;
        bool node, type, color;
    };
    const Case cases[] = {
        {"one line", true, 1, 0, true, false, true},
        {"two lines", true, 2, 0, false, false, true},
        {"one line, view mode", false, 1, 0, false, false, false},
        {"one device", true, 0, 1, false, true, false},
        {"two devices", true, 0, 2, false, false, false},
        {"one device, view mode", false, 0, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map_->EditMode = c.edit;
        SelectOnly(*map_->Lines[0]);
        map_->Lines[0]->SetSelected(false);
        for (int i = 0; i < c.lines; ++i)
            map_->Lines[i]->SetSelected(true);
        for (int i = 0; i < c.devices; ++i)
            map_->Devices[i]->SetSelected(true);
        Q_EMIT menu->aboutToShow();
        EXPECT_EQ(enabled("actSelectLineNode"), c.node);
        EXPECT_EQ(enabled("actAddNode"), c.node);
        EXPECT_FALSE(enabled("actDeleteNode")); // no node picked yet
        EXPECT_EQ(enabled("actCfgDeviceType"), c.type);
        EXPECT_EQ(enabled("actChangeLineColor"), c.color);
        EXPECT_TRUE(enabled("actProperties"));
        Q_EMIT menu->aboutToHide();
    }

    // Two selected lines: the key of Add Node changes neither.
    map_->EditMode = true;
    SelectOnly(*map_->Lines[0]);
    map_->Lines[1]->SetSelected(true);
    const size_t first = map_->Lines[0]->Nodes.size(), second = map_->Lines[1]->Nodes.size();
    form_->findChild<QAction*>("actAddNode")->trigger();
    form_->findChild<QAction*>("actSelectLineNode")->trigger();
    EXPECT_EQ(map_->Lines[0]->Nodes.size(), first);
    EXPECT_EQ(map_->Lines[1]->Nodes.size(), second);
    EXPECT_EQ(map_->Lines[0]->ActiveNode, -1);
}

// "Configure Device Type..." edits the selected device's type; its devices
// on the map follow at once.
TEST_F(ObjectDialogs, DeviceTypeOfTheSelectedDeviceIsConfigured)
{
    TDevice& router = *map_->Devices[0];
    ASSERT_NE(router.DeviceType, nullptr);
    const int width = router.Width;
    SelectOnly(router);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] {
            dialog = QApplication::activeModalWidget();
            return dialog && dialog->objectName() == "CfgGroupForm";
        }, 5000));
        seen = true;
        dialog->findChild<QLineEdit*>("edMainImage")->setText("Images\\Off\\Missing.gif");
        dialog->findChild<QLineEdit*>("edPingImage")->setText("Images\\On\\Missing.gif");
        dialog->findChild<QLineEdit*>("edName")->setText("Edge router");
        Click(*dialog, "btOK");
    });
    form_->findChild<QAction*>("actCfgDeviceType")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(router.DeviceType->Name, "Edge router");
    // Without its pictures the device is re-measured as a 20 x 20 box.
    EXPECT_NE(width, 20);
    EXPECT_EQ(router.Width, 20);
}

// The device dialog opens on the page it was closed on.
TEST_F(ObjectDialogs, DeviceDialogRemembersItsPage)
{
    SelectOnly(*map_->Devices[0]);
    int opened = -1;
    auto pages = [](QWidget& dialog) { return dialog.findChild<QTabWidget*>("pcPages"); };
    ASSERT_TRUE(OpenProperties("DeviceCfgDialog", [&](QWidget& dialog) {
        opened = pages(dialog)->currentIndex();
        pages(dialog)->setCurrentIndex(1);
        Click(dialog, "btCancel");
    }));
    EXPECT_EQ(opened, 0); // the first opening: "Description"
    ASSERT_TRUE(OpenProperties("DeviceCfgDialog", [&](QWidget& dialog) {
        opened = pages(dialog)->currentIndex();
        Click(dialog, "btCancel");
    }));
    EXPECT_EQ(opened, 1);
}

// "Configure type" in the device dialog edits the chosen type; the rows
// follow its new polling mode at once.
TEST_F(ObjectDialogs, DeviceDialogConfiguresItsTypeAndFollowsIt)
{
    TDevice& router = *map_->Devices[0];
    SelectOnly(router);
    bool typeSeen = false;
    ASSERT_TRUE(OpenProperties("DeviceCfgDialog", [&](QWidget& dialog) {
        dialog.findChild<QTabWidget*>("pcPages")->setCurrentIndex(1);
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("edAddress")->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.findChild<QPushButton*>("btBind")->isVisibleTo(&dialog));
        QTimer::singleShot(0, [&] {
            QWidget* type = nullptr;
            ASSERT_TRUE(test::WaitUntil([&] {
                type = QApplication::activeModalWidget();
                return type && type->objectName() == "CfgGroupForm";
            }, 5000));
            typeSeen = true;
            type->findChild<QRadioButton*>("rbBind")->setChecked(true);
            Click(*type, "btOK");
        });
        Click(dialog, "btCfgType");
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("edAddress")->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.findChild<QPushButton*>("btBind")->isVisibleTo(&dialog));
        Click(dialog, "btCancel");
    }));
    EXPECT_TRUE(typeSeen);
    EXPECT_TRUE(router.IsBindType()); // the type changed, the device follows
}

} // namespace
