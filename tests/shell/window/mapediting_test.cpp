// Drawing on the map with the mouse and keyboard through the real main window.

#include "tests/shell/window/editwindowfixture.h"
#include "tests/shell/window/programhome.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "core/config.h"
#include "core/errorlist.h"
#include "map/devicetypes.h"
#include "map/linkedmaps.h"
#include "map/maps.h"
#include "map/undo.h"
#include "mapview/mapview.h"
#include "shell/appcore.h"
#include "shell/window/editcommands.h"
#include "shell/window/mainform.h"
#include "shell/window/passwordform.h"
#include "shell/lockpassword.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace corvix;

namespace {

class MapEditing : public test::MainWindowTest {
protected:
    // Presses OK in the next modal dialog once it is shown.
    static void AcceptDialogSoon(bool ok = true, int tries = 200)
    {
        QTimer::singleShot(0, [ok, tries] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                ok ? dialog->accept() : dialog->reject();
            else if (tries > 0)
                AcceptDialogSoon(ok, tries - 1);
        });
    }

    // A right click on the free map area, then an item of its Add Device
    // menu; the new device's dialog is confirmed.
    void AddDeviceAt(QPoint at, const QString& typeName, bool ok = true)
    {
        QTest::mouseClick(Canvas(), Qt::RightButton, {}, at);
        QMenu* popup = edit_->LastPopup();
        ASSERT_EQ(popup, edit_->Popup(TEditPopup::Map));
        auto* addDevice = form_->findChild<QMenu*>(QStringLiteral("menuAddDevice"));
        ASSERT_NE(addDevice, nullptr);
        Q_EMIT addDevice->aboutToShow();
        QAction* item = nullptr;
        for (QAction* a : addDevice->actions())
            if (a->text() == typeName)
                item = a;
        ASSERT_NE(item, nullptr) << typeName.toStdString();
        AcceptDialogSoon(ok);
        item->trigger();
        popup->hide();
    }

    static TDevice* ByName(TMap& map, const QString& name)
    {
        for (const auto& d : map.Devices)
            if (d->Name.startsWith(name))
                return d.get();
        return nullptr;
    }
    static bool Bound(const TDevice& hub, const TDevice* d)
    {
        return std::find(hub.BoundDevices.begin(), hub.BoundDevices.end(), d) != hub.BoundDevices.end();
    }
};

TEST_F(MapEditing, DrawTwoDevicesAndALineSaveAndReopen)
{
    form_->NewProject();
    TMap* map = CurrentMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->EditMode);

    AddDeviceAt(QPoint(60, 80), QStringLiteral("Router"));
    AddDeviceAt(QPoint(300, 200), QStringLiteral("Switch"));
    ASSERT_EQ(map->Devices.Count(), 2);
    TDevice* router = map->Devices.Get(0);
    TDevice* hub = map->Devices.Get(1);
    EXPECT_EQ(QPoint(router->Left, router->Top), QPoint(60, 80));
    EXPECT_EQ(hub->Name, QStringLiteral("Switch")); // a bind type is named after its type
    EXPECT_EQ(router->Name, QStringLiteral("%Address"));

    // Drag the router 40 pixels right with the mouse.
    const QPoint from = Centre(*router);
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Canvas(), from + QPoint(20, 0));
    QTest::mouseMove(Canvas(), from + QPoint(40, 0));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, from + QPoint(40, 0));
    EXPECT_EQ(router->Left, 100);

    // Esc cancels a line being drawn (and does not minimise the window).
    Key(Qt::Key_F3);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(400, 400));
    ASSERT_EQ(map->Lines.Count(), 1);
    Key(Qt::Key_Escape);
    EXPECT_EQ(map->Lines.Count(), 0);
    EXPECT_FALSE(form_->Minimized());

    // F3, two clicks, a right click: a line between the two devices.
    Key(Qt::Key_F3);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Centre(*router));
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Centre(*hub));
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, Centre(*hub) + QPoint(30, 30));
    ASSERT_EQ(map->Lines.Count(), 1);
    const TPolyLine* line = map->Lines.Get(0);
    ASSERT_EQ(line->Nodes.size(), 2u);
    EXPECT_EQ(QPoint(line->Nodes[1].X, line->Nodes[1].Y), Centre(*hub));
    // The new line is selected: Tab on the map steps through its nodes.
    ASSERT_TRUE(line->Selected);
    QTest::keyClick(form_->MapView(), Qt::Key_Tab);
    QTest::keyClick(form_->MapView(), Qt::Key_Tab);
    EXPECT_EQ(line->ActiveNode, 1);
    QTest::keyClick(form_->MapView(), Qt::Key_Tab);
    EXPECT_EQ(line->ActiveNode, 0);

    const QString file = test::Home() + QStringLiteral("Maps/Drawn.map");
    ASSERT_TRUE(form_->SaveAsFile(file));
    form_->CloseMap();
    form_->Load(file, true);
    TMap* reopened = CurrentMap();
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->Devices.Count(), 2);
    ASSERT_EQ(reopened->Lines.Count(), 1);
    const TDevice* r = reopened->Devices.Get(0);
    EXPECT_EQ(QPoint(r->Left, r->Top), QPoint(100, 80));
    EXPECT_EQ(r->DeviceType ? r->DeviceType->Name : QString(), QStringLiteral("Router"));
    const TPolyLine* l = reopened->Lines.Get(0);
    ASSERT_EQ(l->Nodes.size(), 2u);
    EXPECT_EQ(QPoint(l->Nodes[0].X, l->Nodes[0].Y), Centre(*r));
    EXPECT_EQ(QPoint(l->Nodes[1].X, l->Nodes[1].Y), Centre(*reopened->Devices.Get(1)));
}

TEST_F(MapEditing, UndoRedoAndDeleteKeysThroughTheWindow)
{
    form_->NewProject();
    TMap* map = CurrentMap();
    // Cancel in the new device's dialog takes the device away again.
    AddDeviceAt(QPoint(60, 80), QStringLiteral("Router"), false);
    EXPECT_EQ(map->Devices.Count(), 0);
    EXPECT_FALSE(NeedSave(*map));

    AddDeviceAt(QPoint(60, 80), QStringLiteral("Router"));
    ASSERT_EQ(map->Devices.Count(), 1);
    EXPECT_TRUE(edit_->actUndo->isEnabled());

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CurrentMap()->Devices.Count(), 0);
    EXPECT_TRUE(edit_->actRedo->isEnabled());
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(CurrentMap()->Devices.Count(), 1);

    TDevice* device = CurrentMap()->Devices.Get(0);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Centre(*device));
    EXPECT_TRUE(device->Selected);
    test::ScriptedQuestions questions;
    questions.Answer(true);
    Key(Qt::Key_Delete);
    EXPECT_EQ(questions.Questions, QStringList{QStringLiteral("Delete selected devices?")});
    EXPECT_EQ(CurrentMap()->Devices.Count(), 0);
}

TEST_F(MapEditing, DeviceMenuCopiesTheAddressOfTheDeviceUnderThePointer)
{
    TMap* demo = CurrentMap();
    TDevice* laptop = ByName(*demo, QStringLiteral("Laptop"));
    ASSERT_NE(laptop, nullptr);
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, Centre(*laptop));
    QMenu* popup = edit_->LastPopup();
    ASSERT_EQ(popup, edit_->Popup(TEditPopup::Device));
    EXPECT_EQ(popup->defaultAction(), edit_->actConfigDevice);
    ASSERT_TRUE(edit_->actCopyDeviceAddress->isEnabled());
    edit_->actCopyDeviceAddress->trigger();
    popup->hide();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), laptop->Address);
}

TEST_F(MapEditing, CopyAndPasteBetweenMapsWithTheKeys)
{
    TMap* demo = CurrentMap();
    ASSERT_NE(demo, nullptr);
    TDevice* device = demo->Devices.FindById(8);
    ASSERT_NE(device, nullptr);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Centre(*device));
    ASSERT_TRUE(device->Selected);
    Key(Qt::Key_C, Qt::ControlModifier);
    const QPoint at(device->Left, device->Top);
    const QString name = device->Name;

    form_->NewProject();
    TMap* other = CurrentMap();
    ASSERT_NE(other, demo);
    EXPECT_TRUE(edit_->actPaste->isEnabled());
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(other->Devices.Count(), 1);
    const TDevice* pasted = other->Devices.Get(0);
    EXPECT_EQ(pasted->Name, name);
    EXPECT_EQ(QPoint(pasted->Left, pasted->Top), at + QPoint(10, 10));
    EXPECT_TRUE(pasted->Selected);
    EXPECT_TRUE(edit_->actUndo->isEnabled());

    // Cut takes the pasted device away again without a question.
    test::ScriptedQuestions questions;
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(other->Devices.Count(), 0);
    EXPECT_TRUE(questions.Questions.isEmpty());
}

TEST_F(MapEditing, ZoomIsAViewSettingAndTheMouseWorksInMapCoordinates)
{
    TMap* demo = CurrentMap();
    TMapView* view = form_->MapView();
    TDevice* device = demo->Devices.FindById(8);
    ASSERT_NE(device, nullptr);
    const QPoint at(device->Left, device->Top);

    // Ctrl+wheel zooms about the pointer: one notch is 1.25.
    QWheelEvent wheel(QPointF(100, 100), Canvas()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Canvas(), &wheel);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.25);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.0);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 0.9);

    view->SetZoom(2.0);
    view->SetScrollPosition(QPoint(0, 0));
    EXPECT_GE(Canvas()->width(), 2 * device->FullRight());
    const QPoint pixel = view->ToCanvas(Centre(*device));
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, pixel);
    QTest::mouseMove(Canvas(), pixel + QPoint(20, 0));
    QTest::mouseMove(Canvas(), pixel + QPoint(40, 0));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, pixel + QPoint(40, 0));
    EXPECT_TRUE(device->Selected);
    EXPECT_EQ(QPoint(device->Left, device->Top), at + QPoint(20, 0)); // 40 pixels at 200 %

    // Wheel scrolling: a horizontal wheel sideways, a touchpad both ways.
    view->SetScrollPosition(QPoint(0, 0));
    QWheelEvent sideways(QPointF(50, 50), Canvas()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(-120, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Canvas(), &sideways);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 40);
    QWheelEvent touchpad(QPointF(50, 50), Canvas()->mapToGlobal(QPointF(50, 50)), QPoint(-10, -30), QPoint(-10, -30),
                         Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(Canvas(), &touchpad);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 50);
    EXPECT_EQ(view->verticalScrollBar()->value(), 30);
    QWheelEvent down(QPointF(50, 50), Canvas()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Canvas(), &down);
    EXPECT_EQ(view->verticalScrollBar()->value(), 70);
}

TEST_F(MapEditing, AltClickBindsOnlyPastTheLockAndDeleteUnbinds)
{
    TMap* demo = CurrentMap();
    TDevice* hub = ByName(*demo, QStringLiteral("Switch"));
    TDevice* laptop = ByName(*demo, QStringLiteral("Laptop"));
    TDevice* pc = ByName(*demo, QStringLiteral("Office PC 1"));
    ASSERT_TRUE(hub && laptop && pc);
    ASSERT_TRUE(hub->IsBindType());
    ASSERT_TRUE(Bound(*hub, pc));
    ASSERT_FALSE(Bound(*hub, laptop));

    // Changes locked: the Alt-click asks for the password; Cancel changes nothing.
    Config().Lock.Locked = true;
    Config().Lock.LockMode = TLockSettings::ForbidChanges;
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Centre(*hub));
    AcceptDialogSoon(false);
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::AltModifier, Centre(*laptop));
    EXPECT_FALSE(Bound(*hub, laptop));
    EXPECT_FALSE(NeedSave(*demo));

    Config().Lock.Locked = false;
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::AltModifier, Centre(*laptop));
    EXPECT_TRUE(Bound(*hub, laptop));
    EXPECT_TRUE(hub->Selected); // the bind device stays selected
    EXPECT_TRUE(NeedSave(*demo));

    // Deleting a bound device takes it out of the binding list.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Centre(*pc));
    test::ScriptedQuestions questions;
    questions.Answer(true);
    Key(Qt::Key_Delete);
    EXPECT_EQ(demo->Devices.IndexOf(pc), -1);
    EXPECT_FALSE(Bound(*hub, pc));
    for (const auto& line : demo->Lines)
        for (const TNode& node : line->Nodes)
            EXPECT_NE(node.AttachedDevice, pc);
}

TEST_F(MapEditing, PageDownWithOnlyAHorizontalBarScrollsSideways)
{
    TMapView* view = form_->MapView();
    form_->resize(500, 1100);
    view->RepaintDeviceWindow();
    ASSERT_TRUE(test::WaitUntil([&] {
        return view->horizontalScrollBar()->isVisible() && !view->verticalScrollBar()->isVisible();
    }, 2000));
    view->SetScrollPosition(QPoint(0, 0));
    const int step = view->VisibleMapRect().width() / 20;
    QTest::keyClick(view, Qt::Key_PageDown);
    // 19 steps on a 10 ms timer: the window stays responsive meanwhile.
    EXPECT_LT(view->horizontalScrollBar()->value(), 19 * step);
    ASSERT_TRUE(test::WaitUntil([&] {
        return view->horizontalScrollBar()->value() >= std::min(19 * step, view->horizontalScrollBar()->maximum());
    }, 3000));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

TEST_F(MapEditing, ShiftF4SwitchesEditModeAndViewModeRefusesChanges)
{
    TMap* map = CurrentMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->EditMode);
    Key(Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_FALSE(map->EditMode);
    EXPECT_FALSE(edit_->actViewEditMode->isChecked());
    EXPECT_EQ(edit_->actViewEditMode->text(), QStringLiteral("Switch to Edit Mode"));
    EXPECT_FALSE(edit_->actDelete->isEnabled());

    // View mode: no drag, the reduced menu.
    TDevice* device = map->Devices.Get(0);
    const QPoint at(device->Left, device->Top);
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, Centre(*device));
    QTest::mouseMove(Canvas(), Centre(*device) + QPoint(30, 0));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, Centre(*device) + QPoint(30, 0));
    EXPECT_EQ(QPoint(device->Left, device->Top), at);
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(edit_->LastPopup(), edit_->Popup(TEditPopup::ViewMap));
    edit_->LastPopup()->hide();

    Key(Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_TRUE(map->EditMode);
}

TEST_F(MapEditing, DoubleClickOnTheLinkedDemoDeviceOpensItsMapAndBackspaceReturns)
{
    TMap* demo = CurrentMap();
    ASSERT_NE(demo, nullptr);
    TDevice* linked = demo->Devices.FindById(8);
    ASSERT_NE(linked, nullptr);
    ASSERT_TRUE(linked->OpensMap());
    QTest::mouseDClick(Canvas(), Qt::LeftButton, {}, Centre(*linked));
    ASSERT_NE(CurrentMap(), demo);
    EXPECT_TRUE(CurrentMap()->FileName.endsWith(QStringLiteral("Demo Servers.map")));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(CurrentMap(), demo);
    EXPECT_FALSE(CanGoUpOneMap());
}

// Changes locked: dragging a device asks for the password once the button
// is released (never while the mouse is held).  Cancel leaves the device
// where it was; the right password ends the lock and the drop is made.
TEST_F(MapEditing, LockedDragAsksForThePasswordOnRelease)
{
    form_->NewProject();
    TMap* map = CurrentMap();
    ASSERT_NE(map, nullptr);
    AddDeviceAt(QPoint(60, 80), QStringLiteral("Router"));
    ASSERT_EQ(map->Devices.Count(), 1);
    TDevice* router = map->Devices.Get(0);
    const QPoint start(router->Left, router->Top);
    TLockSettings& lock = Config().Lock;
    lock.Locked = true;
    lock.LockMode = TLockSettings::ForbidChanges;
    lock.AutoUnlock = false;
    lock.LockPassword = PasswordDigest(QStringLiteral("open sesame"));

    int prompts = 0;
    // Answers the next password prompt with text (empty: Cancel).
    std::function<void(QString, int)> answer = [&](QString text, int tries) {
        QTimer::singleShot(0, [&, text, tries] {
            auto* prompt = qobject_cast<TPasswordForm*>(QApplication::activeModalWidget());
            if (!prompt) {
                if (tries > 0)
                    answer(text, tries - 1);
                return;
            }
            ++prompts;
            if (text.isEmpty()) {
                prompt->reject();
                return;
            }
            prompt->PasswordEdit()->setText(text);
            prompt->OkButton()->click();
        });
    };
    auto drag = [&](int dx) {
        const QPoint from = Centre(*router);
        QTest::mousePress(Canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Canvas(), from + QPoint(dx / 2, 0));
        QTest::mouseMove(Canvas(), from + QPoint(dx, 0));
        QApplication::processEvents();
        EXPECT_EQ(prompts, 0) << "no prompt while the button is held";
        EXPECT_EQ(QPoint(router->Left, router->Top), start);
        QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, from + QPoint(dx, 0));
    };

    const bool couldUndo = CanUndo(*map);
    answer(QString(), 200);
    drag(40);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(QPoint(router->Left, router->Top), start);
    EXPECT_TRUE(lock.Locked);
    EXPECT_EQ(CanUndo(*map), couldUndo);

    prompts = 0;
    answer(QStringLiteral("open sesame"), 200);
    drag(40);
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(lock.Locked);
    EXPECT_EQ(QPoint(router->Left, router->Top), start + QPoint(40, 0));
    ASSERT_TRUE(Undo(*map));
    EXPECT_EQ(QPoint(map->Devices.Get(0)->Left, map->Devices.Get(0)->Top), start);

    // Moving forbidden: the drag is refused without a prompt.
    router = map->Devices.Get(0);
    lock.Locked = true;
    lock.LockMode = TLockSettings::ForbidMoving;
    prompts = 0;
    drag(40);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(QPoint(router->Left, router->Top), start);
    lock = TLockSettings();
}

// The transform's constants come from [Lock]: a stored password made with
// them unlocks after a restart; a modulus out of range is reported and the
// default used; defaults are never written.
TEST_F(MapEditing, LockConstantsAreReadFromTheSettings)
{
    ASSERT_TRUE(SaveConfig());
    QString ini = QString::fromUtf8(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Modulus=")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Exponent=")));

    const QString password = QStringLiteral("open sesame");
    const QByteArray usual = PasswordDigest(password);
    Config().Lock.Exponent = QStringLiteral("3");
    const QByteArray digest = PasswordDigest(password);
    Config().Lock = TLockSettings();
    ASSERT_NE(digest, usual);
    test::WriteHomeFile(QStringLiteral("Corvix.ini"),
                        "[Config]\nPingPeriod=600\nPingTimeOut=1\nMinimizeOnClose=0\nShowTrayIcon=0\n"
                        "[Lock]\nLocked=1\nUnlock=0\nMode=1\nExponent=0003\n"
                        "Modulus=80000000000000000000000000000000\nPassword=" + digest.toHex() + "\n");
    StopProgram();
    ErrorList().TakeErrors();
    StartProgram();
    const QStringList errors = ErrorList().TakeErrors();
    EXPECT_EQ(errors.filter(QStringLiteral("Modulus")).size(), 1) << errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(Config().Lock.Exponent, QStringLiteral("3"));
    EXPECT_EQ(Config().Lock.Modulus, TLockSettings::DefaultModulus());
    ASSERT_TRUE(Config().Lock.IsChangesLocked());

    // Delete on a locked map: the prompt takes the password made with the
    // constants read.
    form_->NewProject();
    TMap* map = CurrentMap();
    Config().Lock.Locked = false;
    AddDeviceAt(QPoint(60, 80), QStringLiteral("Router"));
    Config().Lock.Locked = true;
    ASSERT_EQ(map->Devices.Count(), 1);
    map->Devices.Get(0)->SetSelected(true);
    QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<TPasswordForm*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        prompt->PasswordEdit()->setText(password);
        prompt->OkButton()->click();
        if (prompt->isVisible())
            prompt->reject();
    });
    AcceptDialogSoon(true, 400); // the deletion question that follows
    form_->findChild<QAction*>(QStringLiteral("actDelete"))->trigger();
    EXPECT_FALSE(Config().Lock.Locked);
    EXPECT_EQ(map->Devices.Count(), 0);
    ASSERT_TRUE(SaveConfig());
    ini = QString::fromUtf8(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Exponent=3")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Modulus=")));
    Config().Lock = TLockSettings();
}

} // namespace
