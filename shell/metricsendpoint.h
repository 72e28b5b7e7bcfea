#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QHttpServer;

namespace corvix {

class TMaps;
class TMetrics;

// Where the metrics endpoint listens, from "MetricsListen": "port",
// ":port", "address:port" or "[IPv6 address]:port".  Without an address,
// and for "localhost", the endpoint binds to the loopback address; any
// other address must be written as one (no name is looked up).
struct TMetricsListen {
    QHostAddress Address;
    quint16 Port = 0;
};
// Empty result with the reason in error for a text that names no address and port.
std::optional<TMetricsListen> ParseMetricsListen(const QString& text, QString& error);

// The metrics in the Prometheus text format at "/metrics" over
// HTTP (Qt's HTTP server).  Main thread: the metrics are rendered from the
// maps when a request comes.
class TMetricsEndpoint : public QObject {
    Q_OBJECT
public:
    TMetricsEndpoint(const TMaps& maps, const TMetrics& metrics, QObject* parent = nullptr);
    ~TMetricsEndpoint() override;

    // Listens as the setting says (an empty setting: not at all); a setting
    // that cannot be served costs one error-list entry.  Listening again
    // with the setting in use changes nothing.
    void Apply(const QString& setting);
    // Why setting could not be served (empty when it can): a text that names
    // no address and port, or an address and port that nobody may listen on
    // now.  The setting in use counts as servable.
    QString SettingError(const QString& setting) const;
    // The port listened on; 0 when not listening.
    quint16 Port() const { return port_; }

private:
    const TMaps& maps_;
    const TMetrics& metrics_;
    QString setting_;
    quint16 port_ = 0;
    std::unique_ptr<QHttpServer> server_;
};

} // namespace corvix
