#include "monitor/monitorcycle.h"

#include "core/errorlist.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "tests/support/testclock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace corvix;

namespace {

// Answers every request on the next turn of the event loop, as real workers
// do, with a verdict the test sets per address.
class ScriptedDispatcher : public IPingDispatcher {
public:
    explicit ScriptedDispatcher(TMonitor& monitor) : monitor_(monitor) {}

    void MultyPing(TPingInfos& infos) override
    {
        ++cycles;
        for (auto& info : infos.TakeAll()) {
            requests.push_back(info->Address);
            feedbackCounts.push_back(int(info->FeedBacks.size()));
            const auto it = errors.find(info->Address);
            const bool isError = it != errors.end();
            const bool alive = up.count(info->Address) ? up.at(info->Address) : true;
            const QString text = isError ? it->second : (alive ? QStringLiteral("up") : QStringLiteral("down"));
            auto shared = std::make_shared<std::unique_ptr<TPingInfo>>(std::move(info));
            QTimer::singleShot(0, &monitor_, [this, shared, isError, text, alive] {
                monitor_.DecPingCount(isError, std::move(*shared), text, alive);
            });
        }
    }

    std::map<QString, bool> up;
    std::map<QString, QString> errors;
    QStringList requests;
    std::vector<int> feedbackCounts;
    int cycles = 0;

private:
    TMonitor& monitor_;
};

// A goes-down/wakes-up rule for every device with a notification mark:
// verified VerifyCount times, then due.
class CountingNotifications : public INotificationDispatch {
public:
    int verifyCount = 2;
    std::vector<int> notified; // device ids, in order
    int processed = 0;

    void Process(TDevice& device) override
    {
        ++processed;
        if (device.Status.Phase == 1) {
            device.Status.Phase = verifyCount > 0 ? 2 : 3;
            device.Status.VerifyCounter = 0;
        } else if (device.Status.Phase == 2 && ++device.Status.VerifyCounter >= verifyCount) {
            device.Status.Phase = 3;
        }
    }
    void DoNotify() override
    {
        for (int id : watched)
            for (TDevice* d : devices)
                if (d->Id == id && d->Status.Phase == 3) {
                    notified.push_back(id);
                    d->Status.Phase = 1;
                }
    }
    bool HasNotification(const TDevice& device) const override
    {
        return std::find(watched.begin(), watched.end(), device.Id) != watched.end();
    }
    std::vector<int> watched;
    std::vector<TDevice*> devices;
};

class MinimizedHost : public IMonitorHost {
public:
    bool minimized = false;
    int redraws = 0;
    int repaints = 0;
    bool Minimized() const override { return minimized; }
    void RedrawDevice(TMap&, TDevice&) override { ++redraws; }
    void RepaintMapView() override { ++repaints; }
};

class Cycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        pingType.Id = 1;
        pingType.PollMode = TGroup::PollCheck;
        bindType.Id = 2;
        bindType.PollMode = TGroup::PollBind;
        current = maps.Add(std::make_unique<TMap>());
        other = maps.Add(std::make_unique<TMap>());
        monitor.SetDispatcher(&dispatcher);
        monitor.SetHost(&host);
    }

    TDevice* AddDevice(TMap* map, int id, const QString& address, TGroup* type = nullptr)
    {
        auto d = std::make_unique<TDevice>();
        d->Id = id;
        d->Address = address;
        d->DeviceType = type ? type : &pingType;
        d->GroupId = d->DeviceType->Id;
        d->Status.Phase = 1;
        d->Status.Alive = true;
        return map->Devices.Add(std::move(d));
    }

    // Runs the event loop until no check is outstanding (bounded).
    void Settle()
    {
        QDeadlineTimer deadline(5000);
        do {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        } while (monitor.PingCount() > 0 && !deadline.hasExpired());
        QCoreApplication::processEvents();
        ASSERT_EQ(monitor.PingCount(), 0);
    }

    TGroup pingType, bindType;
    TMaps maps;
    TMap* current = nullptr;
    TMap* other = nullptr;
    test::TestClock clock;
    TMonitor monitor{maps, [this] { return current; }, clock};
    ScriptedDispatcher dispatcher{monitor};
    MinimizedHost host;
};

} // namespace

TEST_F(Cycle, PhaseTable)
{
    struct Case {
        const char* what;
        unsigned char phase;
        bool alive, verdict;
        unsigned char expectedPhase;
        int processed;
    } cases[] = {
        {"no result yet, down", 0, true, false, 1, 0},
        {"no result yet, up", 0, false, true, 1, 0},
        {"settled, unchanged", 1, true, true, 1, 0},
        {"settled, changed", 1, true, false, 2, 1},
        {"verifying, changed back", 2, false, true, 1, 0},
        {"due stays due", 3, true, false, 3, 0},
    };
    for (const auto& c : cases) {
        CountingNotifications rules;
        rules.verifyCount = 5;
        monitor.SetNotifications(&rules);
        current->Devices.Clear();
        TDevice* d = AddDevice(current, 1, "127.0.0.1");
        d->Status.Phase = c.phase;
        d->Status.Alive = c.alive;
        auto info = std::make_unique<TPingInfo>();
        info->Address = d->Address;
        info->FeedBacks.push_back({current->MapId, 1, -1});
        monitor.IncPingCount(1);
        monitor.DecPingCount(false, std::move(info), "text", c.verdict);
        EXPECT_EQ(d->Status.Phase, c.expectedPhase) << c.what;
        EXPECT_EQ(d->Status.Alive, c.verdict) << c.what;
        EXPECT_EQ(d->Status.Text, "text") << c.what;
        EXPECT_EQ(rules.processed, c.processed) << c.what;
        monitor.SetNotifications(nullptr);
        current->Devices.Clear();
    }
}

TEST_F(Cycle, DuplicatesMergeAcrossMapsAndEveryoneGetsTheVerdict)
{
    CountingNotifications rules;
    rules.watched = {7};
    monitor.SetNotifications(&rules);
    TDevice* a = AddDevice(current, 1, "127.0.0.5");
    TDevice* b = AddDevice(other, 7, "127.0.0.5");
    AddDevice(current, 2, "Host1");
    AddDevice(current, 3, "host1");
    AddDevice(other, 8, "127.0.0.9"); // other map, no notification: checked too (history, metrics)
    dispatcher.up["127.0.0.5"] = false;
    rules.verifyCount = 0;
    rules.devices = {a, b};

    monitor.PingAll(true, TMonitor::PingPeriodic, false);
    Settle();
    EXPECT_EQ(dispatcher.requests, (QStringList{"127.0.0.5", "127.0.0.9", "Host1", "host1"}));
    EXPECT_EQ(dispatcher.feedbackCounts.front(), 2);
    EXPECT_FALSE(a->Status.Alive);
    EXPECT_FALSE(b->Status.Alive);
    EXPECT_EQ(a->Status.Text, "down");
    EXPECT_EQ(b->Status.Text, "down");
    EXPECT_EQ(rules.notified, std::vector<int>{7});
    EXPECT_GE(host.repaints, 1);
}

TEST_F(Cycle, VerificationPassesConfirmOrWithdrawAChange)
{
    CountingNotifications rules;
    rules.verifyCount = 2;
    monitor.SetNotifications(&rules);
    TDevice* d = AddDevice(current, 1, "127.0.0.2");
    rules.watched = {1};
    rules.devices = {d};

    // Down in the cycle, down in two verification passes: one notification.
    dispatcher.up["127.0.0.2"] = false;
    monitor.PingAll(true, TMonitor::PingPeriodic, false);
    Settle();
    EXPECT_EQ(dispatcher.cycles, 3);
    EXPECT_EQ(rules.notified, std::vector<int>{1});
    EXPECT_EQ(d->Status.Phase, 1);

    // Up in the cycle, up in the first pass, down again in the second: withdrawn.
    dispatcher.cycles = 0;
    dispatcher.up["127.0.0.2"] = true;
    struct FlipBack : IPingDispatcher {
        ScriptedDispatcher& inner;
        int calls = 0;
        explicit FlipBack(ScriptedDispatcher& d) : inner(d) {}
        void MultyPing(TPingInfos& infos) override
        {
            if (++calls == 3)
                inner.up["127.0.0.2"] = false;
            inner.MultyPing(infos);
        }
    } flip(dispatcher);
    monitor.SetDispatcher(&flip);
    monitor.PingAll(true, TMonitor::PingPeriodic, false);
    Settle();
    EXPECT_EQ(flip.calls, 3);
    EXPECT_EQ(rules.notified, std::vector<int>{1}); // no second notification
    EXPECT_EQ(d->Status.Phase, 1);
    EXPECT_FALSE(d->Status.Alive);
}

TEST_F(Cycle, AnErrorReportResetsTheCountWhileOtherReportsStillLand)
{
    std::vector<TDevice*> devices;
    for (int i = 0; i < 10; ++i)
        devices.push_back(AddDevice(current, i, QStringLiteral("127.0.1.%1").arg(i)));
    for (TDevice* d : devices)
        dispatcher.up[d->Address] = false;
    dispatcher.errors["127.0.1.0"] = "Unable to open an ICMP socket";
    ErrorList().TakeErrors();

    monitor.PingAll(true, TMonitor::PingPeriodic, false);
    Settle();
    ASSERT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_TRUE(ErrorList().Entries().first().endsWith("Unable to open an ICMP socket"));
    EXPECT_TRUE(devices[0]->Status.Alive); // an error report changes no device
    for (int i = 1; i < 10; ++i)
        EXPECT_FALSE(devices[size_t(i)]->Status.Alive) << i;
    EXPECT_EQ(monitor.PingCount(), 0);
    ErrorList().TakeErrors();
}

TEST_F(Cycle, SelectionEconomyAndSuspension)
{
    CountingNotifications rules;
    monitor.SetNotifications(&rules);
    TDevice* plain = AddDevice(current, 1, "127.0.0.11");
    TDevice* watched = AddDevice(current, 2, "127.0.0.12");
    TDevice* elsewhere = AddDevice(other, 3, "127.0.0.13");
    TDevice* suspended = AddDevice(current, 4, "127.0.0.14");
    TDevice* noAddress = AddDevice(current, 5, "");
    suspended->Status.Suspended = true;
    rules.watched = {2, 3};
    (void)plain, (void)watched, (void)elsewhere, (void)noAddress;

    struct Case {
        const char* what;
        bool minimized, economy, exportBitmap;
        TMonitor::PingKind kind;
        QStringList expected;
    } cases[] = {
        {"periodic", false, true, false, TMonitor::PingPeriodic, {"127.0.0.11", "127.0.0.12", "127.0.0.13"}},
        {"economical, minimised", true, true, false, TMonitor::PingPeriodic, {"127.0.0.12", "127.0.0.13"}},
        {"economical, minimised, exporting", true, true, true, TMonitor::PingPeriodic,
         {"127.0.0.11", "127.0.0.12", "127.0.0.13"}},
        {"economy off, minimised", true, false, false, TMonitor::PingPeriodic,
         {"127.0.0.11", "127.0.0.12", "127.0.0.13"}},
    };
    for (const auto& c : cases) {
        host.minimized = c.minimized;
        monitor.Settings().ExportToBitmap = c.exportBitmap;
        dispatcher.requests.clear();
        monitor.PingAll(true, c.kind, c.economy);
        Settle();
        EXPECT_EQ(dispatcher.requests, c.expected) << c.what;
    }

    // Selected devices of the current map only.
    host.minimized = false;
    plain->Selected = true;
    elsewhere->Selected = true;
    dispatcher.requests.clear();
    monitor.PingAll(false, TMonitor::PingSelected, false);
    Settle();
    EXPECT_EQ(dispatcher.requests, QStringList{"127.0.0.11"});
}

TEST_F(Cycle, ExtraAddressesOfTheCurrentMap)
{
    TDevice* d = AddDevice(current, 1, "127.0.0.20");
    d->ExtraAddresses.AddAddress("127.0.0.21");
    d->ExtraAddresses.AddAddress("");
    d->ExtraAddresses.AddAddress("127.0.0.22");
    TDevice* far = AddDevice(other, 2, "127.0.0.30");
    far->ExtraAddresses.AddAddress("127.0.0.31");
    dispatcher.up["127.0.0.22"] = false;
    CountingNotifications rules;
    rules.watched = {2};
    monitor.SetNotifications(&rules);

    monitor.PingAll(true, TMonitor::PingPeriodic, false);
    Settle();
    EXPECT_EQ(dispatcher.requests, (QStringList{"127.0.0.20", "127.0.0.21", "127.0.0.22", "127.0.0.30"}));
    EXPECT_TRUE(d->ExtraAddresses[0]->Alive);
    EXPECT_FALSE(d->ExtraAddresses[2]->Alive);
    EXPECT_EQ(d->ExtraAddresses[2]->StatusText, "down");

    // A report for an address edited meanwhile, or a device deleted, changes nothing.
    auto info = std::make_unique<TPingInfo>();
    info->Address = "127.0.0.21";
    info->FeedBacks = {{current->MapId, 1, 0}, {current->MapId, 99, -1}, {12345, 1, -1}};
    d->ExtraAddresses[0]->Address = "127.0.0.99";
    monitor.IncPingCount(1);
    monitor.DecPingCount(false, std::move(info), "late", false);
    EXPECT_TRUE(d->ExtraAddresses[0]->Alive);
    EXPECT_EQ(monitor.PingCount(), 0);
}

TEST_F(Cycle, BoundDevicesFollowTheirComponents)
{
    TDevice* a = AddDevice(current, 1, "127.0.0.41");
    TDevice* b = AddDevice(current, 2, "127.0.0.42");
    TDevice* bound = AddDevice(current, 3, "", &bindType);
    TDevice* chained = AddDevice(current, 4, "", &bindType);
    TDevice* empty = AddDevice(current, 5, "", &bindType);
    bound->BoundDevices = {a, b, chained};
    chained->BoundDevices = {bound};
    empty->Status.Alive = true;

    struct Case {
        const char* what;
        bool aAlive, bAlive;
        unsigned char aPhase;
        bool before, expected;
    } cases[] = {
        {"one up, one down", true, false, 1, false, true},
        {"both down", false, false, 1, true, false},
        {"one verifying: unchanged", true, false, 2, false, false},
        {"one without result: unchanged", true, true, 0, true, true},
    };
    for (const auto& c : cases) {
        a->Status.Alive = c.aAlive;
        b->Status.Alive = c.bAlive;
        a->Status.Phase = c.aPhase;
        bound->Status.Alive = chained->Status.Alive = c.before;
        monitor.UpdateBoundDevices(*current, false);
        EXPECT_EQ(bound->Status.Alive, c.expected) << c.what;
        EXPECT_EQ(chained->Status.Alive, c.expected) << c.what;
    }
    EXPECT_FALSE(empty->Status.Alive); // no non-bound device: down
}

TEST_F(Cycle, PauseTimerAndCountdown)
{
    AddDevice(current, 1, "127.0.0.50");
    monitor.Settings().PingPeriod = 60;
    EXPECT_EQ(monitor.RemainingMs(), 60000) << "before the first cycle: a whole period";
    monitor.SetPaused(true);
    monitor.Timer1Timer();
    Settle();
    EXPECT_EQ(dispatcher.cycles, 0);
    monitor.PingNow(); // "&Ping" still checks while paused
    Settle();
    EXPECT_EQ(dispatcher.cycles, 1);
    clock.Advance(10000);
    EXPECT_EQ(monitor.RemainingMs(), 60000) << "paused: the countdown stands";
    monitor.SetPaused(false);

    // Every cycle, of any kind, re-arms the period timer; the countdown runs down to it.
    const qint64 start = monitor.LastPingMs();
    EXPECT_EQ(start, clock.NowMs() - 10000);
    EXPECT_EQ(monitor.PeriodTimer().RemainingMs(), 50000);
    EXPECT_EQ(monitor.RemainingMs(), 50000);
    clock.Advance(49999);
    EXPECT_EQ(monitor.RemainingMs(), 1);
    EXPECT_EQ(dispatcher.cycles, 1);
    clock.Advance(1); // the period is up: the next cycle starts
    EXPECT_EQ(dispatcher.cycles, 2);
    EXPECT_EQ(monitor.LastPingMs(), start + 60000);
    EXPECT_EQ(monitor.RemainingMs(), 60000);
    // A tick while that cycle is still out starts none; the one after does.
    clock.Advance(60000);
    EXPECT_EQ(dispatcher.cycles, 2);
    Settle();
    clock.Advance(60000);
    EXPECT_EQ(dispatcher.cycles, 3);
    Settle();
    EXPECT_EQ(TMonitor::FormatCountdown(3723000), "01:02:03");
    EXPECT_EQ(TMonitor::FormatCountdown(1), "00:00:01");
    EXPECT_EQ(monitor.Counts(), "1/1/1");

    // Nothing to check: no count, no completion, the timer is still armed.
    current->Devices.Clear();
    monitor.PeriodTimer().Stop();
    monitor.PingAll(false, TMonitor::PingSelected, false);
    EXPECT_EQ(monitor.PingCount(), 0);
    EXPECT_TRUE(monitor.PeriodTimer().IsActive());
}
