#include "notify/recipients.h"

#include <gtest/gtest.h>

using namespace corvix;

TEST(Recipients, SplitDropsSpacesEmptyAndRepeatedPieces)
{
    EXPECT_EQ(SplitRecipients(QStringLiteral(" a@x ; ;b @y;A@X;; c@z ")),
              (QStringList{QStringLiteral("a@x"), QStringLiteral("b@y"), QStringLiteral("c@z")}));
    EXPECT_TRUE(SplitRecipients(QStringLiteral(" ; ")).isEmpty());
}

TEST(Recipients, ChoiceListsTheTextTickedThenTheOthersSorted)
{
    TRecipientChoice choice(QStringLiteral("zed@x; bob@x"),
                            {QStringLiteral("carl@x"), QStringLiteral("Bob@x"), QStringLiteral("al@x")});
    const auto view = [&] {
        QStringList v;
        for (const auto& item : choice.Items())
            v << (item.Ticked ? QStringLiteral("+") : QStringLiteral("-")) + item.Address;
        return v;
    };
    EXPECT_EQ(view(), (QStringList{"-al@x", "+bob@x", "-carl@x", "+zed@x"}));

    // Unticking one of the two returns only the other.
    choice.SetTicked(3, false);
    EXPECT_EQ(choice.Text(), QStringLiteral("bob@x"));

    EXPECT_EQ(choice.Add(QStringLiteral("  ")), -1);
    EXPECT_EQ(choice.Add(QStringLiteral(" CARL@x ")), 2); // already there: only selected
    EXPECT_EQ(choice.Add(QStringLiteral("dan@x")), 3);
    EXPECT_EQ(choice.Edit(0, QStringLiteral("eve@x")), 3); // keeps its tick, re-sorted
    choice.Delete(0); // bob
    EXPECT_EQ(view(), (QStringList{"-carl@x", "+dan@x", "-eve@x", "-zed@x"}));
    EXPECT_EQ(choice.Text(), QStringLiteral("dan@x"));
    EXPECT_EQ(choice.Addresses(), (QStringList{"carl@x", "dan@x", "eve@x", "zed@x"}));
}
