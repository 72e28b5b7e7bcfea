#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace corvix {

// The check for a newer version: one GET of the version page (system proxy,
// no cookies, 10 s time-out); the first line naming the product is the
// newest release.  Every failure is silent.  It only tells: nothing is
// downloaded or run.
class TVersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 10000;

    explicit TVersionCheck(QObject* parent = nullptr);
    ~TVersionCheck() override;

    // Starts the request; false when the address is no http(s) address.
    bool Start(const QString& pageUrl);

    // The line of the page that names a release other than this one; empty
    // when there is none (or it is this version).
    static QString NewerVersionLine(const QByteArray& page);

Q_SIGNALS:
    // A newer release than this one exists: the page's line naming it.
    void NewerVersion(const QString& line);
    // The request ended, with or without a notice.
    void Finished();

private:
    void OnFinished();

    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
};

} // namespace corvix
