#pragma once

#include "notify/smtpconfig.h"
#include "notify/smtpmessage.h"
#include "notify/smtpreply.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QSslSocket;
class QTimer;

namespace corvix {

// How long each step of the dialogue may take, in milliseconds (the reply
// waits are those RFC 5321 suggests).  Every one that passes ends the mail
// with "EmailTimeOut".
struct TSmtpTimeouts {
    int Connect = 30'000;   // TCP connect and each TLS handshake
    int Greeting = 300'000; // the server's "220"
    int Command = 300'000;  // EHLO, STARTTLS, AUTH, MAIL, RCPT replies
    int DataStart = 120'000;
    int DataBlock = 180'000; // no progress while the mail text is written
    int DataEnd = 600'000;   // the reply to the final "."
};

// One notification mail: the SMTP dialogue with the configured server,
// one mail transaction per recipient on one connection.  Event-driven on
// the thread it lives on (never blocks it).  STARTTLS is used whenever the
// server offers it, port 465 speaks TLS from the start, and certificates are
// verified (against the system's authorities and the optional CA file).  A
// password is only sent over an encrypted link unless the settings allow a
// plain one.  Every failure ends the dialogue after one error-list entry;
// the texts never contain the user name or password.
class TSmtpSender : public QObject {
    Q_OBJECT
public:
    TSmtpSender(TEMailCfg cfg, QString subject, QList<TMailRecipient> recipients, QObject* parent = nullptr);
    ~TSmtpSender() override;

    void SetTimeouts(const TSmtpTimeouts& timeouts) { timeouts_ = timeouts; }
    // The random start delay (50 to 149 ms) spreads the mails of quick
    // batches; tests switch it off.
    void SetStartDelay(bool on) { startDelay_ = on; }
    // The local host name used in EHLO (empty: the address literal).
    void SetHostName(const QString& name) { hostName_ = name; }

    void Start();

    bool Finished() const { return done_; }
    const QString& LastError() const { return lastError_; }

Q_SIGNALS:
    // Once, when the dialogue ends; error is empty on success.
    void finished(bool ok, const QString& error);

private:
    enum class Step {
        Idle, Connecting, Greeting, Ehlo, Helo, StartTls, TlsHandshake, AuthLogin, AuthUser, AuthPassword,
        MailFrom, RcptTo, Data, DataEnd, Quit, Done
    };

    void Connect();
    void OnConnected();
    void OnEncrypted();
    void OnReadyRead();
    void OnSocketError();
    void OnTimeout();
    void OnBytesWritten();
    void HandleReply(const TSmtpReply& reply);
    void SendEhlo();
    void AfterHello();
    void NextRecipient();
    void Send(const QByteArray& line, Step next, int timeout);
    void Fail(const QString& text);
    void ServerError(const QString& line);
    void Succeed();
    QString Redacted(QString text) const;

    TEMailCfg cfg_;
    QString subject_;
    QList<TMailRecipient> recipients_;
    qsizetype current_ = 0;
    TSmtpTimeouts timeouts_;
    bool startDelay_ = true;
    QString hostName_;
    QString host_;
    QSslSocket* socket_ = nullptr;
    QTimer* timer_ = nullptr;
    TSmtpReplyReader reader_;
    Step step_ = Step::Idle;
    bool helloFallbackTried_ = false;
    bool done_ = false;
    QString lastError_;
};

// Starts one mail in the background; the sender deletes itself when it ends.
// Only called when there is at least one recipient.  A sender still waiting
// for its server when `owner` goes is ended and freed with it.
QPointer<TSmtpSender> StartSendMail(const TEMailCfg& cfg, const QString& subject,
                                    const QList<TMailRecipient>& recipients, QObject* owner = nullptr);

} // namespace corvix
