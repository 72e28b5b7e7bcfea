// The history window and the map information's availability through the
// real main window, on a day of generated history of the demo map's router.

#include "tests/shell/window/editwindowfixture.h"
#include "tests/support/wait.h"

#include "monitor/historyquery.h"
#include "monitor/historyrecorder.h"
#include "monitor/historystore.h"
#include "shell/window/availabilitypanel.h"
#include "shell/window/editcommands.h"
#include "shell/window/historyform.h"
#include "shell/window/mapinfoform.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

using namespace corvix;

namespace {

class HistoryWindow : public test::EditWindow {
protected:
    void SetUp() override
    {
        EditWindow::SetUp();
        if (HasFatalFailure())
            return;
        // The window's first cycle has checked the router once already: its
        // verdicts come on top of the generated ones.
        ASSERT_TRUE(test::WaitUntil([&] { return core_->Monitor().PingCount() == 0; }, 15000));
        core_->SetPaused(true);
        ASSERT_TRUE(core_->History()->Store().Flush(10000));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const THistorySeries checked =
            ReadHistory(THistoryRecorder::DefaultFileName(), CurrentMap()->FileName, 0, now - 86400000, now + 1);
        checked_ = checked.Verdicts;
        checkedUp_ = checked.UpVerdicts;
        // One verdict a minute over the last day; down in minutes 300-309
        // and 900-904 (15 of 1440).
        THistoryStore store(THistoryRecorder::DefaultFileName(), 30, {});
        for (int i = 0; i < 1440; ++i) {
            const bool up = !(i >= 300 && i < 310) && !(i >= 900 && i < 905);
            const int rtt = 2 + int(10 * (1 + std::sin(i / 60.0)));
            store.Add({CurrentMap()->FileName, 0, QStringLiteral("Router"), QStringLiteral("127.0.0.1"),
                       now - (1440 - i) * 60000LL + 30000, up, up ? rtt : -1,
                       up ? QStringLiteral("Received 32 bytes in %1 ms").arg(rtt) : QStringLiteral("Timed out")});
        }
        ASSERT_TRUE(store.Flush(20000));
    }
    static THistoryForm* OpenWindow()
    {
        THistoryForm* window = nullptr;
        test::WaitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<THistoryForm*>(top); form && form->isVisible())
                    window = form;
            return window != nullptr;
        }, 5000);
        return window;
    }
    static bool Load(THistoryForm& window) { return test::WaitUntil([&] { return window.IsLoaded(); }, 10000); }
    static QString Percent(double share) { return QLocale::system().toString(share * 100, 'f', 2) + " %"; }
    QString DayPercent() const { return Percent(double(1425 + checkedUp_) / (1440 + checked_)); }

    int checked_ = 0;   // verdicts of the router's real checks
    int checkedUp_ = 0;
};

// "History..." on the router's popup: the day's availability, both outages
// (newest first) and the plot; the last hour holds 60 verdicts, all up.
TEST_F(HistoryWindow, OpensFromTheDevicePopupOnADayOfHistory)
{
    QMenu* popup = form_->EditCommands()->Popup(TEditPopup::Device);
    ASSERT_NE(popup, nullptr);
    QAction* item = popup->findChild<QAction*>("menuDeviceHistory");
    ASSERT_NE(item, nullptr);
    Select({1}); // the switch: bound, never checked itself
    Q_EMIT popup->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
    CurrentMap()->Objects().ClearSelected();
    Select({0});
    Q_EMIT popup->aboutToShow();
    ASSERT_TRUE(item->isEnabled());

    QElapsedTimer opened;
    opened.start();
    item->trigger();
    THistoryForm* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Load(*window));
    const THistorySeries& day = window->Series();
    EXPECT_EQ(day.Verdicts, 1440 + checked_);
    EXPECT_EQ(window->AvailabilityLabel()->text(), DayPercent());
    QTreeWidget* outages = window->Outages();
    ASSERT_EQ(outages->topLevelItemCount(), 2 + (checkedUp_ < checked_ ? 1 : 0));
    EXPECT_EQ(outages->topLevelItem(0)->text(2), "5:00");
    EXPECT_EQ(outages->topLevelItem(1)->text(2), "10:00");
    EXPECT_EQ(outages->topLevelItem(1)->text(3), "Timed out");
    // A picture of the window to look at, and how long it took to open.
    if (const QString shot = qEnvironmentVariable("CORVIX_SHOT"); !shot.isEmpty()) {
        std::printf("history window open and plotted in %lld ms\n", static_cast<long long>(opened.elapsed()));
        test::ProcessEventsFor(100); // the layout follows the texts
        EXPECT_TRUE(window->grab().save(shot));
    }

    window->SetPeriod(THistoryPeriod::Hour);
    ASSERT_TRUE(test::WaitUntil([&] { return window->Series().Verdicts == 60 + checked_; }, 10000));
    EXPECT_EQ(window->AvailabilityLabel()->text(), Percent(double(60 + checkedUp_) / (60 + checked_)));
    EXPECT_EQ(window->Outages()->topLevelItemCount(), checkedUp_ < checked_ ? 1 : 0);
    window->close();
}

// The device dialog's "History..." opens the same window over the dialog.
TEST_F(HistoryWindow, OpensFromTheDeviceDialog)
{
    Select({0});
    bool opened = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] {
            dialog = QApplication::activeModalWidget();
            return dialog && dialog->objectName() == "DeviceCfgDialog";
        }, 5000));
        auto* button = dialog->findChild<QPushButton*>("btHistory");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisibleTo(dialog));
        button->click();
        THistoryForm* window = dialog->findChild<THistoryForm*>();
        opened = window && Load(*window) && window->Series().Verdicts == 1440 + checked_;
        static_cast<QDialog*>(dialog)->reject();
    });
    form_->findChild<QAction*>("actProperties")->trigger();
    EXPECT_TRUE(opened);
}

// The map information lists the availability of every checked device of the
// map over the chosen period.
TEST_F(HistoryWindow, MapInformationShowsAvailabilityPerDevice)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* info = qobject_cast<TMapInfoForm*>(QApplication::activeModalWidget());
        ASSERT_NE(info, nullptr);
        ran = true;
        TAvailabilityPanel* panel = info->Availability();
        ASSERT_TRUE(test::WaitUntil([&] { return panel->IsLoaded(); }, 10000));
        QTreeWidget* list = panel->List();
        int routers = 0, checkable = 0;
        for (const auto& device : CurrentMap()->Devices)
            checkable += device->IsCheckable() ? 1 : 0;
        EXPECT_EQ(list->topLevelItemCount(), checkable);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            if (row->text(1) == "127.0.0.1" && row->text(0).startsWith("Router")) {
                ++routers;
                EXPECT_EQ(row->text(2), DayPercent());
            }
        }
        EXPECT_EQ(routers, 1);
        if (QString shot = qEnvironmentVariable("CORVIX_SHOT"); !shot.isEmpty()) {
            test::ProcessEventsFor(100);
            EXPECT_TRUE(info->grab().save(shot.replace(".png", "-mapinfo.png")));
        }
        info->reject();
    });
    QApplication::setActiveWindow(form_.get());
    QTest::keyClick(form_->MapView()->Canvas(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(ran);
}

} // namespace
