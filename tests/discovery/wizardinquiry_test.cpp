#include "discovery/wizardinquiry.h"

#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <memory>

using namespace corvix;

TEST(WizardInquiry, NamesTheLoopbackAddressesOfTheRangeInOrder)
{
    TWizardInquiry inquiry;
    QStringList found;
    quint64 progress = 0;
    bool finished = false;
    QObject::connect(&inquiry, &TWizardInquiry::Found, &inquiry,
                     [&](const QString& address, const QString& name) {
                         EXPECT_FALSE(name.isEmpty());
                         found << address;
                     });
    QObject::connect(&inquiry, &TWizardInquiry::Progress, &inquiry, [&](quint64 done) { progress = done; });
    QObject::connect(&inquiry, &TWizardInquiry::Finished, &inquiry, [&] { finished = true; });
    inquiry.Start(*ParseIpRange("127.0.0.1"), 2000);
    ASSERT_TRUE(test::WaitUntil([&] { return finished; }));
    EXPECT_EQ(progress, 1u);
    EXPECT_EQ(found, QStringList{"127.0.0.1"}); // /etc/hosts names it
    EXPECT_FALSE(inquiry.IsRunning());
}

TEST(WizardInquiry, AStoppedOrFreedWalkDeliversNothingMore)
{
    auto inquiry = std::make_unique<TWizardInquiry>();
    int events = 0;
    QObject::connect(inquiry.get(), &TWizardInquiry::Progress, inquiry.get(), [&](quint64) { ++events; });
    inquiry->Start(*ParseIpRange("127.0.0.1-255"), 50);
    inquiry->Stop();
    test::ProcessEventsFor(100);
    EXPECT_EQ(events, 0);
    inquiry->Start(*ParseIpRange("127.0.0.1-255"), 50);
    inquiry.reset(); // ASan reports a delivery into the freed object
    test::ProcessEventsFor(200);
}

TEST(WizardInquiry, HostNamesLoseControlCharacters)
{
    EXPECT_EQ(CleanHostName(" pc1\x1b[31m.corp\r\n.local\x7f "), "pc1[31m.corp.local");
    EXPECT_EQ(CleanHostName("\t\n"), "");
}
