#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace corvix::test {

// While it lives, receives what the program asks the desktop to open for
// the given URL schemes, and keeps the URLs in order.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList& schemes = {QStringLiteral("file")});
    ~UrlRecorder() override;
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    QList<QUrl> Urls;

public Q_SLOTS:
    void Open(const QUrl& url) { Urls << url; }

private:
    QStringList schemes_;
};

} // namespace corvix::test
