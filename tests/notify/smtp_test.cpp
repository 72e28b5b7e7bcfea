// The SMTP sender against real servers on 127.0.0.1: Debian's aiosmtpd for
// whole deliveries (plain, STARTTLS, SMTPS, AUTH LOGIN) and a scripted server
// for odd replies, silence and disconnects.

#include "notify/smtpconfig.h"
#include "notify/smtpmessage.h"
#include "notify/smtpreply.h"
#include "notify/smtpsender.h"

#include "core/errorlist.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "tests/notify/smtpfixture.h"
#include "tests/support/wait.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace corvix;
using namespace corvix::test;

namespace {

TEMailCfg Cfg(int port)
{
    TEMailCfg cfg;
    cfg.SMPTAddress = QStringLiteral("127.0.0.1:%1").arg(port);
    cfg.ReplyTo = QStringLiteral("monitor@example.org");
    return cfg;
}

void UseLogin(TEMailCfg& cfg, const QString& password = QStringLiteral("secret"))
{
    cfg.Authorization = true;
    cfg.UserName = QStringLiteral("user");
    cfg.SetPasswordFromField(password, true);
}

struct Outcome {
    bool ok = false;
    QString error;
    QStringList errors; // the error list afterwards
};

Outcome Send(const TEMailCfg& cfg, const QList<TMailRecipient>& recipients,
             const QString& subject = QStringLiteral("Corvalis: events"), TSmtpTimeouts timeouts = {},
             const QString& hostName = QString())
{
    ErrorList().TakeErrors();
    TSmtpSender sender(cfg, subject, recipients);
    sender.SetStartDelay(false);
    sender.SetTimeouts(timeouts);
    sender.SetHostName(hostName);
    Outcome outcome;
    QObject::connect(&sender, &TSmtpSender::finished, [&](bool ok, const QString& error) {
        outcome.ok = ok;
        outcome.error = error;
    });
    sender.Start();
    EXPECT_TRUE(WaitUntil([&] { return sender.Finished(); }, 20000));
    // Entries carry their time ("HH:mm:ss: "); the texts are what matters.
    for (const QString& entry : ErrorList().TakeErrors())
        outcome.errors << entry.mid(10);
    return outcome;
}

QList<TMailRecipient> TwoRecipients()
{
    return {{QStringLiteral("ops@example.org"), {QStringLiteral("router goes down"), QStringLiteral(".hidden"),
                                                  QStringLiteral(".")}},
            {QStringLiteral("boss@example.org"), {QStringLiteral("printer wakes up")}}};
}

QString ServerError(const QString& line)
{
    return GetItem(QStringLiteral("SMTPServerErrorCode")) + QLatin1Char(' ') + line;
}

} // namespace

TEST(SmtpReplyReader, ReadsRepliesAsTheyArrive)
{
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        TSmtpReplyReader::Result result;
        int code;
        QStringList texts;
    };
    const Case cases[] = {
        {"one line", {"250 OK\r\n"}, TSmtpReplyReader::Result::Reply, 250, {"OK"}},
        {"bare code", {"250\r\n"}, TSmtpReplyReader::Result::Reply, 250, {""}},
        {"split over reads", {"25", "0-a\r\n250-STA", "RTTLS\r\n250 x  \r\n"},
         TSmtpReplyReader::Result::Reply, 250, {"a", "STARTTLS", "x"}},
        {"continuation only", {"250-a\r\n"}, TSmtpReplyReader::Result::NeedMore, 0, {}},
        {"no line end yet", {"250 OK"}, TSmtpReplyReader::Result::NeedMore, 0, {}},
        {"short lines skipped", {"\r\nab\n220 ready\n"}, TSmtpReplyReader::Result::Reply, 220, {"ready"}},
        {"not a code", {"hello there\r\n"}, TSmtpReplyReader::Result::Malformed, 0, {}},
        {"bad separator", {"250xOK\r\n"}, TSmtpReplyReader::Result::Malformed, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSmtpReplyReader reader;
        TSmtpReply reply;
        TSmtpReplyReader::Result result = TSmtpReplyReader::Result::NeedMore;
        for (const QByteArray& chunk : c.chunks) {
            reader.Feed(chunk);
            result = reader.Next(reply);
        }
        EXPECT_EQ(result, c.result);
        if (result == TSmtpReplyReader::Result::Reply) {
            EXPECT_EQ(reply.Code, c.code);
            EXPECT_EQ(reply.Texts, c.texts);
        }
    }
    // A server that never ends its reply cannot make the buffer grow without bound.
    TSmtpReplyReader reader;
    TSmtpReply reply;
    TSmtpReplyReader::Result result = TSmtpReplyReader::Result::NeedMore;
    for (int i = 0; i < 20000 && result == TSmtpReplyReader::Result::NeedMore; ++i) {
        reader.Feed("250-aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n");
        result = reader.Next(reply);
    }
    EXPECT_EQ(result, TSmtpReplyReader::Result::Malformed);
}

TEST(SmtpConfig, HostAndPort)
{
    const struct {
        const char* text;
        const char* host;
        int port;
    } cases[] = {{"mail.example.org", "mail.example.org", 25}, {" mail:2525 ", "mail", 2525},
                 {"mail:smtp", "mail", 25},                   {"mail:0", "mail", 25},
                 {"mail:70000", "mail", 25},                  {"10.0.0.1:465", "10.0.0.1", 465}};
    for (const auto& c : cases) {
        const THostPort hp = SplitHostPort(QString::fromLatin1(c.text), 25);
        EXPECT_EQ(hp.Host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(hp.Port, c.port) << c.text;
    }
}

TEST(SmtpConfig, LoginKeysOnlyWhileAuthorizationIsOnAndNeverInClear)
{
    TEMailCfg cfg;
    cfg.SMPTAddress = QStringLiteral("smtp.example.org:587");
    UseLogin(cfg, QStringLiteral("pa55word"));
    TMyIniFile ini;
    cfg.Save(ini);
    const QString text = ini.SaveToText();
    EXPECT_FALSE(text.contains(QStringLiteral("pa55word")));
    EXPECT_FALSE(text.contains(cfg.Password)); // not even the Base64 form
    EXPECT_TRUE(text.contains(QStringLiteral("Authorization=1")));

    TEMailCfg read;
    TMyIniFile back;
    back.LoadFromText(text);
    read.Load(back);
    EXPECT_EQ(read.SMPTAddress, cfg.SMPTAddress);
    EXPECT_TRUE(read.Authorization);
    EXPECT_EQ(read.UserName, QStringLiteral("user"));
    EXPECT_EQ(read.PlainPassword(), QStringLiteral("pa55word"));

    // An options field left untouched keeps the password; an edited one replaces it.
    read.SetPasswordFromField(QString(), false);
    EXPECT_EQ(read.PlainPassword(), QStringLiteral("pa55word"));
    read.SetPasswordFromField(QStringLiteral("new"), true);
    EXPECT_EQ(read.PlainPassword(), QStringLiteral("new"));

    // Switching authentication off removes the login from the file.
    read.Authorization = false;
    TMyIniFile off;
    read.Save(off);
    const QString offText = off.SaveToText();
    EXPECT_FALSE(offText.contains(QStringLiteral("UserName")));
    EXPECT_FALSE(offText.contains(QStringLiteral("Password")));
    TEMailCfg fresh;
    TMyIniFile offBack;
    offBack.LoadFromText(offText);
    fresh.Load(offBack);
    EXPECT_FALSE(fresh.Authorization);
    EXPECT_TRUE(fresh.UserName.isEmpty());
}

TEST(SmtpMessage, EhloNameAndKoi8)
{
    EXPECT_EQ(EhloDomain(QStringLiteral("host.example.org"), QHostAddress(QStringLiteral("10.1.2.3"))),
              "host.example.org");
    EXPECT_EQ(EhloDomain(QString(), QHostAddress(QStringLiteral("10.1.2.3"))), "[10.1.2.3]");
    EXPECT_EQ(EhloDomain(QStringLiteral("localhost"), QHostAddress(QStringLiteral("127.0.0.1"))), "[127.0.0.1]");
    EXPECT_EQ(EhloDomain(QStringLiteral("my host"), QHostAddress(QStringLiteral("127.0.0.1"))), "[127.0.0.1]");

    // The Russian letters go to KOI8-R, the capital hard sign to 9A; the
    // other upper entries come from the table; ASCII stays.
    EXPECT_EQ(TranslateKOI8(QByteArray("A\xC0\xDA\xDF\xE0\xFF\x8A\xA3", 8)), QByteArray("A\xE1\x9A\xF1\xC1\xD1\x3C\x4A", 8));
    EXPECT_EQ(EncodeMailText(QString::fromUtf8("Сеть ok"), TEMailCfg::EncodingKOI8), QByteArray("\xF3\xC5\xD4\xD8 ok"));
}

TEST(SmtpSender, DeliversOneTransactionPerRecipientOnARealServer)
{
    AioSmtpServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("plain"), false));
    const Outcome outcome = Send(Cfg(server.Port()), TwoRecipients());
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.errors.isEmpty());

    const QList<QJsonObject> mails = server.Mails();
    ASSERT_EQ(mails.size(), 2);
    const QString first = mails[0][QStringLiteral("data")].toString();
    EXPECT_EQ(mails[0][QStringLiteral("mail_from")].toString(), QStringLiteral("monitor@example.org"));
    EXPECT_EQ(mails[0][QStringLiteral("rcpt_tos")].toArray().at(0).toString(), QStringLiteral("ops@example.org"));
    EXPECT_EQ(mails[0][QStringLiteral("helo")].toString(), QStringLiteral("[127.0.0.1]"));
    EXPECT_FALSE(mails[0][QStringLiteral("tls")].toBool());
    for (const char* header : {"\r\nFrom: monitor@example.org\r\n", "\r\nTo: ops@example.org\r\n",
                               "\r\nSubject: Corvalis: events\r\n", "\r\nMIME-Version: 1.0\r\n",
                               "\r\nContent-Type: text/plain; charset=utf-8\r\n"})
        EXPECT_TRUE(first.contains(QLatin1String(header))) << header;
    EXPECT_TRUE(first.startsWith(QLatin1String("Date: ")));
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("\r\nMessage-ID: <[^@>]+@[^>]+>\r\n"))));
    // Body lines that begin with "." arrive whole (dot-stuffed on the wire).
    EXPECT_TRUE(first.endsWith(QLatin1String("\r\n\r\nrouter goes down\r\n.hidden\r\n.\r\n\r\n")));
    EXPECT_FALSE(first.contains(QLatin1String("printer")));

    const QString second = mails[1][QStringLiteral("data")].toString();
    EXPECT_TRUE(second.contains(QLatin1String("\r\nTo: boss@example.org\r\n")));
    EXPECT_TRUE(second.endsWith(QLatin1String("\r\n\r\nprinter wakes up\r\n\r\n")));
}

TEST(SmtpSender, ALargeMailIsWrittenCompletely)
{
    AioSmtpServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("plain"), false));
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0')) + QString(93, QLatin1Char('x'));
    const Outcome outcome = Send(Cfg(server.Port()), {{QStringLiteral("ops@example.org"), lines}});
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    ASSERT_EQ(server.Mails().size(), 1);
    const QString data = server.Mails()[0][QStringLiteral("data")].toString();
    EXPECT_TRUE(data.endsWith(QLatin1String("\r\n\r\n") + lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n\r\n")));
}

TEST(SmtpSender, LogsInOverStartTlsWithTheConfiguredAuthority)
{
    TestCertificate cert;
    ASSERT_TRUE(cert.Make());
    AioSmtpServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("starttls"), true, &cert));

    TEMailCfg cfg = Cfg(server.Port());
    UseLogin(cfg);
    cfg.CAFile = cert.Cert();
    const Outcome outcome = Send(cfg, TwoRecipients());
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    const QList<QJsonObject> mails = server.Mails();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_TRUE(mails[0][QStringLiteral("tls")].toBool());
    EXPECT_TRUE(mails[0][QStringLiteral("authenticated")].toBool());

    // Without the authority the certificate is not trusted: nothing is sent
    // and the error names no secret.
    cfg.CAFile.clear();
    const Outcome untrusted = Send(cfg, TwoRecipients());
    EXPECT_FALSE(untrusted.ok);
    ASSERT_EQ(untrusted.errors.size(), 1);
    const QString tlsPrefix =
        FormatMessage(GetItem(QStringLiteral("SMTPTLSError")), {cfg.SMPTAddress, QStringLiteral("@@")})
            .section(QStringLiteral("@@"), 0, 0);
    EXPECT_TRUE(untrusted.errors[0].startsWith(tlsPrefix)) << untrusted.errors[0].toStdString();
    EXPECT_EQ(server.Mails().size(), 2);

    // A wrong password gets the server's refusal, without the password.
    cfg.CAFile = cert.Cert();
    UseLogin(cfg, QStringLiteral("wrong-pw"));
    const Outcome refused = Send(cfg, TwoRecipients());
    EXPECT_FALSE(refused.ok);
    ASSERT_EQ(refused.errors.size(), 1);
    EXPECT_TRUE(refused.errors[0].startsWith(ServerError(QStringLiteral("535"))));
    EXPECT_FALSE(refused.errors[0].contains(QStringLiteral("wrong-pw")));
    EXPECT_FALSE(refused.errors[0].contains(cfg.Password));
    EXPECT_EQ(server.Mails().size(), 2);
}

TEST(SmtpSender, PlainLoginOnlyWhenAllowed)
{
    AioSmtpServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("plain"), true));
    TEMailCfg cfg = Cfg(server.Port());
    UseLogin(cfg);

    const Outcome refused = Send(cfg, TwoRecipients());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errors,
              QStringList{FormatMessage(GetItem(QStringLiteral("SMTPPlainAuthRefused")), {cfg.SMPTAddress})});
    EXPECT_TRUE(server.Mails().isEmpty());

    cfg.AllowPlainAuth = true;
    const Outcome allowed = Send(cfg, TwoRecipients());
    EXPECT_TRUE(allowed.ok) << allowed.error.toStdString();
    ASSERT_EQ(server.Mails().size(), 2);
    EXPECT_TRUE(server.Mails()[0][QStringLiteral("authenticated")].toBool());
}

TEST(SmtpSender, SmtpsOnPort465)
{
    TestCertificate cert;
    ASSERT_TRUE(cert.Make());
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 465))
        GTEST_SKIP() << "port 465 on 127.0.0.1 is not free (or not root)";
    probe.close();
    AioSmtpServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("smtps"), true, &cert, 465));
    TEMailCfg cfg = Cfg(465);
    UseLogin(cfg);
    cfg.CAFile = cert.Cert();
    const Outcome outcome = Send(cfg, TwoRecipients());
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    ASSERT_EQ(server.Mails().size(), 2);
    EXPECT_TRUE(server.Mails()[0][QStringLiteral("tls")].toBool());
}

TEST(SmtpSender, OddServers)
{
    const QByteArray bare = "250\r\n";
    struct Case {
        const char* name;
        QByteArray greeting;
        ScriptedSmtpServer::Script script;
        QString error; // empty: success; else the error-list entry
        int mailFroms; // "MAIL From" commands the server saw
    };
    const QString timeout = GetItem(QStringLiteral("EmailTimeOut"));
    const Case cases[] = {
        {"bare codes", "220\r\n",
         [&](const QByteArray& l) -> QByteArray { return l == "DATA" ? "354\r\n" : bare; }, {}, 2},
        {"multi-line replies", "220-hello\r\n220-more\r\n220 ready\r\n",
         [](const QByteArray& l) -> QByteArray {
             if (l.startsWith("EHLO"))
                 return "250-fixture\r\n250-SIZE 1000\r\n250 HELP\r\n";
             return l == "DATA" ? "354 go\r\n" : "250 ok\r\n";
         },
         {}, 2},
        {"530 to MAIL From", "220 hi\r\n",
         [](const QByteArray& l) -> QByteArray {
             return l.startsWith("MAIL") ? "530 5.7.0 Authentication required\r\n" : "250 ok\r\n";
         },
         ServerError(QStringLiteral("530 5.7.0 Authentication required")), 1},
        {"EHLO unknown: HELO", "220 hi\r\n",
         [](const QByteArray& l) -> QByteArray {
             if (l.startsWith("EHLO"))
                 return "502 no\r\n";
             return l == "DATA" ? "354 go\r\n" : "250 ok\r\n";
         },
         {}, 2},
        {"silent greeting", "", [](const QByteArray&) -> QByteArray { return {}; }, timeout, 0},
        {"silent after DATA", "220 hi\r\n",
         [](const QByteArray& l) -> QByteArray { return l == "<data>" ? "" : l == "DATA" ? "354 go\r\n" : "250 ok\r\n"; },
         timeout, 1},
        {"closed mid-reply", "220 hi\r\n",
         [](const QByteArray& l) -> QByteArray { return l.startsWith("MAIL") ? "250-partial\r\n<close>" : "250 ok\r\n"; },
         timeout, 1},
        {"garbage reply", "220 hi\r\n",
         [](const QByteArray&) -> QByteArray { return "hello?\r\n"; }, ServerError(QStringLiteral("hello?")), 0},
    };
    TSmtpTimeouts quick;
    quick.Greeting = quick.Command = quick.DataStart = quick.DataBlock = quick.DataEnd = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSmtpServer server(c.greeting, c.script);
        const Outcome outcome = Send(Cfg(server.Port()), TwoRecipients(), QStringLiteral("events"), quick);
        EXPECT_EQ(outcome.ok, c.error.isEmpty());
        EXPECT_EQ(outcome.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
        int mailFroms = 0;
        for (const QByteArray& command : server.Commands)
            mailFroms += command.startsWith("MAIL From:<monitor@example.org>") ? 1 : 0;
        EXPECT_EQ(mailFroms, c.mailFroms);
        if (c.error.isEmpty())
            EXPECT_TRUE(WaitUntil([&] { return server.Commands.endsWith("QUIT"); }, 3000));
        else
            EXPECT_FALSE(server.Commands.contains("QUIT"));
    }
}

TEST(SmtpSender, RefusesLineBreaksAndUnreachableServers)
{
    int connections = 0;
    ScriptedSmtpServer server("220 hi\r\n", [&](const QByteArray& l) -> QByteArray {
        if (l.startsWith("EHLO"))
            ++connections;
        return l == "DATA" ? "354 go\r\n" : "250 ok\r\n";
    });
    const QString badHeader = GetItem(QStringLiteral("SMTPBadHeader"));

    // A subject or sender with a line break sends nothing at all.
    Outcome subject = Send(Cfg(server.Port()), TwoRecipients(), QStringLiteral("x\r\nBcc: all@example.org"));
    EXPECT_FALSE(subject.ok);
    EXPECT_EQ(subject.errors, QStringList{FormatMessage(badHeader, {QStringLiteral("Subject")})});
    TEMailCfg cfg = Cfg(server.Port());
    cfg.ReplyTo = QStringLiteral("a@b>\r\nRCPT To:<victim@example.org");
    EXPECT_FALSE(Send(cfg, TwoRecipients()).ok);
    EXPECT_EQ(connections, 0);

    // A recipient with a line break is refused alone.
    QList<TMailRecipient> recipients = TwoRecipients();
    recipients[0].Address = QStringLiteral("ops@example.org>\nRCPT To:<victim@example.org");
    const Outcome one = Send(Cfg(server.Port()), recipients);
    EXPECT_TRUE(one.ok);
    EXPECT_EQ(one.errors, QStringList{FormatMessage(badHeader, {QStringLiteral("To")})});
    EXPECT_EQ(connections, 1);
    for (const QByteArray& command : server.Commands)
        EXPECT_FALSE(command.contains("victim")) << command.constData();

    // Nobody listening, and a name that does not resolve.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const int freePort = closed.serverPort();
    closed.close();
    const Outcome refused = Send(Cfg(freePort), TwoRecipients());
    EXPECT_EQ(refused.errors, QStringList{FormatMessage(GetItem(QStringLiteral("UnableToConnectToSMTP")),
                                                        {QStringLiteral("127.0.0.1:%1").arg(freePort)})});
    cfg = Cfg(25);
    cfg.SMPTAddress = QStringLiteral("no-such-host.invalid");
    EXPECT_EQ(Send(cfg, TwoRecipients()).errors,
              QStringList{FormatMessage(GetItem(QStringLiteral("IncorrectSMTPAddress")), {cfg.SMPTAddress})});
}

TEST(SmtpSender, Koi8TranslatesSubjectAndBodyNotCommands)
{
    ScriptedSmtpServer server("220 hi\r\n",
                              [](const QByteArray& l) -> QByteArray { return l == "DATA" ? "354 go\r\n" : "250 ok\r\n"; });
    TEMailCfg cfg = Cfg(server.Port());
    cfg.Encoding = TEMailCfg::EncodingKOI8;
    const Outcome outcome =
        Send(cfg, {{QStringLiteral("ops@example.org"), {QString::fromUtf8("Сеть упала")}}}, QString::fromUtf8("Сеть"));
    EXPECT_TRUE(outcome.ok);
    ASSERT_EQ(server.Texts.size(), 1);
    const QByteArray text = server.Texts[0];
    const QByteArray subject = "\r\nSubject: =?koi8-r?B?" + QByteArray("\xF3\xC5\xD4\xD8").toBase64() + "?=\r\n";
    EXPECT_TRUE(text.contains(subject));
    EXPECT_TRUE(text.contains("charset=koi8-r\r\n"));
    EXPECT_TRUE(text.contains("\r\n\r\n\xF3\xC5\xD4\xD8 \xD5\xD0\xC1\xCC\xC1\r\n"));
    EXPECT_TRUE(server.Commands.contains("MAIL From:<monitor@example.org>"));
}
