#pragma once

#include <QObject>
#include <QString>

namespace corvix {

// Desktop notifications through the freedesktop notification service on
// the session bus (org.freedesktop.Notifications).  Calls never wait: a
// missing bus or service costs one error-list entry for the run and the
// action is skipped.  Main thread only.
class TDesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit TDesktopNotifier(QObject* parent = nullptr);
    // The texts are shown as plain text (markup characters escaped).
    bool Notify(const QString& summary, const QString& body);

private:
    void ReportOnce(const QString& reason);
    bool reported_ = false;
};

} // namespace corvix
