#pragma once

// Header only: the tests that start TAppCore link the shell core themselves,
// the support library does not.

#include "core/errorlist.h"
#include "shell/appcore.h"
#include "tests/support/testenv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace corvix::test {

// The program started through TAppCore in this process on an emptied
// program folder, its checks in the plug-in host the build puts beside the
// program.  Root only: the internal ping of 127.0.0.1 needs a raw socket.
// A fixture that adds to SetUp calls this one first and returns when it
// skipped.
class AppCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!IsRoot())
            GTEST_SKIP() << "the internal ping of 127.0.0.1 needs root here";
        QDir(Home()).removeRecursively();
        QDir().mkpath(Home());
        ErrorList().TakeErrors();
        qputenv("CORVIX_PLUGIN_HOST", QFile::encodeName(BuiltProgramDir() + QStringLiteral("/CorvixPluginHost")));
    }
    void TearDown() override
    {
        if (core_)
            core_->Release();
    }
    // Writes Corvix.ini and starts the program on it.
    void StartCore(const QByteArray& settings)
    {
        EXPECT_TRUE(WriteFile(Home() + QStringLiteral("Corvix.ini"), settings));
        core_ = std::make_unique<TAppCore>();
        core_->Start({});
    }

    std::unique_ptr<TAppCore> core_;
};

} // namespace corvix::test
