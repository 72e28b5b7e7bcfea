// Installing test plug-ins into the test's private program folder.
#pragma once

#include "core/errorlist.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace corvix::test {

// The folder the test plug-in libraries are built into.
inline QString FixtureLibrary(const QString& name)
{
    return QStringLiteral(CORVIX_PLUGIN_FIXTURES "/") + name + QStringLiteral(".so");
}

// The Connect plug-in as the build delivers it.
inline QString BuiltConnect()
{
    return BuiltProgramDir() + QStringLiteral("/Plugins/Connect/Connect.so");
}

inline QString PluginFolder()
{
    return Home() + QStringLiteral("Plugins");
}

// Copies a library to Plugins/<relativeName> below the test's program folder.
inline QString InstallLibrary(const QString& source, const QString& relativeName)
{
    const QString target = PluginFolder() + u'/' + relativeName;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::copy(source, target))
        ADD_FAILURE() << "cannot install " << source.toStdString() << " as " << target.toStdString();
    return target;
}

// Installs a test plug-in as Plugins/<Name>/<Name>.so.
inline QString InstallFixture(const QString& name)
{
    return InstallLibrary(FixtureLibrary(name), name + u'/' + name + QStringLiteral(".so"));
}

// Every test starts with an empty Plugins folder and an empty error list
// (when the whole program runs in one process the tests share the folder).
class PluginFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(PluginFolder()).removeRecursively();
        QDir().mkpath(PluginFolder());
        ErrorList().TakeErrors();
    }
};

} // namespace corvix::test
