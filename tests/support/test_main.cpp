// Common main of every test program: a private program folder, the offscreen
// Qt platform and a QApplication, then GoogleTest.

#include "platform/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/corvix-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    qputenv("CORVIX_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    corvix::ResetProgramFolder();

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
