// The arrange and transform commands through the real main window.

#include "tests/shell/window/editwindowfixture.h"

#include "core/config.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "map/undo.h"
#include "mapview/mapview.h"
#include "shell/appcore.h"
#include "shell/window/editcommands.h"
#include "shell/window/groupoperationsform.h"
#include "shell/window/mainform.h"
#include "shell/window/lockform.h"
#include "shell/window/passwordform.h"
#include "shell/lockpassword.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvix;

namespace {

using ArrangeCommands = test::EditWindow;

TEST_F(ArrangeCommands, AltLeftAlignsTheSelectionSavesAndUndoes)
{
    Select({1, 3}); // Switch at 250, Office PC 2 at 180
    ASSERT_TRUE(Command("actAlignLeft")->isEnabled());
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_->MapView()->Canvas(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Device(1)->Left, 180);
    EXPECT_EQ(Device(0)->Left, 60); // not selected
    auto saved = Saved();
    EXPECT_EQ(saved->Devices.FindById(1)->Left, 180);
    EXPECT_EQ(saved->Devices.FindById(3)->Left, 180);

    // Undoable: the next alignment is taken back.
    QTest::keyClick(form_->MapView()->Canvas(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Device(3)->Top, 110);
    ASSERT_TRUE(Undo(*CurrentMap()));
    EXPECT_EQ(Device(3)->Top, 280);
}

TEST_F(ArrangeCommands, RotateFromTheMenuKeepsTheMapReachable)
{
    QAction* rotate = FromMenu("menuRotate", "actRotateCounterClockwise");
    ASSERT_NE(rotate, nullptr);
    ASSERT_TRUE(rotate->isEnabled());
    // A device on the top edge with a caption wider than its picture: a
    // quarter turn to the left puts the caption left of the origin.
    Device(0)->Name = QStringLiteral("A router with a long caption");
    Device(0)->Refresh();
    Device(0)->SetPosition(300, 0);
    rotate->trigger();
    auto saved = Saved();
    EXPECT_NE(saved->Devices.FindById(1)->Left, 250);
    for (const auto& d : saved->Devices) {
        d->Refresh();
        EXPECT_GE(d->FullLeft(), 0) << d->Name.toStdString();
        EXPECT_GE(d->FullTop(), 0) << d->Name.toStdString();
    }
    for (const auto& line : saved->Lines)
        for (const TNode& n : line->Nodes)
            EXPECT_TRUE(n.X >= 0 && n.Y >= 0);
}

TEST_F(ArrangeCommands, ViewModeDisablesAndTheLockRefusesGridAndCentres)
{
    Select({0, 2});
    EXPECT_TRUE(Command("actAlignTop")->isEnabled());
    CurrentMap()->EditMode = false;
    form_->MapView()->RepaintDeviceWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return !Command("actAlignTop")->isEnabled(); }));
    EXPECT_FALSE(Command("actMirror")->isEnabled());
    CurrentMap()->EditMode = true;
    form_->MapView()->RepaintDeviceWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return Command("actAlignToGrid")->isEnabled(); }));

    // Changes locked: each command asks for the password first.  Cancel
    // refuses the command; a wrong password keeps the prompt open; the right
    // one ends the lock and the command runs.
    Device(0)->SetPosition(63, 117);
    Config().Lock.Locked = true;
    Config().Lock.LockMode = TLockSettings::ForbidChanges;
    Config().Lock.AutoUnlock = false;
    Config().Lock.LockPassword = PasswordDigest(QStringLiteral("sixteen chars!!!"));
    test::ScriptedQuestions questions;
    // Answers the prompt with each text in turn (empty: Cancel).
    QStringList texts;
    int prompts = 0;
    std::function<void()> step = [&] {
        auto* prompt = qobject_cast<TPasswordForm*>(QApplication::activeModalWidget());
        if (!prompt || texts.isEmpty())
            return;
        ++prompts;
        const QString text = texts.takeFirst();
        if (text.isEmpty()) {
            prompt->reject();
            return;
        }
        prompt->PasswordEdit()->setText(text);
        prompt->OkButton()->click();
        if (prompt->isVisible())
            QTimer::singleShot(0, step);
    };
    auto answer = [&](QStringList answers) {
        texts = std::move(answers);
        prompts = 0;
        QTimer::singleShot(0, step);
    };
    auto counted = [&] { return prompts; };
    answer({QString()});
    Command("actAlignToGrid")->trigger();
    EXPECT_EQ(counted(), 1);
    EXPECT_EQ(QPoint(Device(0)->Left, Device(0)->Top), QPoint(63, 117));
    EXPECT_FALSE(CanUndo(*CurrentMap()));
    EXPECT_TRUE(Config().Lock.Locked);

    answer({QStringLiteral("wrong"), QStringLiteral("sixteen chars!!!")});
    Command("actAlignToGrid")->trigger();
    EXPECT_EQ(counted(), 2);
    EXPECT_EQ(questions.Messages, QStringList{QStringLiteral("Wrong password.")});
    EXPECT_FALSE(Config().Lock.Locked);
    EXPECT_EQ(QPoint(Device(0)->Left, Device(0)->Top), QPoint(60, 120));
    EXPECT_TRUE(CanUndo(*CurrentMap()));
}

// The transform of a 16-byte password takes two pieces: 32 bytes, 64
// hexadecimal digits in the settings file while the lock is kept.
TEST_F(ArrangeCommands, LockPasswordIsStoredAsItsDigest)
{
    const QByteArray digest = PasswordDigest(QStringLiteral("sixteen chars!!!"));
    EXPECT_EQ(digest.size(), 32);
    EXPECT_NE(digest, PasswordDigest(QStringLiteral("sixteen chars!!?")));
    EXPECT_TRUE(PasswordDigest(QString()).isEmpty());
    Config().Lock = TLockSettings{true, false, TLockSettings::ForbidChanges, digest};
    ASSERT_TRUE(SaveConfig());
    const QString ini = QString::fromUtf8(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Password=") + QString::fromLatin1(digest.toHex().toUpper())));
    EXPECT_EQ(QString::fromLatin1(digest.toHex()).size(), 64);
    Config().Lock = TLockSettings{};
}

TEST_F(ArrangeCommands, GroupOperationsArrangeAllDevicesInAGrid)
{
    bool sawFinish = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TGroupOperationsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // With the standard types the new type starts on the workstation.
        EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("cbNewType"))->currentData().toInt(), 2);
        auto* next = form->findChild<QPushButton*>(QStringLiteral("btNext"));
        auto* back = form->findChild<QPushButton*>(QStringLiteral("btBack"));
        EXPECT_FALSE(back->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton); // to the arrangement
        EXPECT_EQ(form->Page(), 1);
        QTest::mouseClick(next, Qt::LeftButton); // to the devices
        EXPECT_EQ(form->Page(), 3);
        sawFinish = next->text() == QStringLiteral("&Finish");
        EXPECT_FALSE(form->findChild<QComboBox*>(QStringLiteral("cbType"))->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(form->Page(), 1);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton); // finish: all devices
    });
    FromMenu("menuAlign", "actArrangeByLabels"); // builds the Edit menu state
    Command("actGroupOperation")->trigger();
    EXPECT_TRUE(sawFinish);

    const TMap& map = *CurrentMap();
    const TDevice* first = nullptr;
    for (const auto& d : map.Devices) {
        EXPECT_TRUE(d->Selected);
        if (!first || QString::compare(d->DisplayName, first->DisplayName) < 0)
            first = d.get();
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Top, 10); // the first cell
    for (const auto& d : map.Devices)
        EXPECT_GE(d->Left, first->Left - first->Width);
    EXPECT_TRUE(NeedSave(map));
    auto saved = Saved();
    EXPECT_EQ(saved->Devices.FindById(first->Id)->Top, 10);
}

// Change type, for the selected devices only: the first selected device's
// type is offered, and Back from the last page returns to the type page.
TEST_F(ArrangeCommands, GroupOperationsChangeTheTypeOfTheSelectedDevices)
{
    Select({2, 0}); // Office PC 1 (a workstation) and the router
    const int routerType = Device(0)->GroupId;
    const int laptopId = DeviceTypes().FindByName(QStringLiteral("Laptop"))->Id;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TGroupOperationsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        auto* next = form->findChild<QPushButton*>(QStringLiteral("btNext"));
        auto* newType = form->findChild<QComboBox*>(QStringLiteral("cbNewType"));
        EXPECT_EQ(newType->currentData().toInt(), routerType); // the first selected device in list order
        form->findChild<QRadioButton*>(QStringLiteral("rbChangeType"))->click();
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(form->Page(), 2);
        newType->setCurrentIndex(newType->findData(laptopId));
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btBack")), Qt::LeftButton);
        EXPECT_EQ(form->Page(), 2);
        QTest::mouseClick(next, Qt::LeftButton);
        form->findChild<QRadioButton*>(QStringLiteral("rbSelected"))->click();
        QTest::mouseClick(next, Qt::LeftButton);
    });
    Command("actGroupOperation")->trigger();
    EXPECT_EQ(Device(0)->GroupId, laptopId);
    EXPECT_EQ(Device(2)->GroupId, laptopId);
    ASSERT_NE(Device(2)->DeviceType, nullptr);
    EXPECT_EQ(Device(2)->DeviceType->Id, laptopId); // the type followed with the refresh
    EXPECT_NE(Device(3)->GroupId, laptopId);        // not selected
    EXPECT_EQ(Saved()->Devices.FindById(0)->GroupId, laptopId);
}

// The lock command of the Tools menu: the wizard locks (entries that differ
// are refused), the caption turns to Unlock, and the password ends the lock.
TEST_F(ArrangeCommands, LockCommandLocksWithTheWizardAndUnlocksWithThePassword)
{
    auto* tools = form_->menuBar()->findChild<QMenu*>(QStringLiteral("menuTools"));
    ASSERT_NE(tools, nullptr);
    QAction* lock = Command("actLock");
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(tools->actions().contains(lock));
    Q_EMIT tools->aboutToShow();
    EXPECT_EQ(lock->text(), QStringLiteral("&Lock..."));

    test::ScriptedQuestions questions;
    bool sawWizard = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TLockForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        sawWizard = true;
        EXPECT_FALSE(form->BackButton()->isEnabled());
        form->findChild<QRadioButton*>(QStringLiteral("rbChanges"))->setChecked(true);
        form->findChild<QCheckBox*>(QStringLiteral("cbAutoUnlock"))->setChecked(false);
        form->NextButton()->click();
        EXPECT_EQ(form->NextButton()->text(), QStringLiteral("&Finish"));
        EXPECT_TRUE(form->BackButton()->isEnabled());
        form->PasswordEdit()->setText(QStringLiteral("one"));
        form->RetypeEdit()->setText(QStringLiteral("two"));
        form->NextButton()->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->PasswordEdit()->text().isEmpty());
        form->PasswordEdit()->setText(QStringLiteral("right one"));
        form->RetypeEdit()->setText(QStringLiteral("right one"));
        form->NextButton()->click();
    });
    lock->trigger();
    ASSERT_TRUE(sawWizard);
    EXPECT_EQ(questions.Messages, QStringList{QStringLiteral("Your new password entries did not match.")});
    EXPECT_TRUE(Config().Lock.IsChangesLocked());
    EXPECT_FALSE(Config().Lock.AutoUnlock);
    EXPECT_TRUE(PasswordMatches(QStringLiteral("right one"), Config().Lock.LockPassword));
    const QString ini = QString::fromUtf8(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Locked=1")));
    Q_EMIT tools->aboutToShow();
    EXPECT_EQ(lock->text(), QStringLiteral("&Unlock..."));

    QTimer::singleShot(0, [] {
        auto* prompt = qobject_cast<TPasswordForm*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        prompt->PasswordEdit()->setText(QStringLiteral("right one"));
        prompt->OkButton()->click();
    });
    lock->trigger();
    EXPECT_FALSE(Config().Lock.Locked);
    EXPECT_EQ(lock->text(), QStringLiteral("&Lock..."));
    Config().Lock = TLockSettings{};
}

// Locked as a whole: the window comes back from its minimised state only
// after the password; Cancel keeps it down and the lock on.
TEST_F(ArrangeCommands, WholeProgramLockAsksBeforeTheWindowIsShown)
{
    form_->MinimizeMainForm();
    ASSERT_TRUE(form_->Minimized());
    Config().Lock = TLockSettings{true, false, TLockSettings::WholeApp, PasswordDigest(QStringLiteral("let me in"))};
    auto answer = [](QString text) {
        QTimer::singleShot(0, [text] {
            auto* prompt = qobject_cast<TPasswordForm*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            if (text.isEmpty()) {
                prompt->reject();
                return;
            }
            prompt->PasswordEdit()->setText(text);
            prompt->OkButton()->click();
        });
    };
    answer(QString());
    form_->ShowAppMainForm();
    EXPECT_TRUE(form_->Minimized());
    EXPECT_TRUE(Config().Lock.Locked);

    answer(QStringLiteral("let me in"));
    form_->ShowAppMainForm();
    EXPECT_FALSE(form_->Minimized());
    EXPECT_FALSE(Config().Lock.Locked);
    Config().Lock = TLockSettings{};
}

// A right click on a map object as the user makes it; the popup it opened.
static QMenu* RightClick(TTamrixMainForm& form, QPoint at)
{
    QTest::mouseClick(form.MapView()->Canvas(), Qt::RightButton, {}, at);
    return form.EditCommands()->LastPopup();
}

static QAction* Item(QMenu* menu, const char* name)
{
    Q_EMIT menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String(name) || (a->menu() && a->menu()->objectName() == QLatin1String(name)))
            return a;
        if (a->menu()) {
            Q_EMIT a->menu()->aboutToShow();
            for (QAction* sub : a->menu()->actions())
                if (sub->objectName() == QLatin1String(name))
                    return sub;
        }
    }
    return nullptr;
}

TEST_F(ArrangeCommands, PopupMenusCarryTheAlignSubmenuAndTheObjectCommands)
{
    TMap* map = CurrentMap();
    TEditCommands* edit = form_->EditCommands();
    // Two devices selected; the map popup's Align submenu lines them up.
    Select({0, 3});
    QMenu* popup = RightClick(*form_, QPoint(560, 200));
    ASSERT_EQ(popup, edit->Popup(TEditPopup::Map));
    for (const char* name : {"menuAlign", "actArrangeByLabels", "actLinkLines", "actSelectLineNode", "actAppearance"})
        EXPECT_NE(Item(popup, name), nullptr) << name;
    QAction* alignTop = Item(popup, "actAlignTop");
    ASSERT_NE(alignTop, nullptr);
    ASSERT_TRUE(alignTop->isEnabled());
    alignTop->trigger();
    popup->hide();
    EXPECT_EQ(Device(3)->Top, Device(0)->Top);
    EXPECT_TRUE(CanUndo(*map));

    // The view-mode popup: Find and Map Information.
    map->EditMode = false;
    popup = RightClick(*form_, QPoint(560, 200));
    ASSERT_EQ(popup, edit->Popup(TEditPopup::ViewMap));
    for (const char* name : {"actPing", "actFind", "actMapInfo", "actAppearance"})
        EXPECT_NE(Item(popup, name), nullptr) << name;
    popup->hide();
    map->EditMode = true;

    // The label popup: Align and Change Font.
    popup = RightClick(*form_, QPoint(30, 18));
    ASSERT_EQ(popup, edit->Popup(TEditPopup::Label));
    EXPECT_NE(Item(popup, "menuAlign"), nullptr);
    ASSERT_NE(Item(popup, "actChangeLabelFont"), nullptr);
    EXPECT_TRUE(Item(popup, "actChangeLabelFont")->isEnabled());
    popup->hide();

    // The line popup on a node of the selected line: Delete Node removes
    // the node under the pointer (no node was picked with Tab before).
    map->Objects().ClearSelected();
    TPolyLine& line = *map->Lines[1];
    line.SetSelected(true);
    ASSERT_EQ(line.ActiveNode, -1);
    const TNode node = line.Nodes[1];
    popup = RightClick(*form_, QPoint(node.X, node.Y));
    ASSERT_EQ(popup, edit->Popup(TEditPopup::Line));
    QAction* deleteNode = Item(popup, "actDeleteNode");
    ASSERT_NE(deleteNode, nullptr);
    for (const char* name : {"actAddNode", "actSelectLineNode", "actChangeLineColor"})
        EXPECT_NE(Item(popup, name), nullptr) << name;
    ASSERT_TRUE(deleteNode->isEnabled());
    deleteNode->trigger();
    popup->hide();
    ASSERT_EQ(line.Nodes.size(), 3u);
    EXPECT_TRUE(std::none_of(line.Nodes.begin(), line.Nodes.end(),
                             [&](const TNode& n) { return n.X == node.X && n.Y == node.Y; }));
}

} // namespace
