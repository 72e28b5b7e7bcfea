// Hints of the demo map's objects in the real main window.

#include "tests/shell/window/editwindowfixture.h"

#include "mapview/hintballoon.h"
#include "mapview/hintcontroller.h"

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

} // namespace
