// The metrics endpoint as the program starts it: the listen setting's
// forms, the exact text the endpoint serves after a cycle (TAppCore in this
// process), and a real Prometheus server scraping the real service.

#include "core/errorlist.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "shell/metricsendpoint.h"
#include "tests/shell/serviceprocess.h"
#include "tests/support/appcorefixture.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

using namespace corvix;
using test::WaitUntil;

namespace {

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A pinged device whose name needs every escape of the format, and a
// device Connect finds closed (nothing listens on port 9 of 127.0.0.7).
QByteArray FixtureMap()
{
    return "[Device0]\n Left=20\n Top=20\n Group=2\n ID=0\n Address=127.0.0.1\n"
           " [Name]\n  Count=2\n  Item0=Say \"hi\"\n  Item1=back\\slash\n"
           "[Device1]\n Name=Closed\n Left=120\n Top=20\n Group=1\n ID=1\n Address=127.0.0.7\n Port=9\n";
}

QByteArray FixtureSettings(quint16 port)
{
    return "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Test.map\nMetricsListen=127.0.0.1:" +
           QByteArray::number(port) +
           "\n[Device0]\nID=1\nName=Service\nPollMode=2\nPlugin=Connect\\Connect.so\n"
           "[Device1]\nID=2\nName=Server\nPollMode=2\n";
}

// GET with the event loop running; the body, or nothing on failure.
std::optional<QByteArray> Get(const QUrl& url, QByteArray* contentType = nullptr)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    if (!WaitUntil([&] { return reply->isFinished(); }, 10000) || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    if (contentType)
        *contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return reply->readAll();
}

} // namespace

TEST(MetricsListen, SettingForms)
{
    struct Case {
        const char* text;
        const char* address; // null: refused
        quint16 port;
    };
    const Case cases[] = {
        {"127.0.0.1:9464", "127.0.0.1", 9464},
        {"9464", "127.0.0.1", 9464},          // no address: loopback
        {":9464", "127.0.0.1", 9464},
        {"localhost:9100", "127.0.0.1", 9100},
        {"0.0.0.0:9464", "0.0.0.0", 9464},    // named by the user: every address
        {"[::1]:9464", "::1", 9464},
        {" 10.1.2.3:80 ", "10.1.2.3", 80},
        {"::1:9464", nullptr, 0},             // IPv6 needs brackets
        {"[::1]9464", nullptr, 0},
        {"127.0.0.1:0", nullptr, 0},
        {"127.0.0.1:65536", nullptr, 0},
        {"127.0.0.1:", nullptr, 0},
        {"monitor.example:9464", nullptr, 0}, // names are not looked up
        {"127.0.0.1:94a", nullptr, 0},
    };
    for (const Case& c : cases) {
        QString error;
        const auto listen = ParseMetricsListen(QString::fromLatin1(c.text), error);
        if (!c.address) {
            EXPECT_FALSE(listen.has_value()) << c.text;
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        ASSERT_TRUE(listen.has_value()) << c.text << ": " << error.toStdString();
        EXPECT_EQ(listen->Address, QHostAddress(QString::fromLatin1(c.address))) << c.text;
        EXPECT_EQ(listen->Port, c.port) << c.text;
    }
}

class Metrics : public test::AppCoreTest {
protected:
    void SetUp() override
    {
        AppCoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Maps/Test.map"), FixtureMap()));
        // The delivered Connect plug-in checks the closed port.
        ASSERT_TRUE(QDir().mkpath(test::Home() + "Plugins/Connect"));
        ASSERT_TRUE(QFile::copy(test::BuiltProgramDir() + "/Plugins/Connect/Connect.so",
                                test::Home() + "Plugins/Connect/Connect.so"));
    }
};

// After one cycle: the exact lines of both devices, escaped labels, the
// cycle and the devices by state.
TEST_F(Metrics, EndpointServesTheTextFormat)
{
    const quint16 port = FreePort();
    StartCore(FixtureSettings(port));
    ASSERT_NE(core_->MetricsEndpoint(), nullptr);
    ASSERT_EQ(core_->MetricsEndpoint()->Port(), port);
    TMonitor& monitor = core_->Monitor();
    monitor.PingNow();
    ASSERT_TRUE(WaitUntil([&] { return monitor.PingCount() == 0; }, 15000));

    QByteArray type;
    const auto body = Get(QUrl(QStringLiteral("http://127.0.0.1:%1/metrics").arg(port)), &type);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(type, "text/plain; version=0.0.4; charset=utf-8");
    const QStringList lines = QString::fromUtf8(*body).split(u'\n', Qt::SkipEmptyParts);
    const QString pinged = R"(map="Maps\\Test.map",device="Say \"hi\"\nback\\slash",address="127.0.0.1")";
    const QString closed = R"(map="Maps\\Test.map",device="Closed",address="127.0.0.7")";
    for (const QString& expected : QStringList{
             "corvix_device_up{" + pinged + "} 1", "corvix_device_up{" + closed + "} 0",
          "corvix_device_checks_total{" + pinged + "} 1", "corvix_device_checks_total{" + closed + "} 1",
          "corvix_device_failures_total{" + pinged + "} 0", "corvix_device_failures_total{" + closed + "} 1",
          QString("corvix_cycles_total 1"), QString(R"(corvix_devices{state="up"} 1)"),
          QString(R"(corvix_devices{state="down"} 1)"), QString(R"(corvix_devices{state="unknown"} 0)"),
          QString("# TYPE corvix_device_checks_total counter"), QString("# TYPE corvix_device_up gauge")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << body->toStdString();
    // Round-trip time only for the answer, in seconds.
    const QStringList rtt = lines.filter(QRegularExpression("^corvix_device_round_trip_seconds\\{"));
    ASSERT_EQ(rtt.size(), 1) << body->toStdString();
    EXPECT_TRUE(rtt[0].startsWith("corvix_device_round_trip_seconds{" + pinged + "} "));
    bool number = false;
    const double seconds = rtt[0].section(u' ', -1).toDouble(&number);
    EXPECT_TRUE(number && seconds >= 0 && seconds < 1) << rtt[0].toStdString();
    const QStringList cycle = lines.filter(QRegularExpression("^corvix_cycle_duration_seconds "));
    ASSERT_EQ(cycle.size(), 1);
    EXPECT_GT(cycle[0].section(u' ', -1).toDouble(), 0.0);
    EXPECT_TRUE(ErrorList().TakeErrors().isEmpty());
}

// A port already taken: one error-list entry, the program runs on.
TEST_F(Metrics, PortInUseIsOneError)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    StartCore(FixtureSettings(taken.serverPort()));
    EXPECT_EQ(core_->MetricsEndpoint()->Port(), 0);
    const QStringList errors = ErrorList().TakeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains("Metrics endpoint")) << errors[0].toStdString();
}

// The real service scraped by a real Prometheus server every second: its
// query API knows both devices with their up values and labels.
TEST(MetricsPrometheus, PrometheusScrapesTheService)
{
    if (!test::IsRoot())
        GTEST_SKIP() << "the internal ping of 127.0.0.1 needs root here";
    if (QStandardPaths::findExecutable("prometheus").isEmpty())
        GTEST_SKIP() << "prometheus is not installed (scripts/deps.sh installs it)";
    QTemporaryDir home, runtime, storage;
    ASSERT_TRUE(home.isValid() && runtime.isValid() && storage.isValid());
    const QString homePath = home.path() + u'/';
    const quint16 metricsPort = FreePort();
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Maps/Test.map"), FixtureMap()));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Corvix.ini"), FixtureSettings(metricsPort)));
    test::Service service(home.path(), runtime.path());
    ASSERT_TRUE(service.Printed("Test.map: Closed (127.0.0.7) is down")) << service.Output().toStdString();

    const quint16 prometheusPort = FreePort();
    const QString config = storage.path() + "/prometheus.yml";
    ASSERT_TRUE(test::WriteFile(config, "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                                        "scrape_configs:\n  - job_name: corvix\n    static_configs:\n"
                                        "      - targets: ['127.0.0.1:" +
                                            QByteArray::number(metricsPort) + "']\n"));
    QProcess prometheus;
    prometheus.setProcessChannelMode(QProcess::MergedChannels);
    prometheus.start("prometheus", {"--config.file=" + config, "--storage.tsdb.path=" + storage.path() + "/data",
                                    QString("--web.listen-address=127.0.0.1:%1").arg(prometheusPort)});
    ASSERT_TRUE(prometheus.waitForStarted(10000));

    QUrl query(QString("http://127.0.0.1:%1/api/v1/query").arg(prometheusPort));
    query.setQuery(QUrlQuery({{"query", "corvix_device_up"}}));
    QJsonArray result;
    const bool scraped = WaitUntil([&] {
        const auto body = Get(query);
        if (!body)
            return false;
        result = QJsonDocument::fromJson(*body).object()["data"].toObject()["result"].toArray();
        return result.size() == 2;
    }, 30000);
    prometheus.kill();
    prometheus.waitForFinished(5000);
    ASSERT_TRUE(scraped) << prometheus.readAll().toStdString();
    std::map<QString, QString> up; // device label -> value
    for (const QJsonValue& series : result) {
        const QJsonObject metric = series["metric"].toObject();
        EXPECT_EQ(metric["map"].toString(), "Maps\\Test.map");
        EXPECT_EQ(metric["job"].toString(), "corvix");
        up[metric["device"].toString()] = series["value"].toArray()[1].toString();
        if (metric["device"].toString() == "Closed") {
            EXPECT_EQ(metric["address"].toString(), "127.0.0.7");
        }
    }
    EXPECT_EQ(up["Say \"hi\"\nback\\slash"], "1");
    EXPECT_EQ(up["Closed"], "0");
    EXPECT_EQ(service.Terminate(), 0) << service.Errors().toStdString();
}
