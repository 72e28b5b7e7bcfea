#include "notify/smtpsender.h"

#include "core/errorlist.h"
#include "core/strholder.h"

#include <QHostInfo>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace corvix {

namespace {

constexpr std::uint16_t kDefaultPort = 25;
constexpr std::uint16_t kSmtpsPort = 465;

QString ServerErrorText(const QString& line)
{
    return GetItem(QStringLiteral("SMTPServerErrorCode")) + QLatin1Char(' ') + line;
}

} // namespace

TSmtpSender::TSmtpSender(TEMailCfg cfg, QString subject, QList<TMailRecipient> recipients, QObject* parent)
    : QObject(parent),
      cfg_(std::move(cfg)),
      subject_(std::move(subject)),
      recipients_(std::move(recipients)),
      hostName_(QHostInfo::localHostName()),
      timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &TSmtpSender::OnTimeout);
}

TSmtpSender::~TSmtpSender() = default;

void TSmtpSender::Start()
{
    if (step_ != Step::Idle)
        return;
    step_ = Step::Connecting;
    if (!IsSafeHeaderValue(cfg_.ReplyTo)) {
        Fail(FormatMessage(GetItem(QStringLiteral("SMTPBadHeader")), {QStringLiteral("Reply to")}));
        return;
    }
    if (!IsSafeHeaderValue(subject_)) {
        Fail(FormatMessage(GetItem(QStringLiteral("SMTPBadHeader")), {QStringLiteral("Subject")}));
        return;
    }
    // A recipient that could inject commands or headers is refused alone;
    // the others still get their mail.
    for (qsizetype i = recipients_.size() - 1; i >= 0; --i) {
        if (!IsSafeHeaderValue(recipients_[i].Address)) {
            AddError(FormatMessage(GetItem(QStringLiteral("SMTPBadHeader")), {QStringLiteral("To")}));
            recipients_.removeAt(i);
        }
    }
    if (recipients_.isEmpty()) {
        Succeed();
        return;
    }
    if (startDelay_)
        QTimer::singleShot(50 + int(QRandomGenerator::global()->bounded(100)), this, &TSmtpSender::Connect);
    else
        Connect();
}

void TSmtpSender::Connect()
{
    if (done_)
        return;
    const THostPort hp = SplitHostPort(cfg_.SMPTAddress, kDefaultPort);
    host_ = hp.Host;
    if (host_.isEmpty()) {
        Fail(FormatMessage(GetItem(QStringLiteral("IncorrectSMTPAddress")), {cfg_.SMPTAddress}));
        return;
    }
    socket_ = new QSslSocket(this);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!cfg_.CAFile.isEmpty()) {
        QList<QSslCertificate> cas = ssl.caCertificates();
        cas << QSslCertificate::fromPath(cfg_.CAFile, QSsl::Pem);
        ssl.setCaCertificates(cas);
    }
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket_->setSslConfiguration(ssl);
    socket_->setPeerVerifyName(host_);

    connect(socket_, &QSslSocket::connected, this, &TSmtpSender::OnConnected);
    connect(socket_, &QSslSocket::encrypted, this, &TSmtpSender::OnEncrypted);
    connect(socket_, &QSslSocket::readyRead, this, &TSmtpSender::OnReadyRead);
    connect(socket_, &QSslSocket::errorOccurred, this, &TSmtpSender::OnSocketError);
    connect(socket_, &QSslSocket::bytesWritten, this, &TSmtpSender::OnBytesWritten);
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, &TSmtpSender::OnBytesWritten);

    step_ = Step::Connecting;
    timer_->start(timeouts_.Connect);
    if (hp.Port == kSmtpsPort)
        socket_->connectToHostEncrypted(host_, hp.Port);
    else
        socket_->connectToHost(host_, hp.Port);
}

void TSmtpSender::OnConnected()
{
    // With SMTPS the greeting comes once the handshake is over.
    if (done_ || socket_->mode() == QSslSocket::SslClientMode)
        return;
    step_ = Step::Greeting;
    timer_->start(timeouts_.Greeting);
}

void TSmtpSender::OnEncrypted()
{
    if (done_)
        return;
    if (step_ == Step::Connecting) {
        step_ = Step::Greeting;
        timer_->start(timeouts_.Greeting);
    } else if (step_ == Step::TlsHandshake) {
        SendEhlo();
    }
}

void TSmtpSender::OnReadyRead()
{
    if (done_ || step_ == Step::Quit)
        return;
    reader_.Feed(socket_->readAll());
    // Bytes that arrive before the encryption is up belong to no command.
    if (step_ == Step::Connecting || step_ == Step::TlsHandshake) {
        reader_.Clear();
        return;
    }
    TSmtpReply reply;
    switch (reader_.Next(reply)) {
    case TSmtpReplyReader::Result::NeedMore:
        return;
    case TSmtpReplyReader::Result::Malformed:
        ServerError(reply.Line);
        return;
    case TSmtpReplyReader::Result::Reply:
        // One command is outstanding at a time: whatever follows its reply
        // is not an answer to anything (and must not survive STARTTLS).
        reader_.Clear();
        HandleReply(reply);
        return;
    }
}

void TSmtpSender::OnSocketError()
{
    if (done_)
        return;
    if (step_ == Step::Quit) {
        Succeed(); // every mail was accepted; the goodbye does not matter
        return;
    }
    const QAbstractSocket::SocketError error = socket_->error();
    if (error == QAbstractSocket::HostNotFoundError) {
        Fail(FormatMessage(GetItem(QStringLiteral("IncorrectSMTPAddress")), {cfg_.SMPTAddress}));
    } else if (error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError ||
               error == QAbstractSocket::SslInvalidUserDataError) {
        Fail(FormatMessage(GetItem(QStringLiteral("SMTPTLSError")), {cfg_.SMPTAddress, socket_->errorString()}));
    } else if (step_ == Step::Connecting && socket_->state() != QAbstractSocket::ConnectedState) {
        Fail(FormatMessage(GetItem(QStringLiteral("UnableToConnectToSMTP")), {cfg_.SMPTAddress}));
    } else {
        // Closed or broken before a deciding reply arrived.
        Fail(GetItem(QStringLiteral("EmailTimeOut")));
    }
}

void TSmtpSender::OnTimeout()
{
    if (step_ == Step::Quit)
        Succeed();
    else if (!done_)
        Fail(GetItem(QStringLiteral("EmailTimeOut")));
}

void TSmtpSender::OnBytesWritten()
{
    // While the mail text drains, each piece written restarts the block
    // time-out; once all is out, the wait for the final reply begins.
    if (!done_ && step_ == Step::DataEnd)
        timer_->start(socket_->bytesToWrite() > 0 ? timeouts_.DataBlock : timeouts_.DataEnd);
}

void TSmtpSender::HandleReply(const TSmtpReply& reply)
{
    const int code = reply.Code;
    switch (step_) {
    case Step::Greeting:
        if (code != 220)
            return ServerError(reply.Line);
        return SendEhlo();
    case Step::Ehlo:
        if (code != 250) {
            // A server that does not know EHLO gets HELO, unless a login is
            // needed (it takes the extensions of EHLO).
            if (!cfg_.Authorization && !helloFallbackTried_ && code >= 500) {
                helloFallbackTried_ = true;
                return Send("HELO " + EhloDomain(hostName_, socket_->localAddress()) + "\r\n", Step::Helo,
                            timeouts_.Command);
            }
            return ServerError(reply.Line);
        }
        if (!socket_->isEncrypted() && reply.HasKeyword(QStringLiteral("STARTTLS")))
            return Send("STARTTLS\r\n", Step::StartTls, timeouts_.Command);
        return AfterHello();
    case Step::Helo:
        if (code != 250)
            return ServerError(reply.Line);
        return AfterHello();
    case Step::StartTls:
        if (code != 220)
            return ServerError(reply.Line);
        step_ = Step::TlsHandshake;
        timer_->start(timeouts_.Connect);
        socket_->startClientEncryption();
        return;
    case Step::AuthLogin:
        if (code != 334)
            return ServerError(reply.Line);
        return Send(cfg_.UserName.toUtf8().toBase64() + "\r\n", Step::AuthUser, timeouts_.Command);
    case Step::AuthUser:
        if (code != 334)
            return ServerError(reply.Line);
        return Send(cfg_.Password.toLatin1() + "\r\n", Step::AuthPassword, timeouts_.Command);
    case Step::AuthPassword:
        if (code != 235)
            return ServerError(reply.Line);
        return NextRecipient();
    case Step::MailFrom:
        if (code != 250)
            return ServerError(reply.Line);
        return Send("RCPT To:<" + recipients_[current_].Address.toUtf8() + ">\r\n", Step::RcptTo,
                    timeouts_.Command);
    case Step::RcptTo:
        if (code != 250 && code != 251)
            return ServerError(reply.Line);
        return Send("DATA\r\n", Step::Data, timeouts_.DataStart);
    case Step::Data: {
        if (code != 354)
            return ServerError(reply.Line);
        TMailMessage message;
        message.From = cfg_.ReplyTo;
        message.To = recipients_[current_].Address;
        message.Subject = subject_;
        message.Lines = recipients_[current_].Lines;
        message.Encoding = cfg_.Encoding;
        message.MessageIdDomain = EhloDomain(hostName_, socket_->localAddress());
        return Send(BuildMailData(message) + ".\r\n", Step::DataEnd, timeouts_.DataEnd);
    }
    case Step::DataEnd:
        if (code != 250)
            return ServerError(reply.Line);
        ++current_;
        return NextRecipient();
    default:
        return; // nothing outstanding: an unasked reply is ignored
    }
}

void TSmtpSender::SendEhlo()
{
    Send("EHLO " + EhloDomain(hostName_, socket_->localAddress()) + "\r\n", Step::Ehlo, timeouts_.Command);
}

void TSmtpSender::AfterHello()
{
    if (!cfg_.Authorization)
        return NextRecipient();
    if (!socket_->isEncrypted() && !cfg_.AllowPlainAuth) {
        Fail(FormatMessage(GetItem(QStringLiteral("SMTPPlainAuthRefused")), {cfg_.SMPTAddress}));
        return;
    }
    Send("AUTH LOGIN\r\n", Step::AuthLogin, timeouts_.Command);
}

void TSmtpSender::NextRecipient()
{
    if (current_ >= recipients_.size()) {
        // QUIT without waiting for its reply: the socket closes once the
        // command is written (bounded, in case the link stalls).
        step_ = Step::Quit;
        connect(socket_, &QSslSocket::disconnected, this, &TSmtpSender::Succeed);
        socket_->write("QUIT\r\n");
        timer_->start(timeouts_.Connect);
        socket_->disconnectFromHost();
        return;
    }
    Send("MAIL From:<" + cfg_.ReplyTo.toUtf8() + ">\r\n", Step::MailFrom, timeouts_.Command);
}

void TSmtpSender::Send(const QByteArray& line, Step next, int timeout)
{
    step_ = next;
    // The socket queues what the system does not take at once and writes it
    // as the connection drains, so a partial write is completed, not lost.
    if (socket_->write(line) != line.size()) {
        Fail(GetItem(QStringLiteral("EmailTimeOut")));
        return;
    }
    timer_->start(timeout);
}

void TSmtpSender::ServerError(const QString& line)
{
    Fail(ServerErrorText(line));
}

QString TSmtpSender::Redacted(QString text) const
{
    // A server that echoes what it was sent must not put the login into the
    // error list.
    const QString secrets[] = {cfg_.Password, cfg_.PlainPassword(),
                               QString::fromLatin1(cfg_.UserName.toUtf8().toBase64())};
    for (const QString& secret : secrets) {
        if (secret.size() >= 3)
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

void TSmtpSender::Fail(const QString& text)
{
    if (done_)
        return;
    done_ = true;
    step_ = Step::Done;
    timer_->stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    lastError_ = Redacted(text);
    AddError(lastError_);
    Q_EMIT finished(false, lastError_);
}

void TSmtpSender::Succeed()
{
    if (done_)
        return;
    done_ = true;
    step_ = Step::Done;
    timer_->stop();
    Q_EMIT finished(true, QString());
}

QPointer<TSmtpSender> StartSendMail(const TEMailCfg& cfg, const QString& subject,
                                    const QList<TMailRecipient>& recipients, QObject* owner)
{
    auto* sender = new TSmtpSender(cfg, subject, recipients, owner);
    QObject::connect(sender, &TSmtpSender::finished, sender, &QObject::deleteLater);
    sender->Start();
    return sender;
}

} // namespace corvix
