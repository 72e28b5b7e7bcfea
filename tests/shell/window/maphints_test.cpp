// Hints of the demo map's objects in the real main window.

#include "tests/shell/window/editwindowfixture.h"

#include "mapview/hintballoon.h"
#include "mapview/hintcontroller.h"

#include "core/config.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>

using namespace corvix;

namespace {

using MapHints = test::EditWindow;

TEST_F(MapHints, RestingOnADeviceShowsItsBalloon)
{
    const TDevice* sw = Device(1); // the demo's switch, with a hint text of its own
    ASSERT_NE(sw, nullptr);
    QWidget* canvas = form_->MapView()->Canvas();
    THintController* hints = form_->MapView()->Hints();
    QTest::mouseMove(canvas, QPoint(sw->Left + sw->Width / 2, sw->Top + sw->Height / 2));
    ASSERT_TRUE(test::WaitUntil([&] { return hints->Balloon() && hints->Balloon()->isVisible(); }, 5000));
    EXPECT_EQ(hints->Balloon()->Data().Text, sw->HintText);
    EXPECT_TRUE(sw->HintText.startsWith(QStringLiteral("Bound to the two office PCs")));

    // Off the device onto the bare map: the balloon goes.
    QTest::mouseMove(canvas, QPoint(5, 5));
    EXPECT_FALSE(hints->Balloon()->isVisible());
}

TEST_F(MapHints, CtrlHSwitchesEveryHintOffAndOn)
{
    const TDevice* sw = Device(1);
    QWidget* canvas = form_->MapView()->Canvas();
    THintController* hints = form_->MapView()->Hints();
    QAction* showHints = Command("actShowHints");
    ASSERT_NE(showHints, nullptr);
    EXPECT_TRUE(showHints->isChecked());
    auto* view = form_->menuBar()->findChild<QMenu*>(QStringLiteral("menuView"));
    EXPECT_TRUE(view->actions().contains(showHints));

    // Ctrl+H in the window: a resting mouse shows nothing, and no widget
    // gets its tool tip event.
    QApplication::setActiveWindow(form_.get());
    QTest::keyClick(form_.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(showHints->isChecked());
    QTest::mouseMove(canvas, QPoint(sw->Left + sw->Width / 2, sw->Top + sw->Height / 2));
    test::ProcessEventsFor(Config().HintPause + 300);
    EXPECT_TRUE(hints->Shown().isEmpty());
    EXPECT_FALSE(hints->Balloon() && hints->Balloon()->isVisible());
    struct ToolTipSeen : QWidget {
        bool seen = false;
        bool event(QEvent* e) override
        {
            seen = seen || e->type() == QEvent::ToolTip;
            return QWidget::event(e);
        }
    } widget;
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&widget, &tip);
    EXPECT_FALSE(widget.seen);

    // Again: hints come back.
    QTest::keyClick(form_.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(showHints->isChecked());
    QApplication::sendEvent(&widget, &tip);
    EXPECT_TRUE(widget.seen);
    QTest::mouseMove(canvas, QPoint(5, 5));
    QTest::mouseMove(canvas, QPoint(sw->Left + sw->Width / 2, sw->Top + sw->Height / 2));
    EXPECT_TRUE(test::WaitUntil([&] { return hints->Balloon() && hints->Balloon()->isVisible(); }, 5000));
}

} // namespace
