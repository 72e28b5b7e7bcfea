#include "shell/metricsendpoint.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "monitor/metrics.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>

namespace corvix {

namespace {
const QString kNotAvailable = QStringLiteral("the address is in use or not available");
}

std::optional<TMetricsListen> ParseMetricsListen(const QString& text, QString& error)
{
    const QString trimmed = text.trimmed();
    QString host;
    QString port = trimmed;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(QStringLiteral("]:"));
        if (close < 0) {
            error = QStringLiteral("an IPv6 address is written as [address]:port");
            return std::nullopt;
        }
        host = trimmed.mid(1, close - 1);
        port = trimmed.mid(close + 2);
    } else if (const qsizetype colon = trimmed.lastIndexOf(u':'); colon >= 0) {
        host = trimmed.left(colon);
        port = trimmed.mid(colon + 1);
        if (host.contains(u':')) {
            error = QStringLiteral("an IPv6 address is written as [address]:port");
            return std::nullopt;
        }
    }
    bool ok = false;
    const uint number = port.toUInt(&ok);
    if (!ok || number == 0 || number > 65535) {
        error = QStringLiteral("no port number from 1 to 65535");
        return std::nullopt;
    }
    TMetricsListen listen;
    listen.Port = quint16(number);
    if (host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        listen.Address = QHostAddress(QHostAddress::LocalHost);
    } else if (!listen.Address.setAddress(host)) {
        error = QStringLiteral("\"%1\" is not an IP address").arg(host);
        return std::nullopt;
    }
    return listen;
}

TMetricsEndpoint::TMetricsEndpoint(const TMaps& maps, const TMetrics& metrics, QObject* parent)
    : QObject(parent), maps_(maps), metrics_(metrics)
{
}

TMetricsEndpoint::~TMetricsEndpoint() = default;

QString TMetricsEndpoint::SettingError(const QString& setting) const
{
    const QString text = setting.trimmed();
    if (text.isEmpty() || (server_ && text == setting_))
        return {};
    QString error;
    const std::optional<TMetricsListen> listen = ParseMetricsListen(text, error);
    if (!listen)
        return error;
    // A trial listen, closed at once: the endpoint itself listens on OK.
    QTcpServer trial;
    if (!trial.listen(listen->Address, listen->Port))
        return kNotAvailable;
    return {};
}

void TMetricsEndpoint::Apply(const QString& setting)
{
    Checkpoint("ME.TME.Apply");
    const QString text = setting.trimmed();
    if (text == setting_ && (server_ || text.isEmpty()))
        return;
    setting_ = text;
    server_.reset();
    port_ = 0;
    if (text.isEmpty())
        return;
    QString error;
    const std::optional<TMetricsListen> listen = ParseMetricsListen(text, error);
    if (!listen) {
        AddError(QStringLiteral("Metrics endpoint \"%1\" not started: %2.").arg(text, error));
        return;
    }
    auto server = std::make_unique<QHttpServer>();
    const auto serve = [this] {
        QHttpServerResponse response(QByteArrayLiteral("text/plain; version=0.0.4; charset=utf-8"),
                                     metrics_.Render(maps_));
        return response;
    };
    server->route(QStringLiteral("/metrics"), serve);
    const quint16 port = server->listen(listen->Address, listen->Port);
    if (port == 0) {
        AddError(QStringLiteral("Metrics endpoint \"%1\" not started: %2.").arg(text, kNotAvailable));
        return;
    }
    port_ = port;
    server_ = std::move(server);
}

} // namespace corvix
