// The kick rules, the refresh rate text and the path matching of the watcher.

#include "tests/support/testenv.h"

#include "watcher/sambastatus.h"
#include "watcher/sentreloptions.h"

#include <gtest/gtest.h>

using namespace corvix;

TEST(WatcherMasks, MatchLikeTheKickListDescribes)
{
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*admin*", "Administrator", true}, {"*admin*", "guest", false},
        {"a*|admin", "alice", true},        {"a*|admin", "andrew", true},
        {"a*|admin", "admin", false},       {"a?c", "ABC", true},
        {"a?c", "ac", false},               {"a*?c", "ac", true},
        {"", "anything", true},             {"|guest", "guest", false},
        {"|guest", "root", true},           {"pc-*", "PC-7", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchMask(c.mask, c.name), c.match) << c.mask << " / " << c.name;
}

TEST(WatcherKickList, BlackListKicksMatchesWhiteListKicksTheRest)
{
    TSentrelOptions options;
    options.Kicks.push_back({true, true, {}, false, "*admin*"});
    EXPECT_TRUE(options.NeedKick("pc", "Administrator"));
    EXPECT_FALSE(options.NeedKick("pc", "guest"));
    options.IsWhiteList = true;
    EXPECT_FALSE(options.NeedKick("pc", "Administrator"));
    EXPECT_TRUE(options.NeedKick("pc", "guest"));

    // An entry that is switched off takes no part, but still matches for
    // "Add to Kicklist".
    options.IsWhiteList = false;
    options.Kicks[0].Use = false;
    EXPECT_FALSE(options.NeedKick("pc", "Administrator"));
    EXPECT_TRUE(options.Kicks[0].Compare("pc", "Administrator", false));

    // A computer mask that is the client's address matches it; "localhost"
    // matches a client on the loopback address.
    TKick byAddress{true, false, "192.168.7.*", true, {}};
    EXPECT_TRUE(byAddress.Compare("laptop", "u", true, "192.168.7.20"));
    EXPECT_FALSE(byAddress.Compare("laptop", "u", true, "10.0.0.1"));
    TKick local{true, false, "localhost", true, {}};
    EXPECT_TRUE(local.Compare("127.0.0.1", "u", true, "127.0.0.1"));
}

TEST(WatcherOptions, RefreshRateTextConversion)
{
    struct Case {
        const char* text;
        int ms;
    } cases[] = {{"0.0", 100}, {"2.5", 2500}, {"3", 3000}, {"x.5", 1500}, {"1.x", 1000},
                 {"abc", 1000}, {"", 1000}, {"-5", 100}, {"99999999999", 86400000}};
    for (const Case& c : cases)
        EXPECT_EQ(RefreshRateFromText(c.text), c.ms) << c.text;
    EXPECT_EQ(RefreshRateToText(1500), "1.5");
    EXPECT_EQ(RefreshRateToText(50), "0.1");
    EXPECT_EQ(RefreshRateToText(61999), "61.9");
}

TEST(WatcherPaths, FileInsideShareComparesWholeComponents)
{
    EXPECT_TRUE(PathInsideFolder("/srv/share/a.txt", "/srv/share"));
    EXPECT_TRUE(PathInsideFolder("/srv/share/a.txt", "/srv/share/"));
    EXPECT_TRUE(PathInsideFolder("/srv/share", "/srv/share"));
    EXPECT_FALSE(PathInsideFolder("/srv/share2/a.txt", "/srv/share"));
    EXPECT_FALSE(PathInsideFolder("/srv/sharea.txt", "/srv/share"));
    EXPECT_TRUE(PathInsideFolder("/x", "/"));
    EXPECT_FALSE(PathInsideFolder("/srv/share/a", ""));
}

TEST(WatcherOptions, KickEntriesAndListsSurviveSaving)
{
    TSentrelOptions options;
    options.KickStatus = TKickStatus::KickList;
    options.RefreshRate = 2500;
    options.AppList = {"solitaire", "game"};
    options.Kicks.push_back({false, false, "pc-*", true, {}});
    ASSERT_TRUE(options.Save("Sentrel.ini"));
    TSentrelOptions back;
    back.Load("Sentrel.ini");
    EXPECT_EQ(back.KickStatus, TKickStatus::KickList);
    EXPECT_EQ(back.RefreshRate, 2500);
    EXPECT_EQ(back.AppList, options.AppList);
    ASSERT_EQ(back.Kicks.size(), 1u);
    EXPECT_FALSE(back.Kicks[0].Use);
    EXPECT_EQ(back.Kicks[0].Computer, "pc-*");

    // An entry written without "Use" takes no part.
    test::WriteHomeFile("Sentrel.ini", "[Kick0]\nAnyUser=0\nUser=x\n[Kick2]\nUse=1\n");
    back.Load("Sentrel.ini");
    ASSERT_EQ(back.Kicks.size(), 1u); // the list ends at the first missing section
    EXPECT_FALSE(back.Kicks[0].Use);
    EXPECT_EQ(back.Kicks[0].User, "x");

    // An application rule looks at the running programs' names, any case.
    EXPECT_TRUE(ApplicationRuns({"solitaire"}, {"bash", "Solitaire-Game"}));
    EXPECT_FALSE(ApplicationRuns({"solitaire", " "}, {"bash"}));
}
