// Trace route from the main window through a routed chain of namespaces: the
// program runs inside the client namespace (the main thread enters it before
// the start; the trace's worker inherits it).

#include "tests/shell/window/programhome.h"
#include "tests/support/routerchain.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "map/device.h"
#include "map/map.h"
#include "map/maps.h"
#include "mapview/edit/editorhost.h"
#include "mapview/mapview.h"
#include "shell/appcore.h"
#include "shell/window/editcommands.h"
#include "shell/window/mainform.h"
#include "shell/window/traceroutecommand.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace corvix;

namespace {

class TraceRouteWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        if (!test::RouterChain::Available(&reason))
            GTEST_SKIP() << "trace route through routers needs namespaces: " << reason.toStdString();
        ASSERT_TRUE(chain_.Build()) << chain_.Error().toStdString();
    }
    // extraDevices: map sections added to the three devices.
    void Open(bool silentRouter2, const QByteArray& extraDevices = {})
    {
        if (silentRouter2) {
            ASSERT_TRUE(chain_.SilenceRouter2()) << chain_.Error().toStdString();
        }
        ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
        QFile::remove(test::Home() + "TraceRoute.log");
        // This computer, router1 and the target are devices; router2 is not.
        const QString map = test::WriteHomeFile("Maps/Trace.map", "[Device0]\n Name=Here\n Left=20\n Top=200\n Group=2\n ID=1\n Address=10.81.1.2\n"
                                              "[Device1]\n Name=R1\n Left=220\n Top=200\n Group=2\n ID=2\n Address=10.81.1.1\n"
                                              "[Device2]\n Name=Target\n Left=420\n Top=200\n Group=2\n ID=3\n Address=10.81.3.2\n" +
                                              extraDevices);
        test::WriteHomeFile("Corvix.ini", "[Config]\nPingPeriod=999\nPingTimeOut=1\nMinimizeOnClose=0\n"
                                          "[TraceRoute]\nUpdateTraceRoute=1\nTraceRouteUpdatePeriod=5\nLogTraceRoute=1\n"
                                          "TraceRouteLogFile=TraceRoute.log\nResolveTraceRouteHostNames=0\n");
        entered_ = std::make_unique<test::EnteredNamespace>(chain_.Client());
        ASSERT_TRUE(entered_->Entered());
        core_ = std::make_unique<TAppCore>(clock_);
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true);
        form_->Load(map, false);
        ASSERT_NE(CurrentMap(), nullptr);
        ASSERT_EQ(CurrentMap()->Devices.Count(), 3 + extraDevices.count("[Device"))
            << CurrentMap()->FileName.toStdString();
        CurrentMap()->Objects().ClearSelected();
    }
    void TearDown() override
    {
        form_.reset();
        if (core_)
            core_->Release();
        core_.reset();
        entered_.reset();
    }

    QListWidget* List() const { return form_->TraceRoute()->List(); }
    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i)
            lines << List()->item(i)->text();
        return lines;
    }
    bool Complete() const { return List()->count() > 0 && List()->item(List()->count() - 1)->text() == "Trace complete."; }
    // The command as the user finds it in the Monitoring menu.
    QAction* MonitoringCommand(const char* name) const
    {
        auto* menu = form_->findChild<QMenu*>("menuMonitoring");
        if (!menu)
            return nullptr;
        Q_EMIT menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
    QImage Painted() const
    {
        QImage image(600, 300, QImage::Format_RGB32);
        form_->MapView()->Painter().DrawOnBitmap(image, *CurrentMap(), 0, 0);
        return image;
    }
    QPoint Centre(int id) const
    {
        const TDevice* d = CurrentMap()->Devices.FindById(id);
        return {d->Left + d->Width / 2, d->Top + d->Height / 2};
    }
    int LoggedTraces() const
    {
        return QString::fromUtf8(test::ReadFile(test::Home() + "TraceRoute.log")).count("Tracing route to ");
    }

    test::RouterChain chain_;
    std::unique_ptr<test::EnteredNamespace> entered_;
    test::TestClock clock_;
    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
};

TEST_F(TraceRouteWindow, TraceDrawsArrowsLogsRepeatsAndHides)
{
    Open(false);
    QAction* trace = MonitoringCommand("actTraceRoute");
    ASSERT_NE(trace, nullptr);
    EXPECT_FALSE(trace->isEnabled()); // nothing selected
    CurrentMap()->Devices.FindById(3)->SetSelected(true);
    trace = MonitoringCommand("actTraceRoute");
    ASSERT_TRUE(trace->isEnabled());
    trace->trigger();
    ASSERT_TRUE(test::WaitUntil([&] { return Complete(); })) << Lines().join('\n').toStdString();
    EXPECT_TRUE(form_->TraceRoute()->Panel()->isVisible());
    ASSERT_EQ(List()->count(), 5) << Lines().join('\n').toStdString();
    EXPECT_EQ(List()->item(0)->text(), "Tracing route to 10.81.3.2 [10.81.3.2]");
    EXPECT_EQ(List()->item(0)->foreground().color(), QColor(0, 255, 0));
    EXPECT_TRUE(List()->item(2)->text().startsWith(" 2 ")) << List()->item(2)->text().toStdString();
    EXPECT_TRUE(List()->item(2)->text().endsWith(" ms  [10.81.2.2]       ")) << List()->item(2)->text().toStdString();
    EXPECT_EQ(List()->item(2)->foreground().color(), QColor(255, 255, 0));

    // Arrows: here -> router1 -> target (router2 is no device), none elsewhere.
    const QImage painted = Painted();
    const auto red = [&](QPoint p) { return painted.pixel(p) == qRgb(255, 0, 0); };
    EXPECT_TRUE(red((Centre(1) + Centre(2)) / 2));
    EXPECT_TRUE(red((Centre(2) + Centre(3)) / 2));
    EXPECT_FALSE(red((Centre(1) + Centre(2)) / 2 + QPoint(0, 30)));

    const QByteArray log = test::ReadFile(test::Home() + "TraceRoute.log");
    EXPECT_TRUE(log.startsWith(QByteArray(QByteArray(40, '-') + '\n'))) << log.toStdString();
    EXPECT_TRUE(log.endsWith("Trace complete.\n")) << log.toStdString();

    // The repeat: the period counts from the end of the trace.
    clock_.Advance(5000);
    ASSERT_TRUE(test::WaitUntil([&] { return LoggedTraces() == 2 && Complete(); }));
    EXPECT_EQ(List()->count(), 5); // cleared before the new trace

    // "&Hide" from the panel's popup: no arrows, no more repeats.
    auto* hide = form_->TraceRoute()->List()->findChild<QAction*>("Hide1");
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    EXPECT_FALSE(form_->TraceRoute()->Panel()->isVisible());
    EXPECT_FALSE(Painted().pixel((Centre(1) + Centre(2)) / 2) == qRgb(255, 0, 0));
    clock_.Advance(20000);
    test::ProcessEventsFor(200);
    EXPECT_EQ(LoggedTraces(), 2);
}

// The repeat timer is armed when a trace ends: a trace slowed by a silent hop
// is not started again halfway, however long it takes.
TEST_F(TraceRouteWindow, RepeatWaitsForTheTraceToEnd)
{
    Open(true);
    ASSERT_NE(form_->findChild<QMenu*>("menuMonitoring"), nullptr);
    // The device popup's command on the target.
    QMenu* popup = form_->EditCommands()->Popup(TEditPopup::Device);
    ASSERT_NE(popup, nullptr);
    QAction* item = popup->findChild<QAction*>("menuTraceRoute1");
    ASSERT_NE(item, nullptr);
    CurrentMap()->Devices.FindById(3)->SetSelected(true);
    Q_EMIT popup->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_TRUE(test::WaitUntil([&] { return List()->count() >= 2; }));
    clock_.Advance(6000); // the trace still waits on router2
    ASSERT_TRUE(test::WaitUntil([&] { return Complete(); })) << Lines().join('\n').toStdString();
    EXPECT_EQ(List()->item(2)->text(), " 2     * ms  Request timed out");
    EXPECT_EQ(LoggedTraces(), 1);
}

// A right click on an extra-address mark traces that address; the last
// arrow ends at the mark.
TEST_F(TraceRouteWindow, ExtraAddressMarkTracesThatAddress)
{
    Open(false);
    TDevice* target = CurrentMap()->Devices.FindById(3);
    target->Address = "10.81.99.99"; // its main address is not on the route
    auto extra = std::make_unique<TAddress>();
    extra->Address = "10.81.3.2";
    extra->X = 40;
    extra->Y = 0;
    target->ExtraAddresses.Add(std::move(extra));
    form_->MapView()->RepaintDeviceWindow();
    test::ProcessEventsFor(100);
    const QPoint mark(target->Left + 40 + 2, target->Top + 2); // the mark's point on the route
    QTest::mouseClick(form_->MapView()->Canvas(), Qt::RightButton, {},
                      form_->MapView()->ToCanvas(QPoint(target->Left + 40 + 3, target->Top + 3)));
    ASSERT_EQ(form_->EditCommands()->LastPopup(), form_->EditCommands()->Popup(TEditPopup::ExtraAddress));
    QAction* item = form_->EditCommands()->LastPopup()->findChild<QAction*>("menuTraceRoute2");
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(test::WaitUntil([&] { return Complete(); })) << Lines().join('\n').toStdString();
    EXPECT_EQ(List()->item(0)->text(), "Tracing route to 10.81.3.2 [10.81.3.2]");
    const QImage painted = Painted();
    EXPECT_EQ(painted.pixel((Centre(2) + mark) / 2), qRgb(255, 0, 0));
}

// A hop that is a device only on a map opened from the shown map is drawn
// at the device of the shown map that opens it.
TEST_F(TraceRouteWindow, HopOnALinkedMapIsDrawnAtTheDeviceThatOpensIt)
{
    test::WriteHomeFile("Maps/Inner.map", "[Device0]\n Name=R2\n Left=20\n Top=20\n Group=2\n ID=1\n Address=10.81.2.2\n");
    Open(false, "[Device3]\n Name=Inner\n Left=320\n Top=40\n Group=31\n ID=4\n MapFile=Maps\\Inner.map\n");
    CurrentMap()->Devices.FindById(3)->SetSelected(true);
    QAction* trace = MonitoringCommand("actTraceRoute");
    ASSERT_NE(trace, nullptr);
    trace->trigger();
    ASSERT_TRUE(test::WaitUntil([&] { return Complete(); })) << Lines().join('\n').toStdString();
    ASSERT_EQ(List()->count(), 5) << Lines().join('\n').toStdString();
    // Here -> R1 -> Inner (router2's map) -> Target; no arrow from R1 straight to Target.
    const QImage painted = Painted();
    const auto red = [&](QPoint p) { return painted.pixel(p) == qRgb(255, 0, 0); };
    EXPECT_TRUE(red((Centre(1) + Centre(2)) / 2));
    EXPECT_TRUE(red((Centre(2) + Centre(4)) / 2));
    EXPECT_TRUE(red((Centre(4) + Centre(3)) / 2));
    EXPECT_FALSE(red((Centre(2) + Centre(3)) / 2));
}

} // namespace
