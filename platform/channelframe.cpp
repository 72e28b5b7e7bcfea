#include "platform/channelframe.h"

#include <QtEndian>

namespace corvix {
namespace {

constexpr qsizetype LengthSize = 4;
constexpr qsizetype NumberSize = 4;

void AppendNumber(QByteArray& out, qint32 value)
{
    char bytes[NumberSize];
    qToBigEndian(value, bytes);
    out.append(bytes, NumberSize);
}

qint32 NumberAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromBigEndian<qint32>(bytes.constData() + offset);
}

QByteArray Frame(std::initializer_list<qint32> numbers, const QByteArray& text)
{
    QByteArray out;
    const qsizetype body = qsizetype(numbers.size()) * NumberSize + text.size();
    out.reserve(LengthSize + body);
    AppendNumber(out, qint32(body));
    for (qint32 n : numbers)
        AppendNumber(out, n);
    out.append(text);
    return out;
}

// Cuts UTF-8 bytes to at most `limit`, never inside a multi-byte character.
QByteArray CutUtf8(QByteArray utf8, qsizetype limit)
{
    if (utf8.size() <= limit)
        return utf8;
    qsizetype end = limit;
    while (end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80)
        --end;
    utf8.truncate(end);
    return utf8;
}

// Splits off the body of the frame at the front of the buffer.
FrameStatus TakeBody(QByteArray& buffer, qsizetype minimumBody, QByteArray& body)
{
    if (buffer.size() < LengthSize)
        return FrameStatus::Incomplete;
    const qint64 length = NumberAt(buffer, 0);
    if (length < minimumBody || length > MaxChannelBody)
        return FrameStatus::Invalid;
    if (buffer.size() < LengthSize + length)
        return FrameStatus::Incomplete;
    body = buffer.mid(LengthSize, length);
    buffer.remove(0, LengthSize + length);
    return FrameStatus::Complete;
}

} // namespace

QByteArray EncodeChannelRequest(const TChannelRequest& request)
{
    const QByteArray text = request.Text.toUtf8();
    if (text.size() > MaxChannelBody - 2 * NumberSize)
        return {};
    return Frame({request.Message, request.Param}, text);
}

QByteArray EncodeChannelAnswer(const TChannelAnswer& answer)
{
    return Frame({answer.Result}, CutUtf8(answer.Text.toUtf8(), MaxChannelBody - NumberSize));
}

FrameStatus TakeChannelRequest(QByteArray& buffer, TChannelRequest& request)
{
    QByteArray body;
    const FrameStatus status = TakeBody(buffer, 2 * NumberSize, body);
    if (status == FrameStatus::Complete) {
        request.Message = NumberAt(body, 0);
        request.Param = NumberAt(body, NumberSize);
        request.Text = QString::fromUtf8(body.constData() + 2 * NumberSize, body.size() - 2 * NumberSize);
    }
    return status;
}

FrameStatus TakeChannelAnswer(QByteArray& buffer, TChannelAnswer& answer)
{
    QByteArray body;
    const FrameStatus status = TakeBody(buffer, NumberSize, body);
    if (status == FrameStatus::Complete) {
        answer.Result = NumberAt(body, 0);
        answer.Text = QString::fromUtf8(body.constData() + NumberSize, body.size() - NumberSize);
    }
    return status;
}

} // namespace corvix
