#include "shell/versioncheck.h"

#include "core/checkpoint.h"
#include "core/textcodec.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace corvix {
namespace {
constexpr qint64 MaxPageBytes = 64 * 1024; // a version page is a few lines
}

TVersionCheck::TVersionCheck(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this))
{
    manager_->setCookieJar(nullptr);
}

TVersionCheck::~TVersionCheck()
{
    if (reply_)
        reply_->abort();
}

bool TVersionCheck::Start(const QString& pageUrl)
{
    Checkpoint("MFU.TCNVT.Execute");
    const QUrl url(pageUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty())
        return false;
    QNetworkRequest request(url);
    request.setTransferTimeout(TimeoutMs);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > MaxPageBytes && reply_)
            reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, &TVersionCheck::OnFinished);
    return true;
}

void TVersionCheck::OnFinished()
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    reply->deleteLater();
    reply_ = nullptr;
    if (reply->error() == QNetworkReply::NoError) {
        const QString line = NewerVersionLine(reply->read(MaxPageBytes));
        if (!line.isEmpty())
            Q_EMIT NewerVersion(line);
    }
    Q_EMIT Finished();
}

QString TVersionCheck::NewerVersionLine(const QByteArray& page)
{
    const QString current = QStringLiteral("Corvalis " CORVIX_VERSION);
    for (const QString& raw : DecodeText(page).split(u'\n')) {
        const QString line = TrimControl(raw).trimmed().toString();
        if (!line.contains(QLatin1String("Corvalis")))
            continue;
        return line == current ? QString() : line.left(200);
    }
    return {};
}

} // namespace corvix
