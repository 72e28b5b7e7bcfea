// The map wizard through the real main window on loopback addresses: the
// reverse lookups are real (127.0.0.1 is "localhost" in the hosts file).

#include "tests/shell/window/editwindowfixture.h"

#include "core/config.h"
#include "core/strholder.h"
#include "core/ui/languagefiles.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "map/undo.h"
#include "shell/window/windowstart.h"
#include "shell/window/wizardform.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace corvix;
using test::ProcessEventsFor;
using test::WaitUntil;

namespace {

class MapWizard : public test::EditWindow {
protected:
    // "&Wizard..." as the user finds it: the File menu.
    QAction* WizardCommand() const
    {
        auto* file = form_->menuBar()->findChild<QMenu*>(QStringLiteral("menuFile"));
        for (QAction* a : file ? file->actions() : QList<QAction*>{})
            if (a->objectName() == QLatin1String("actWizard"))
                return a;
        return nullptr;
    }
    // Runs the wizard; drive gets the open dialog.
    void Run(const std::function<void(TWizardForm&)>& drive)
    {
        QAction* wizard = WizardCommand();
        ASSERT_NE(wizard, nullptr);
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TWizardForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            driven = true;
            drive(*dialog);
            if (QApplication::activeModalWidget() == dialog)
                dialog->reject(); // a failed step must not leave the test hanging
        });
        wizard->trigger();
        EXPECT_TRUE(driven);
    }
    // 127.0.0.1 found, ticked and added with the choice of the last page
    // ticked ("rbUseIP", "rbNewMap"...).
    void AddLoopback(const char* choice)
    {
        Run([&](TWizardForm& f) {
            Part<QLineEdit>(f, "edRange")->setText(QStringLiteral("127.0.0.1"));
            QTest::mouseClick(Button(f, "btNext"), Qt::LeftButton);
            ASSERT_TRUE(WaitUntil([&] { return !f.IsInquiring(); }, 20000));
            ASSERT_EQ(f.List()->topLevelItemCount(), 1);
            f.List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
            QTest::mouseClick(Button(f, "btNext"), Qt::LeftButton);
            Part<QRadioButton>(f, choice)->setChecked(true);
            QTest::mouseClick(Button(f, "btNext"), Qt::LeftButton);
        });
    }
    static QPushButton* Button(TWizardForm& f, const char* name)
    {
        return f.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    template <typename W>
    static W* Part(TWizardForm& f, const char* name)
    {
        return f.findChild<W*>(QString::fromLatin1(name));
    }
};

TEST_F(MapWizard, LoopbackRangeBecomesANewMapOfNamedDevices)
{
    TMap* demo = CurrentMap();
    Run([&](TWizardForm& f) {
        Part<QLineEdit>(f, "edRange")->setText(QStringLiteral("127.0.0.1-5"));
        Part<QCheckBox>(f, "cbTimeOut")->setChecked(true);
        Part<QSpinBox>(f, "seTimeOut")->setValue(1000);
        QTest::mouseClick(Button(f, "btNext"), Qt::LeftButton);
        ASSERT_EQ(f.Page(), 1);
        EXPECT_EQ(Part<QProgressBar>(f, "pbProgress")->maximum(), 5);
        EXPECT_FALSE(Button(f, "btNext")->isEnabled()); // until the walk ends
        ASSERT_TRUE(WaitUntil([&] { return !f.IsInquiring(); }, 20000));
        EXPECT_EQ(Part<QProgressBar>(f, "pbProgress")->value(), 5);
        EXPECT_TRUE(Part<QLabel>(f, "lbStatus")->text().startsWith(QStringLiteral("The inquiry is completed.")));
        QTreeWidget* list = f.List();
        ASSERT_GE(list->topLevelItemCount(), 1);
        QTreeWidgetItem* local = list->topLevelItem(0);
        EXPECT_EQ(local->text(0), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(local->text(1), QStringLiteral("localhost"));
        // The demo map already has a device at 127.0.0.1: offered unticked.
        EXPECT_EQ(local->checkState(0), Qt::Unchecked);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setCheckState(0, i == 0 ? Qt::Checked : Qt::Unchecked);
        ASSERT_TRUE(Button(f, "btNext")->isEnabled());
        QTest::mouseClick(Button(f, "btNext"), Qt::LeftButton);
        ASSERT_EQ(f.Page(), 2);
        EXPECT_EQ(Part<QComboBox>(f, "cbType")->currentText(), QStringLiteral("WorkStation"));
        EXPECT_TRUE(Part<QRadioButton>(f, "rbUseDNS")->isChecked());
        EXPECT_TRUE(Part<QRadioButton>(f, "rbCurrentMap")->isChecked());
        Part<QRadioButton>(f, "rbNewMap")->setChecked(true);
        QTest::mouseClick(Button(f, "btNext"), Qt::LeftButton);
    });
    EXPECT_EQ(Config().Wizard.WizardRange, QStringLiteral("127.0.0.1-5"));
    EXPECT_TRUE(Config().Wizard.WizardUseTimeOut);

    TMap* map = CurrentMap();
    ASSERT_NE(map, demo);
    ASSERT_EQ(map->Devices.Count(), 1);
    const TDevice& d = *map->Devices[0];
    EXPECT_EQ(d.Name, QStringLiteral("localhost"));
    EXPECT_EQ(d.Address, QStringLiteral("localhost")); // "Use DNS-name"
    EXPECT_EQ(d.GroupId, DeviceTypes().FindByName(QStringLiteral("WorkStation"))->Id);
    EXPECT_EQ(d.HintText, QStringLiteral("<b>localhost</b>\n\nlocalhost"));
    EXPECT_TRUE(d.Selected);
    EXPECT_EQ(d.FullTop(), 10);
    EXPECT_TRUE(CanUndo(*map));
    auto saved = Saved();
    ASSERT_EQ(saved->Devices.Count(), 1);
    EXPECT_EQ(saved->Devices[0]->Name, QStringLiteral("localhost"));
    EXPECT_EQ(saved->Devices[0]->Address, QStringLiteral("localhost"));
}

TEST_F(MapWizard, CurrentMapGetsTheAddressesInRows)
{
    TMap* demo = CurrentMap();
    const int before = demo->Devices.Count();
    AddLoopback("rbUseIP");
    ASSERT_EQ(CurrentMap(), demo);
    ASSERT_EQ(demo->Devices.Count(), before + 1);
    const TDevice& d = *demo->Devices[before];
    EXPECT_EQ(d.Name, QStringLiteral("localhost"));
    EXPECT_EQ(d.Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(d.FullLeft(), 10); // the first cell
    EXPECT_EQ(d.FullTop(), 10);
    for (const auto& other : demo->Devices)
        EXPECT_EQ(other->Selected, other.get() == &d);
    EXPECT_TRUE(NeedSave(*demo));
    ASSERT_TRUE(Undo(*demo));
    EXPECT_EQ(demo->Devices.Count(), before);
    ASSERT_TRUE(Redo(*demo));
    auto saved = Saved();
    ASSERT_EQ(saved->Devices.Count(), before + 1);
    EXPECT_EQ(saved->Devices[before]->Address, QStringLiteral("127.0.0.1"));
}

// A new map is wanted but the user keeps the unsaved changes of the shown
// one: nothing is added anywhere.
TEST_F(MapWizard, RefusedNewMapAddsNothing)
{
    TMap* demo = CurrentMap();
    Device(0)->SetPosition(300, 300);
    OnChanged(*demo);
    ASSERT_TRUE(NeedSave(*demo));
    const int before = demo->Devices.Count();
    questions_.Answer(Answer::Cancel);
    AddLoopback("rbNewMap");
    EXPECT_EQ(questions_.Questions.size(), 1);
    EXPECT_EQ(CurrentMap(), demo);
    EXPECT_EQ(demo->Devices.Count(), before);
}

TEST_F(MapWizard, BadRangeIsRefusedBeforeAnyLookup)
{
    Run([&](TWizardForm& f) {
        Part<QLineEdit>(f, "edRange")->setText(QStringLiteral("127.0.0.x"));
        QTest::mouseClick(Button(f, "btNext"), Qt::LeftButton);
        EXPECT_EQ(f.Page(), 0);
        EXPECT_FALSE(f.IsInquiring());
        QTest::mouseClick(Button(f, "btCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(questions_.Messages, QStringList{QStringLiteral("Incorrect range format")});
}

// Cancel ends a long walk at once; its late results reach neither the freed
// dialog nor the map.
TEST_F(MapWizard, CancelStopsALongWalkAtOnce)
{
    const int before = CurrentMap()->Devices.Count();
    Run([&](TWizardForm& f) {
        Part<QLineEdit>(f, "edRange")->setText(QStringLiteral("127.0-255.0-255.1-255"));
        QTest::mouseClick(Button(f, "btNext"), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return Part<QProgressBar>(f, "pbProgress")->value() > 0; }));
        ASSERT_TRUE(f.IsInquiring());
        QTest::mouseClick(Button(f, "btCancel"), Qt::LeftButton);
        EXPECT_FALSE(f.IsInquiring());
        EXPECT_FALSE(f.isVisible());
    });
    ProcessEventsFor(300);
    EXPECT_EQ(CurrentMap()->Devices.Count(), before);
    EXPECT_EQ(Config().Wizard.WizardRange, QStringLiteral("127.0-255.0-255.1-255")); // kept on Cancel too
}

TEST_F(MapWizard, TakesPartInLanguages)
{
    InstallWindowLanguage(); // as the program does at start
    const QStringList lines = GetCurrentLngList();
    const qsizetype part = lines.indexOf(QStringLiteral("# WizardForm"));
    ASSERT_GT(part, lines.indexOf(QStringLiteral("# ScanForm")));
    EXPECT_TRUE(lines.contains(QStringLiteral("WizardForm.btNext.Caption").leftJustified(50) + QStringLiteral(" = &Next")));

    test::WriteHomeFile(QStringLiteral("Languages/Probe.lng"), "WizardForm.btNext.Caption = &Weiter\r\n");
    ASSERT_TRUE(SetLanguage(QStringLiteral("Probe")));
    QString caption;
    Run([&](TWizardForm& f) {
        caption = Button(f, "btNext")->text();
        QTest::mouseClick(Button(f, "btCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(caption, QStringLiteral("&Weiter"));
    Strings().Add(QStringLiteral("WizardForm.btNext.Caption"), QString());
    Strings().Init();
    Config().Language.clear();
}

} // namespace
