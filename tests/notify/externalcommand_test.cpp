// External commands: templates, placeholders, storage, and real programs
// started for the selected devices of a map.

#include "notify/commandline.h"
#include "notify/externalcommand.h"
#include "notify/programstart.h"

#include "core/inifile.h"
#include "map/device.h"
#include "map/map.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvix;
using namespace corvix::test;

namespace {

QProcessEnvironment TestEnv()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TOOLS"), QStringLiteral("/opt/tools"));
    env.insert(QStringLiteral("EMPTY"), QString());
    return env;
}

// A program that records its arguments, working folder and environment as
// one JSON file per start in its own folder.
struct Recorder {
    QTemporaryDir Dir;
    QString Program() const { return Dir.filePath(QStringLiteral("record-args")); }
    bool Make()
    {
        QFile file(Program());
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("#!/usr/bin/python3\n"
                   "import json, os, sys\n"
                   "out = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), 'run-%d.json' % os.getpid())\n"
                   "with open(out + '.tmp', 'w') as f:\n"
                   "    json.dump({'argv': sys.argv[1:], 'cwd': os.getcwd(), 'env': dict(os.environ)}, f)\n"
                   "os.rename(out + '.tmp', out)\n");
        file.close();
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QList<QJsonObject> Runs() const
    {
        QList<QJsonObject> runs;
        for (const QString& name : QDir(Dir.path()).entryList({QStringLiteral("run-*.json")}, QDir::Files)) {
            QFile f(Dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                runs << QJsonDocument::fromJson(f.readAll()).object();
        }
        return runs;
    }
};

QStringList Argv(const QJsonObject& run)
{
    QStringList args;
    for (const QJsonValue& v : run[QStringLiteral("argv")].toArray())
        args << v.toString();
    return args;
}

} // namespace

TEST(CommandLine, EnvironmentAndPlaceholders)
{
    const QProcessEnvironment env = TestEnv();
    const struct {
        const char* text;
        const char* expanded;
    } expansions[] = {
        {"%TOOLS%/ping", "/opt/tools/ping"},
        {"%NO_SUCH%/x %TOOLS%", "%NO_SUCH%/x /opt/tools"},
        {"%EMPTY%x", "%EMPTY%x"},
        {"%Address %TOOLS%", "%Address /opt/tools"},
        {"50% of %TOOLS%", "50% of /opt/tools"},
    };
    for (const auto& c : expansions)
        EXPECT_EQ(ExpandEnvironment(QString::fromLatin1(c.text), env), QString::fromLatin1(c.expanded)) << c.text;

    const struct {
        const char* parameters;
        QStringList asked;
    } placeholders[] = {
        {"-u:%User -p:%Password -r \\\\%Address", {"%User", "%Password"}},
        {"%Address %Made_up1 %IP %Name %made_UP1", {"%Made_up1"}},
        {"50% %Address", {}},
    };
    for (const auto& c : placeholders) {
        TExternalCommand command;
        command.Application = QStringLiteral("tool");
        command.Parameters = QString::fromLatin1(c.parameters);
        EXPECT_EQ(command.UserPlaceholders(), c.asked) << c.parameters;
    }
}

TEST(CommandLine, ValuesFillWholeArgumentsAndAreNeverExpanded)
{
    const QHash<QString, QString> values{
        {QStringLiteral("%Name"), QStringLiteral("x; rm -rf ~")},
        {QStringLiteral("%Address"), QStringLiteral("$(reboot) \"quoted\" %TOOLS% %Name")},
        {QStringLiteral("%User"), QStringLiteral("a b")},
    };
    const TProgramCommand line = BuildCommandLine(QStringLiteral("%TOOLS%/ssh"),
                                               QStringLiteral("-e \"two words\" -l%User %Name --host=%address 50%"),
                                               values, TestEnv());
    EXPECT_EQ(line.Program, QStringLiteral("/opt/tools/ssh"));
    EXPECT_EQ(line.Arguments, (QStringList{QStringLiteral("-e"), QStringLiteral("two words"), QStringLiteral("-la b"),
                                           QStringLiteral("x; rm -rf ~"),
                                           QStringLiteral("--host=$(reboot) \"quoted\" %TOOLS% %Name"),
                                           QStringLiteral("50%")}));
}

TEST(ExternalCommands, StorageStandardCommandsAndCopyNames)
{
    TExternalCommands commands;
    TMyIniFile empty;
    commands.Init(empty);
    ASSERT_GT(commands.Count(), 0);
    EXPECT_EQ(commands.Get(0)->Comment, QStringLiteral("Ping"));
    for (int i = 0; i < commands.Count(); ++i) {
        const TExternalCommand& c = *commands.Get(i);
        EXPECT_TRUE(c.Groups.isEmpty());
        // Every standard command names a program of this system, no Windows tool.
        EXPECT_FALSE(c.Application.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) << c.Comment.toStdString();
        EXPECT_FALSE(c.Parameters.contains(QLatin1Char('\\'))) << c.Comment.toStdString();
    }

    TMyIniFile ini;
    ini.LoadFromText(u"[ExtCmd0]\nComment=Ping\nApplication=ping\nParameters=-c 3 %Address\nGroups=1;x;3\n"
                     u"[ExtCmd1]\nComment=Web\nApplication=xdg-open\nParameters=http://%Address/\nGroups=\n"
                     u"[ExtCmd3]\nComment=Lost\n");
    commands.Init(ini);
    ASSERT_EQ(commands.Count(), 2); // up to the first missing section
    EXPECT_EQ(commands.Get(0)->Groups, (QList<int>{1, -1, 3}));
    EXPECT_TRUE(commands.Get(1)->AppliesTo(42));
    EXPECT_FALSE(commands.Get(0)->AppliesTo(2));

    commands.Get(1)->Groups = {7};
    commands.Add(std::make_unique<TExternalCommand>())->Comment = QStringLiteral("New");
    commands.SaveConfig(ini);
    TExternalCommands back;
    back.Init(ini);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Get(1)->Groups, QList<int>{7});
    EXPECT_EQ(back.Get(2)->Comment, QStringLiteral("New"));
    EXPECT_EQ(back.Get(2)->Parameters, QStringLiteral("%Address"));

    const struct {
        const char* from;
        const char* to;
    } copies[] = {{"Ping", "Ping 2"}, {"Ping 2", "Ping 3"}, {"Ping 0", "Ping 0 2"}, {"Win 10 x", "Win 10 x 2"}, {"9", "9 2"}};
    for (const auto& c : copies)
        EXPECT_EQ(CopyCommandName(QString::fromLatin1(c.from)), QString::fromLatin1(c.to)) << c.from;
}

TEST(ExternalCommands, StartsARealProgramPerSelectedDeviceWithLiteralValues)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Make());
    const QString canary = recorder.Dir.filePath(QStringLiteral("pwned"));

    TGroup router, printer;
    router.Id = 5;
    printer.Id = 6;
    TMap map;
    const auto add = [&](const QString& name, const QString& address, TGroup* type, bool selected) {
        auto device = std::make_unique<TDevice>();
        device->Name = device->DisplayName = name;
        device->Address = address;
        device->DeviceType = type;
        device->SetSelected(selected);
        map.Devices.Add(std::move(device));
    };
    add(QStringLiteral("x; rm -rf ~"), QStringLiteral("127.0.0.1"), &router, true);
    add(QStringLiteral("$(touch ") + canary + QLatin1Char(')'), QStringLiteral("`touch ") + canary + QLatin1Char('`'),
        &router, true);
    add(QStringLiteral("not selected"), QStringLiteral("10.0.0.1"), &router, false);
    add(QStringLiteral("printer"), QStringLiteral("10.0.0.2"), &printer, true);

    qputenv("CORVIX_TEST_FLAG", "from-template");
    TExternalCommand command;
    command.Application = recorder.Program();
    command.Parameters = QStringLiteral("--name %Name --address=%Address %IP %User %CORVIX_TEST_FLAG%");
    command.Groups = {5};
    ASSERT_EQ(command.UserPlaceholders(), QStringList{QStringLiteral("%User")});
    EXPECT_EQ(command.Execute(map, {{QStringLiteral("%User"), QStringLiteral("admin; reboot")}}), 2);

    ASSERT_TRUE(WaitUntil([&] { return recorder.Runs().size() == 2; }, 15000));
    ProcessEventsFor(300); // a third, wrong start would show up now
    QList<QStringList> argvs;
    for (const QJsonObject& run : recorder.Runs()) {
        argvs << Argv(run);
        EXPECT_EQ(run[QStringLiteral("cwd")].toString(), QDir(recorder.Dir.path()).canonicalPath());
    }
    std::sort(argvs.begin(), argvs.end());
    const QList<QStringList> expected{
        {QStringLiteral("--name"), QStringLiteral("$(touch ") + canary + QLatin1Char(')'),
         QStringLiteral("--address=`touch ") + canary + QLatin1Char('`'), QStringLiteral("`touch ") + canary + QLatin1Char('`'),
         QStringLiteral("admin; reboot"), QStringLiteral("from-template")},
        {QStringLiteral("--name"), QStringLiteral("x; rm -rf ~"), QStringLiteral("--address=127.0.0.1"),
         QStringLiteral("127.0.0.1"), QStringLiteral("admin; reboot"), QStringLiteral("from-template")},
    };
    EXPECT_EQ(argvs, expected);
    EXPECT_FALSE(QFile::exists(canary));

    // Nothing selected among the command's types: nothing starts.
    command.Groups = {99};
    EXPECT_EQ(command.Execute(map, {}), 0);
}

TEST(ExternalCommands, AProgramThatCannotStartGivesTheSystemsReason)
{
    QString error;
    EXPECT_FALSE(StartProgram({QStringLiteral("/nonexistent/tool"), {QStringLiteral("x")}}, &error));
    EXPECT_FALSE(error.isEmpty());
}
