// The plug-in host: loading libraries, what it reads from them, and calls.

#include "monitor/pluginlookup.h"
#include "monitor/plugins.h"
#include "tests/monitor/plugins/pluginfixtures.h"

#include <QFile>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace corvix {
namespace {

using test::InstallFixture;
using test::InstallLibrary;
using test::PluginFolder;

class PluginHostTest : public test::PluginFolderTest {
protected:
    const TPlugin& LoadOne(const QString& name)
    {
        InstallFixture(name);
        plugins_.Load(PluginFolder());
        EXPECT_EQ(plugins_.Count(), 1) << ErrorList().Entries().join(u'\n').toStdString();
        if (plugins_.Count() != 1)
            throw std::runtime_error("plug-in not loaded");
        return *plugins_.Items().front();
    }

    TPlugins plugins_;
};

TEST_F(PluginHostTest, PluginWithOnlyRequiredExportsLoadsWithDefaults)
{
    const TPlugin& plugin = LoadOne(QStringLiteral("Minimal"));
    EXPECT_EQ(plugin.Title(), QStringLiteral("Minimal"));
    EXPECT_EQ(plugin.FileName(), QStringLiteral("Minimal\\Minimal.so"));
    EXPECT_EQ(plugin.GetFullTitle(), QStringLiteral("Minimal (Minimal\\Minimal.so)"));
    EXPECT_TRUE(plugin.Description().isEmpty());
    EXPECT_FALSE(plugin.PortRequired());
    EXPECT_EQ(plugin.DefaultPort(), 0);
    EXPECT_FALSE(plugin.UserNameRequired());
    EXPECT_FALSE(plugin.PasswordRequired());
    EXPECT_FALSE(plugin.ParamsRequired());
    EXPECT_FALSE(plugin.SolveIP());
    EXPECT_FALSE(plugin.HasPingAddress());
    EXPECT_TRUE(plugin.HasPingService());
    EXPECT_TRUE(ErrorList().Entries().isEmpty());
}

TEST_F(PluginHostTest, OptionalExportsAreReadAtLoad)
{
    const TPlugin& plugin = LoadOne(QStringLiteral("Both"));
    EXPECT_EQ(plugin.Description(), QStringLiteral("Checks both ways."));
    EXPECT_TRUE(plugin.PortRequired());
    EXPECT_EQ(plugin.DefaultPort(), 0x0050); // the low 16 bits of 0x70050
    EXPECT_TRUE(plugin.UserNameRequired());
    EXPECT_TRUE(plugin.PasswordRequired());
    EXPECT_TRUE(plugin.ParamsRequired());
    EXPECT_TRUE(plugin.SolveIP());
}

TEST_F(PluginHostTest, ServiceCheckGetsItsArgumentsInOrder)
{
    const TPlugin& plugin = LoadOne(QStringLiteral("Minimal"));
    QString status, error;
    // The port's upper bits are not passed on; texts travel as UTF-8.
    EXPECT_FALSE(plugin.Request(QStringLiteral("10.1.1.1"), status, 3000, QStringLiteral("J\u00fcrgen"),
                                QStringLiteral("s3cret"), QStringLiteral("a=1"), 0x10000 + 8080, error));
    EXPECT_EQ(status, QStringLiteral("10.1.1.1|8080|J\u00fcrgen|s3cret|a=1|3000"));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    EXPECT_TRUE(plugin.Request(QStringLiteral("up"), status, 1000, {}, {}, {}, 139, error));
    EXPECT_EQ(status, QStringLiteral("up|139||||1000"));
}

TEST_F(PluginHostTest, PingAddressIsPreferredWhenBothExist)
{
    const TPlugin& plugin = LoadOne(QStringLiteral("Both"));
    QString status, error;
    EXPECT_TRUE(plugin.Request(QStringLiteral("host1"), status, 2500, QStringLiteral("u"), QStringLiteral("p"),
                               QStringLiteral("x"), 80, error));
    EXPECT_EQ(status, QStringLiteral("PingAddress host1 2500"));
}

TEST_F(PluginHostTest, ErrorTextAndExceptionsComeBackAsErrors)
{
    const TPlugin& plugin = LoadOne(QStringLiteral("ErrorText"));
    QString status, error;
    plugin.Request(QStringLiteral("10.0.0.1"), status, 1000, {}, {}, {}, 0, error);
    EXPECT_EQ(error, QStringLiteral("service check crashed"));
    EXPECT_EQ(status, QStringLiteral("half done"));

    EXPECT_FALSE(plugin.Request(QStringLiteral("throw"), status, 1000, {}, {}, {}, 0, error));
    EXPECT_TRUE(error.contains(QStringLiteral("the probe blew up"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("ErrorText\\ErrorText.so"))) << error.toStdString();
}

TEST_F(PluginHostTest, UnterminatedTextsStopAtTheBufferEnd)
{
    // Under the address sanitiser a read past the buffer fails this test.
    const TPlugin& plugin = LoadOne(QStringLiteral("NoNul"));
    EXPECT_EQ(plugin.Title(), QString(256, u'T'));
    EXPECT_EQ(plugin.Description(), QString(256, u'D'));
    QString status, error;
    plugin.Request(QStringLiteral("x"), status, 1000, {}, {}, {}, 0, error);
    EXPECT_EQ(status, QString(256, u'S'));
    EXPECT_EQ(error, QString(256, u'E'));
}

TEST_F(PluginHostTest, ConcurrentCallsEachGetTheirOwnResult)
{
    const TPlugin& plugin = LoadOne(QStringLiteral("Sleepy"));
    constexpr int Threads = 8;
    constexpr int CallsPerThread = 5;
    std::vector<std::string> failures(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&plugin, &failures, t] {
            for (int call = 0; call < CallsPerThread; ++call) {
                const QString address = QStringLiteral("%1-%2-%3").arg(t % 2 ? QChar(u'u') : QChar(u'd')).arg(t).arg(call);
                QString status, error;
                const bool up = plugin.Request(address, status, 1000, {}, {}, {}, 0, error);
                if (status != address || up != (t % 2 == 1) || !error.isEmpty())
                    failures[t] += address.toStdString() + " -> " + status.toStdString() + "; ";
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (const std::string& failure : failures)
        EXPECT_TRUE(failure.empty()) << failure;
}

TEST_F(PluginHostTest, LibrariesThatAreNoPluginsAreSkippedWithAnError)
{
    InstallFixture(QStringLiteral("NoTitle"));
    InstallFixture(QStringLiteral("NoCheck"));
    test::WriteHomeFile(QStringLiteral("Plugins/Broken/Broken.so"), "not a shared object");
    test::WriteHomeFile(QStringLiteral("Plugins/Minimal/Readme.txt"), "not a library name");
    InstallFixture(QStringLiteral("Minimal"));

    plugins_.Load(PluginFolder());

    ASSERT_EQ(plugins_.Count(), 1);
    EXPECT_EQ(plugins_.Items().front()->Title(), QStringLiteral("Minimal"));
    const QStringList errors = ErrorList().Entries();
    ASSERT_EQ(errors.size(), 3) << errors.join(u'\n').toStdString();
    const QString all = errors.join(u'\n');
    for (const char* file : {"Broken/Broken.so", "NoTitle/NoTitle.so", "NoCheck/NoCheck.so"})
        EXPECT_TRUE(all.contains(QLatin1String(file))) << file << " not named in:\n" << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("GetTitle")));
    EXPECT_TRUE(all.contains(QStringLiteral("PingAddress nor PingService")));
}

TEST_F(PluginHostTest, FoldersAreVisitedDepthFirstFilesBeforeSubfolders)
{
    InstallLibrary(test::FixtureLibrary(QStringLiteral("Sleepy")), QStringLiteral("B/Deep/Sleepy.so"));
    InstallLibrary(test::FixtureLibrary(QStringLiteral("Both")), QStringLiteral("B/Both.so"));
    InstallLibrary(test::FixtureLibrary(QStringLiteral("Minimal")), QStringLiteral("C/Minimal.so"));
    InstallLibrary(test::FixtureLibrary(QStringLiteral("ErrorText")), QStringLiteral("Top.so"));

    plugins_.Load(PluginFolder());

    QStringList names;
    for (const auto& plugin : plugins_.Items())
        names << plugin->FileName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Top.so"), QStringLiteral("B\\Both.so"),
                                  QStringLiteral("B\\Deep\\Sleepy.so"), QStringLiteral("C\\Minimal.so")}));
}

TEST_F(PluginHostTest, FindPluginMatchesTheStoredName)
{
    InstallFixture(QStringLiteral("Minimal"));
    InstallLibrary(test::BuiltConnect(), QStringLiteral("Connect/Connect.so"));
    plugins_.Load(PluginFolder());
    ASSERT_EQ(plugins_.Count(), 2);

    struct Case {
        const char* name;
        const char* title; // the plug-in found; nullptr: none
    };
    const Case cases[] = {
        {"Connect\\Connect.dll", "Connect to port"},
        {"CONNECT\\connect.DLL", "Connect to port"},
        {"Connect\\Connect.so", "Connect to port"},
        {"Connect/Connect.so", "Connect to port"},
        {" Connect\\.\\Connect.dll ", "Connect to port"},
        {"Minimal\\Minimal.dll", "Minimal"},
        {"", nullptr},
        {"Connect.dll", nullptr},
        {"Plugins\\Connect\\Connect.dll", nullptr},
        {"..\\Plugins\\Connect\\Connect.dll", nullptr},
        {"Other\\Connect.dll", nullptr},
        {"Connect\\Connect.dll.bak", nullptr},
    };
    for (const Case& c : cases) {
        const TPlugin* found = plugins_.FindPlugin(QString::fromUtf8(c.name));
        EXPECT_EQ(found ? found->Title() : QString(), QString::fromUtf8(c.title ? c.title : "")) << c.name;
    }
    // A native absolute name is the library's own path.
    EXPECT_EQ(plugins_.FindPlugin(PluginFolder() + QStringLiteral("/Minimal/Minimal.so")),
              plugins_.FindPlugin(QStringLiteral("Minimal\\Minimal.so")));
}

TEST_F(PluginHostTest, ProgramWideListLoadsFromTheProgramFolderAndClosesLibraries)
{
    const QString path = InstallLibrary(test::BuiltConnect(), QStringLiteral("Connect/Connect.so"));
    ASSERT_EQ(Plugins(), nullptr);

    InitPlugins();
    ASSERT_NE(Plugins(), nullptr);
    const TPlugin* connect = FindPlugin(QStringLiteral("Connect\\Connect.dll"));
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->GetFullTitle(), QStringLiteral("Connect to port (Connect\\Connect.so)"));
    void* probe = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(probe, nullptr);
    if (probe)
        ::dlclose(probe); // drop the probe's own reference

    DestroyPlugins();
    EXPECT_EQ(Plugins(), nullptr);
    EXPECT_EQ(FindPlugin(QStringLiteral("Connect\\Connect.dll")), nullptr);
    EXPECT_EQ(::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library is still loaded";
}

TEST_F(PluginHostTest, DeviceTypesFindPluginsByEitherStoredForm)
{
    InstallLibrary(test::BuiltConnect(), QStringLiteral("Connect/Connect.so"));
    InitPlugins();
    const TPluginLookup lookup = PluginLookup();
    const TPlugin* connect = FindPlugin(QStringLiteral("Connect\\Connect.dll"));
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(lookup.Find(QStringLiteral("Plugins\\Connect\\Connect.dll")), connect);
    EXPECT_EQ(lookup.Find(QStringLiteral("connect\\CONNECT.dll")), connect);
    EXPECT_EQ(lookup.Find(QStringLiteral("Plugins\\Missing\\Missing.dll")), nullptr);
    EXPECT_EQ(lookup.FileName(connect), QStringLiteral("Connect\\Connect.so"));

    TGroups types;
    AddStdGroups(types, lookup);
    const TGroup* web = types.FindByName(QStringLiteral("Internet server"));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->Plugin, connect);
    DestroyPlugins();
}

} // namespace
} // namespace corvix
