// The API requests (messages 1025 and 1911) over the real local channel,
// answered by the real "Corvix /asservice" process, and the script client
// "Corvix --send".

#include "tests/shell/serviceprocess.h"
#include "tests/support/ftpserver.h"
#include "tests/support/testenv.h"

#include "platform/localchannel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvix;

namespace {

// Five devices: a router with a hint, a hub (a bound type), a server and two
// workstations; no lines.  One rule watches the server.
constexpr char ApiMap[] = "[Device0]\n Name=Router\n Left=20\n Top=20\n Group=8\n ID=0\n Address=127.0.0.1\n"
                          " Hint=edge\n"
                          "[Device1]\n Name=Hub A\n Left=120\n Top=20\n Group=15\n ID=1\n"
                          "[Device2]\n Name=Server\n Left=220\n Top=20\n Group=1\n ID=2\n Address=127.0.0.1\n"
                          "[Device3]\n Name=WS3\n Left=20\n Top=120\n Group=2\n ID=3\n Address=127.0.0.1\n"
                          "[Device4]\n Name=WS4\n Left=120\n Top=120\n Group=2\n ID=4\n Address=127.0.0.1\n";

class ApiService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid() && runtime_.isValid());
        ASSERT_TRUE(test::WriteFile(MapPath(), ApiMap));
        StartService();
        folder_ = runtime_.path() + QStringLiteral("/Corvalis/");
    }

    // The service on the API map with these settings added.
    void StartService(const QByteArray& moreSettings = {})
    {
        service_.reset();
        ASSERT_TRUE(test::WriteFile(home_.path() + QStringLiteral("/Corvix.ini"),
                                    "[Config]\nPingPeriod=600\nPingTimeOut=1\nMapFile=Maps\\Api.map\n" + moreSettings));
        service_ = std::make_unique<test::Service>(home_.path(), runtime_.path());
        ASSERT_TRUE(service_->Printed("runs headless")) << service_->Errors().toStdString();
    }
    QString MapPath() const { return home_.path() + QStringLiteral("/Maps/Api.map"); }

    TChannelAnswer Ask(int message, int command, const QString& text)
    {
        const TChannelReply reply = SendChannelRequest(folder_, {message, command, text});
        EXPECT_TRUE(reply.Delivered) << reply.Error.toStdString();
        return reply.Answer;
    }
    TChannelAnswer Api(int command, const QString& text) { return Ask(ApiRequestMessage, command, text); }

    // "Corvix <arguments>" run as a script would: exit code, output, errors.
    struct TRun {
        int Code = -1;
        QString Out, Err;
    };
    TRun Run(const QStringList& arguments)
    {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVIX_HOME"), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        client.setProcessEnvironment(env);
        client.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), arguments);
        TRun run;
        if (client.waitForFinished(test::ServiceStartMs) && client.exitStatus() == QProcess::NormalExit)
            run.Code = client.exitCode();
        run.Out = QString::fromUtf8(client.readAllStandardOutput());
        run.Err = QString::fromUtf8(client.readAllStandardError());
        return run;
    }

    QTemporaryDir home_, runtime_;
    std::unique_ptr<test::Service> service_;
    QString folder_;
};

struct TApiCase {
    int Command;
    const char* Request; // "{M}" stands for the shown map's ID
    int Result;
    const char* Answer;  // on failure: the reason
};

// In order: later rows see what earlier ones changed.
const TApiCase ApiCases[] = {
    // Maps and devices.
    {31, "", 1, "1"},
    {30, "0", 1, "{M}"},
    {30, "1", 0, "Index 1 is out of range (0 to 0)."},
    {26, "{M}", 1, "Maps\\Api.map"},
    {27, "{M}", 1, "5"},
    {25, "{M}#4", 1, "4"},
    {25, "{M}#5", 0, "Index 5 is out of range (0 to 4)."},
    {62, "{M}#0", 1, "Router"},
    {62, "{M}#9", 0, "There is no device with ID 9 on the map {M}."},
    {62, "999#0", 0, "There is no open map with ID 999."},
    {62, "{M}#x", 0, "The device ID \"x\" is not a number."},
    {62, "{M}", 0, "The request lacks an argument after the map ID."},
    {63, "{M}#0#Edge #1 router", 1, ""}, // a text value keeps its "#"
    {62, "{M}#0", 1, "Edge #1 router"},
    {64, "{M}#0", 1, "edge"},
    {70, "{M}#0", 1, "127.0.0.1"},
    {73, "{M}#0#70000", 0, "The port 70000 is not between 0 and 65535."},
    {73, "{M}#0#8080", 1, ""},
    {72, "{M}#0", 1, "8080"},
    {61, "{M}#0#999", 0, "There is no device type with ID 999."},
    {60, "{M}#0", 1, "8"},
    {83, "{M}#0#100", 1, ""},
    {82, "{M}#0", 1, "100"},
    {97, "{M}#0#1", 1, ""},
    {96, "{M}#0", 1, "1"},
    {95, "{M}#0#checked by hand", 1, ""},
    {94, "{M}#0", 1, "checked by hand"},
    {81, "{M}#0#2", 0, "The value \"2\" is not a boolean (1 or 0)."},
    {81, "{M}#0#1", 1, ""},
    {80, "{M}#0", 1, "1"},
    // Device types.
    {19, "", 1, "37"},
    {20, "14", 1, "15"},
    {2, "15", 1, "Hub"},
    {2, "999", 0, "There is no device type with ID 999."},
    {1, "15#Hub #2", 1, ""},
    {2, "15", 1, "Hub #2"},
    {11, "15#yes", 0, "The value \"yes\" is not a boolean (1 or 0)."},
    {11, "15#1", 1, ""},
    {12, "15", 1, "1"},
    {7, "15#3", 0, "The polling mode 3 is not 0, 1 or 2."},
    {8, "15", 1, "1"},
    {9, "1#Nothing.so", 1, ""},
    {10, "1", 1, ""},
    {21, "", 1, "38"},
    {19, "", 1, "38"},
    {22, "38", 1, ""},
    {22, "38", 0, "There is no device type with ID 38."},
    {19, "19", 0, "Command 19 takes no arguments."},
    // Bindings: each lists the other; unbinding removes a first entry too.
    {88, "{M}#3#4", 1, ""},
    {87, "{M}#3#0", 1, "4"},
    {87, "{M}#4#0", 1, "3"},
    {88, "{M}#4#2", 1, ""},
    {88, "{M}#3#3", 0, "A device cannot be bound to itself."},
    {89, "{M}#3#4", 1, ""},
    {86, "{M}#3", 1, "0"},
    {87, "{M}#4#0", 1, "2"},
    // Extra addresses.
    {92, "{M}#0#1\n5\n7\n10.0.0.9", 1, ""},
    {92, "{M}#0#0\nx\n", 0, "The address text names no address (alive, x, y and address on four lines)."},
    {92, "{M}#0#0\nx\n\nhost", 1, ""},
    {91, "{M}#0#0", 1, "1\n5\n7\n10.0.0.9"},
    {91, "{M}#0#1", 1, "0\n0\n0\nhost"},
    {93, "{M}#0#0", 1, ""},
    {90, "{M}#0", 1, "1"},
    {93, "{M}#0#5", 0, "Index 5 is out of range (0 to 0)."},
    // Adding and deleting: the delete also leaves the bindings.
    {28, "{M}", 1, "5"},
    {27, "{M}", 1, "6"},
    {29, "{M}#5", 1, ""},
    {29, "{M}#5", 0, "There is no device with ID 5 on the map {M}."},
    {29, "{M}#2", 1, ""},
    {86, "{M}#4", 1, "0"},
    {27, "{M}", 1, "4"},
    {42, "", 0, "Unknown command 42."},
    {23, "", 1, ""},
};

TEST_F(ApiService, RequestsAnswerAsTheTableSays)
{
    const TChannelAnswer current = Api(24, {});
    ASSERT_EQ(current.Result, 1) << current.Text.toStdString();
    const QString mapId = current.Text;
    for (const TApiCase& c : ApiCases) {
        QString request = QString::fromUtf8(c.Request);
        request.replace(QStringLiteral("{M}"), mapId);
        QString expected = QString::fromUtf8(c.Answer);
        expected.replace(QStringLiteral("{M}"), mapId);
        const TChannelAnswer answer = Api(c.Command, request);
        EXPECT_EQ(answer.Result, c.Result) << c.Command << " " << request.toStdString();
        EXPECT_EQ(answer.Text, expected) << c.Command << " " << request.toStdString();
    }

    // The chat program's query: the router's picture (absolute) and hint.
    const TChannelAnswer info = Ask(AddressQueryMessage, 0, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(info.Result, 1);
    EXPECT_TRUE(info.Text.startsWith(u'/') && info.Text.endsWith(QStringLiteral("\r\nedge"))) << info.Text.toStdString();
    EXPECT_EQ(Ask(AddressQueryMessage, 0, QStringLiteral("10.99.99.99")).Result, 0);

    // A request longer than the block is refused whole.
    const TChannelAnswer tooLong = Api(1, QStringLiteral("15#") + QString(10000, u'x'));
    EXPECT_EQ(tooLong.Result, 0);
    EXPECT_EQ(tooLong.Text, QStringLiteral("The request is longer than 9999 characters."));
    EXPECT_EQ(Api(2, QStringLiteral("15")).Text, QStringLiteral("Hub #2"));
    EXPECT_EQ(service_->Terminate(), 0) << service_->Errors().toStdString();
}

TEST_F(ApiService, ScriptClientPrintsTextOrJson)
{
    const QString map = Api(24, {}).Text;
    TRun name = Run({QStringLiteral("--send"), QStringLiteral("api"), QStringLiteral("62"), map + QStringLiteral("#0")});
    EXPECT_EQ(name.Code, 0);
    EXPECT_EQ(name.Out, QStringLiteral("Router\n"));

    TRun refused = Run({QStringLiteral("--send"), QStringLiteral("api"), QStringLiteral("61"),
                        map + QStringLiteral("#0#999")});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_EQ(refused.Out, QString());
    EXPECT_EQ(refused.Err, QStringLiteral("Corvix: There is no device type with ID 999.\n"));

    TRun json = Run({QStringLiteral("--json"), QStringLiteral("--send"), QStringLiteral("api"), QStringLiteral("92"),
                     map + QStringLiteral("#0#1\n2\n3\n\"host\"")});
    EXPECT_EQ(json.Code, 0);
    EXPECT_EQ(json.Out, QStringLiteral("{\"result\":1,\"text\":\"\"}\n"));
    json = Run({QStringLiteral("--json"), QStringLiteral("--send"), QStringLiteral("api"), QStringLiteral("91"),
                map + QStringLiteral("#0#0")});
    EXPECT_EQ(json.Out, QStringLiteral("{\"result\":1,\"text\":\"1\\n2\\n3\\n\\\"host\\\"\"}\n"));

    TRun address = Run({QStringLiteral("--send"), QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    EXPECT_EQ(address.Code, 0);
    EXPECT_TRUE(address.Out.endsWith(QStringLiteral("\r\nedge\n"))) << address.Out.toStdString();

    EXPECT_EQ(service_->Terminate(), 0) << service_->Errors().toStdString();
    TRun gone = Run({QStringLiteral("--json"), QStringLiteral("--send"), QStringLiteral("api"), QStringLiteral("31")});
    EXPECT_EQ(gone.Code, 2);
    EXPECT_EQ(gone.Out, QStringLiteral("{\"error\":\"No instance of Corvix is running.\",\"result\":null}\n"));
}

// A service has nobody to answer "Save changes?" at its stop: what requests
// changed is saved rather than lost, a series not ended with "apply" too.
TEST_F(ApiService, ChangesAreSavedToTheMapFileAtTheStop)
{
    const QString map = Api(24, {}).Text;
    ASSERT_EQ(Api(63, map + QStringLiteral("#0#Core router")).Result, 1);
    ASSERT_EQ(Api(23, {}).Result, 1);
    ASSERT_EQ(Api(85, map + QStringLiteral("#4#300")).Result, 1); // not applied
    EXPECT_FALSE(test::ReadFile(MapPath()).contains("Core router")) << "saved only at the stop";
    EXPECT_EQ(service_->Terminate(), 0) << service_->Errors().toStdString();
    const QByteArray saved = test::ReadFile(MapPath());
    EXPECT_TRUE(saved.contains("Name=Core router")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Top=300")) << saved.toStdString();
    EXPECT_TRUE(service_->Printed("Saved map: ")) << service_->Output().toStdString();
}

// Locked against changes, the program refuses every changing request and
// answers the others; locked against moving only, just the moves.
TEST_F(ApiService, LockedProgramRefusesChangesAndAnswersReads)
{
    EXPECT_EQ(service_->Terminate(), 0);
    struct Case {
        int Mode;
        int Command;
        const char* Request; // "{M}" stands for the shown map's ID
        int Result;
    };
    const Case cases[] = {
        {1, 62, "{M}#0", 1},         {1, 63, "{M}#0#Renamed", 0}, {1, 83, "{M}#0#300", 0},
        {1, 28, "{M}", 0},           {1, 21, "", 0},              {1, 1, "15#Renamed", 0},
        {1, 81, "{M}#0#1", 0},       {1, 88, "{M}#3#4", 0},       {1, 19, "", 1},
        {1, 97, "{M}#0#1", 1},       {1, 23, "", 1},              {2, 63, "{M}#0#Renamed", 1},
        {2, 83, "{M}#0#300", 0},     {2, 85, "{M}#0#300", 0},     {2, 82, "{M}#0", 1},
    };
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        StartService("[Lock]\nLocked=1\nUnlock=0\nMode=" + QByteArray::number(mode)
                     + "\nPassword=00112233445566778899AABBCCDDEEFF\n");
        const QString map = Api(24, {}).Text;
        for (const Case& c : cases) {
            if (c.Mode != mode)
                continue;
            const QString request = QString::fromUtf8(c.Request).replace(QStringLiteral("{M}"), map);
            const TChannelAnswer answer = Api(c.Command, request);
            EXPECT_EQ(answer.Result, c.Result) << c.Command << " " << answer.Text.toStdString();
            if (c.Result == 0) {
                EXPECT_TRUE(answer.Text.startsWith(QStringLiteral("Corvix is locked against changes")))
                    << answer.Text.toStdString();
            }
        }
        EXPECT_EQ(Api(82, map + QStringLiteral("#0")).Text, QStringLiteral("20")) << "the router did not move";
        EXPECT_EQ(service_->Terminate(), 0) << service_->Errors().toStdString();
    }
    EXPECT_FALSE(test::ReadFile(MapPath()).contains("Top=300"));
}

// Setting a linked map on an FTP server (69) is answered at once, and so is
// the next request, while the server is silent: the map is read on a worker
// and linked in when the server answers.
TEST_F(ApiService, LinkedMapOnAnFtpServerIsReadOffTheAnsweringThread)
{
    test::FtpServer ftp;
    QString reason;
    ASSERT_TRUE(ftp.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(test::WriteFile(ftp.Root() + QStringLiteral("Linked.map"),
                                "[Device0]\n Name=Far\n ID=0\n Group=1\n Left=10\n Top=10\n Address=127.0.0.1\n"));
    const QString map = Api(24, {}).Text;
    ASSERT_EQ(Api(31, {}).Text, QStringLiteral("1"));
    // Workstations (type 2) open another map by double click.
    ASSERT_EQ(Api(13, QStringLiteral("2#1")).Result, 1);

    ftp.Pause();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Api(69, map + QStringLiteral("#3#") + ftp.Url(QStringLiteral("Linked.map"))).Result, 1);
    EXPECT_EQ(Api(62, map + QStringLiteral("#0")).Text, QStringLiteral("Router"));
    EXPECT_LT(timer.elapsed(), 3000) << "answered while the server is silent";
    EXPECT_EQ(Api(31, {}).Text, QStringLiteral("1")) << "not read yet";

    ftp.Resume();
    ASSERT_TRUE(test::WaitUntil([&] { return Api(31, {}).Text == QStringLiteral("2"); }, 20000));
    const QString linked = Api(30, QStringLiteral("1")).Text;
    EXPECT_EQ(Api(62, linked + QStringLiteral("#0")).Text, QStringLiteral("Far"));
    EXPECT_EQ(service_->Terminate(), 0) << service_->Errors().toStdString();
}

// A process of another user that reaches the socket (its folder opened up
// here on purpose) is refused by the peer check; ours are still served.
TEST_F(ApiService, PeerOfAnotherUserIsRefused)
{
    if (!test::IsRoot())
        GTEST_SKIP() << "needs root to run a client as another user";
    const QByteArray runtime = QFile::encodeName(runtime_.path());
    ASSERT_EQ(::chmod(runtime.constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder_).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ChannelSocketPath(folder_)).constData(), 0777), 0);

    // Sends "add a device type" (1025, command 21) and prints what came back.
    const QString client = QStringLiteral(
        "import socket, struct, sys\n"
        "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
        "s.connect(sys.argv[1])\n"
        "data = b''\n"
        "try:\n"
        "    s.sendall(struct.pack('>iii', 8, 1025, 21))\n"
        "    while True:\n"
        "        chunk = s.recv(100)\n"
        "        if not chunk: break\n"
        "        data += chunk\n"
        "except OSError:\n"
        "    pass\n"
        "print('answer' if data else 'refused')\n");
    QProcess other;
    other.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                            QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                                            QStringLiteral("-c"), client, ChannelSocketPath(folder_)});
    ASSERT_TRUE(other.waitForFinished(test::ServiceStartMs));
    EXPECT_EQ(other.readAllStandardOutput(), QByteArray("refused\n")) << other.readAllStandardError().toStdString();

    EXPECT_EQ(Api(19, {}).Text, QStringLiteral("37")) << "no type was added";
    EXPECT_EQ(service_->Terminate(), 0) << service_->Errors().toStdString();
}

} // namespace
