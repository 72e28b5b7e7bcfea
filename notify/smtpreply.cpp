#include "notify/smtpreply.h"

namespace corvix {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArray TrimRight(QByteArray line)
{
    qsizetype n = line.size();
    while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= ' ')
        --n;
    line.truncate(n);
    return line;
}

} // namespace

bool TSmtpReply::HasKeyword(const QString& keyword) const
{
    for (const QString& text : Texts) {
        const QString first = text.section(QLatin1Char(' '), 0, 0);
        if (first.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TSmtpReplyReader::Feed(const QByteArray& bytes)
{
    buffer_.append(bytes);
}

void TSmtpReplyReader::Clear()
{
    buffer_.clear();
    pending_ = {};
}

TSmtpReplyReader::Result TSmtpReplyReader::Next(TSmtpReply& reply)
{
    qsizetype start = 0;
    Result result = Result::NeedMore;
    for (;;) {
        const qsizetype end = buffer_.indexOf('\n', start);
        if (end < 0)
            break;
        const QByteArray line = TrimRight(buffer_.mid(start, end - start));
        start = end + 1;
        if (line.size() < 3)
            continue;
        const bool numeric = IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]);
        const char separator = line.size() > 3 ? line[3] : ' ';
        if (!numeric || (separator != ' ' && separator != '-')) {
            reply = {};
            reply.Line = QString::fromLatin1(line);
            pending_ = {};
            result = Result::Malformed;
            break;
        }
        pending_.Texts << QString::fromLatin1(line.mid(4));
        if (separator == '-')
            continue;
        pending_.Code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        pending_.Line = QString::fromLatin1(line);
        reply = std::move(pending_);
        pending_ = {};
        result = Result::Reply;
        break;
    }
    buffer_.remove(0, start);
    if (result == Result::NeedMore) {
        qsizetype held = buffer_.size();
        for (const QString& text : pending_.Texts)
            held += text.size();
        if (held > MaxReplySize) {
            reply = {};
            reply.Line = QStringLiteral("(reply too long)");
            Clear();
            return Result::Malformed;
        }
    }
    return result;
}

} // namespace corvix
