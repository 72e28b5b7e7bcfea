#include "notify/desktopnotify.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace corvix {

TDesktopNotifier::TDesktopNotifier(QObject* parent) : QObject(parent) {}

bool TDesktopNotifier::Notify(const QString& summary, const QString& body)
{
    Checkpoint("DNU.TDN.Notify");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        ReportOnce(QStringLiteral("no session bus"));
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Servers may read the body as a subset of HTML: device names stay text.
    call << QStringLiteral("Corvalis") << quint32(0) << QString() << summary.toHtmlEscaped() << body.toHtmlEscaped()
         << QStringList() << QVariantMap() << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<quint32> reply = *finished;
        if (reply.isError())
            ReportOnce(reply.error().message());
        finished->deleteLater();
    });
    return true;
}

void TDesktopNotifier::ReportOnce(const QString& reason)
{
    if (reported_)
        return;
    reported_ = true;
    AddError(QStringLiteral("Desktop notifications are not available: %1").arg(reason));
}

} // namespace corvix
