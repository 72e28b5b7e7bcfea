#include "discovery/wizardrange.h"

#include <gtest/gtest.h>

using namespace corvix;

TEST(WizardRange, ParsesCountsAndEnumeratesFirstOctetOutermost)
{
    struct Case {
        const char* text;
        std::uint64_t count;
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{"10.129-135.1-5.1-10", 350, "10.129.1.1", "10.135.5.10"},
                          Case{"10.0.0.20-10", 11, "10.0.0.10", "10.0.0.20"},
                          Case{" 10 . 0 . 0 . 10-20 ", 11, "10.0.0.10", "10.0.0.20"},
                          Case{"10.0.0.300", 1, "10.0.0.255", "10.0.0.255"},
                          Case{"10.0.0.1.junk after the fourth octet", 1, "10.0.0.1", "10.0.0.1"},
                          Case{"0-255.0-255.0-255.0-255", 4294967296ull, "0.0.0.0", "255.255.255.255"},
                          Case{"1.2.3.99999999999999999999999", 1, "1.2.3.255", "1.2.3.255"}}) {
        SCOPED_TRACE(c.text);
        const auto range = ParseIpRange(c.text);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(range->Count(), c.count);
        EXPECT_EQ(TIpRange::ToText(range->At(0)), c.first);
        EXPECT_EQ(TIpRange::ToText(range->At(c.count - 1)), c.last);
    }
    const auto r = ParseIpRange("10.1-2.0.1-3");
    ASSERT_TRUE(r);
    EXPECT_EQ(TIpRange::ToText(r->At(3)), "10.2.0.1"); // the last octet runs fastest
}

TEST(WizardRange, RejectsMalformedRanges)
{
    for (const char* text : {"10.0.0", "10.0.0.x", "", "10..0.1", "10.0.0.-5", "10.0.0.1-2-3", "10.0.0.1 -"})
        EXPECT_FALSE(ParseIpRange(text).has_value()) << text;
}

TEST(WizardRange, DefaultRangeFromTheLocalAddress)
{
    EXPECT_EQ(DefaultIpRange("192.168.5.20"), "192.168.5.1-255");
    EXPECT_EQ(DefaultIpRange("300.1.x.4"), "0.1.0.1-255");
    EXPECT_EQ(DefaultIpRange("192.168.5"), "");
}
