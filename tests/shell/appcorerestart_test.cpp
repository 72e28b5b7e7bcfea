// The program started again in the same process begins as a new program
// would: nothing of the closed run's error list is carried over.

#include "core/errorlist.h"
#include "shell/appcore.h"
#include "tests/support/testenv.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace corvix;

TEST(AppCoreRestart, ErrorsOfTheClosedRunAreNotCarriedIntoTheNext)
{
    QDir(test::Home()).removeRecursively();
    QDir().mkpath(test::Home());
    ErrorList().TakeErrors();
    ASSERT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Corvix.ini"), "[Config]\nMapFile=Maps\\Gone.map\n"));
    {
        TAppCore core;
        core.Start({});
        ASSERT_FALSE(ErrorList().Entries().filter(QStringLiteral("Gone.map")).isEmpty())
            << ErrorList().Entries().join(u'\n').toStdString();
        core.Release(); // as the window's close does
    }
    EXPECT_TRUE(ErrorList().Entries().isEmpty()) << ErrorList().Entries().join(u'\n').toStdString();
    EXPECT_FALSE(ErrorList().Closing());
}
