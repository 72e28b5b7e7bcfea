#include "monitor/pluginframe.h"

namespace corvix {

namespace {

enum Kind : std::uint8_t { KindCall = 1, KindReply = 2 };

void PutU32(QByteArray& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

void PutText(QByteArray& out, const QByteArray& text)
{
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// The payload with its length in front.
QByteArray Framed(const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + 4);
    PutU32(frame, static_cast<std::uint32_t>(payload.size()));
    frame.append(payload);
    return frame;
}

// Reads fields from a payload; once a read fails, every later one fails too.
class TCursor {
public:
    explicit TCursor(QByteArrayView bytes) : bytes_(bytes) {}

    bool U8(std::uint8_t& value)
    {
        if (!Have(1))
            return false;
        value = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool U32(std::uint32_t& value)
    {
        if (!Have(4))
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_++])) << (8 * i);
        return true;
    }
    bool I32(std::int32_t& value)
    {
        std::uint32_t raw = 0;
        if (!U32(raw))
            return false;
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    bool Text(QByteArray& text)
    {
        std::uint32_t length = 0;
        if (!U32(length) || !Have(length))
            return false;
        text = bytes_.sliced(pos_, static_cast<qsizetype>(length)).toByteArray();
        pos_ += static_cast<qsizetype>(length);
        return true;
    }
    bool AtEnd() const { return ok_ && pos_ == bytes_.size(); }

private:
    bool Have(std::uint64_t count)
    {
        ok_ = ok_ && count <= static_cast<std::uint64_t>(bytes_.size() - pos_);
        return ok_;
    }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

} // namespace

QByteArray EncodeCall(const TPluginCall& call)
{
    QByteArray payload;
    payload.append(static_cast<char>(KindCall));
    PutU32(payload, call.Id);
    PutU32(payload, static_cast<std::uint32_t>(call.Port));
    PutU32(payload, static_cast<std::uint32_t>(call.TimeoutMs));
    PutText(payload, call.Address);
    PutText(payload, call.UserName);
    PutText(payload, call.Password);
    PutText(payload, call.Params);
    return Framed(payload);
}

QByteArray EncodeReply(const TPluginReply& reply)
{
    QByteArray payload;
    payload.append(static_cast<char>(KindReply));
    PutU32(payload, reply.Id);
    payload.append(static_cast<char>(reply.Alive ? 1 : 0));
    PutText(payload, reply.Status);
    PutText(payload, reply.Error);
    return Framed(payload);
}

std::optional<TPluginCall> DecodeCall(QByteArrayView payload)
{
    TCursor in(payload);
    std::uint8_t kind = 0;
    TPluginCall call;
    if (!in.U8(kind) || kind != KindCall || !in.U32(call.Id) || !in.I32(call.Port) || !in.I32(call.TimeoutMs) ||
        !in.Text(call.Address) || !in.Text(call.UserName) || !in.Text(call.Password) || !in.Text(call.Params) ||
        !in.AtEnd())
        return std::nullopt;
    return call;
}

std::optional<TPluginReply> DecodeReply(QByteArrayView payload)
{
    TCursor in(payload);
    std::uint8_t kind = 0;
    std::uint8_t alive = 0;
    TPluginReply reply;
    if (!in.U8(kind) || kind != KindReply || !in.U32(reply.Id) || !in.U8(alive) || alive > 1 ||
        !in.Text(reply.Status) || !in.Text(reply.Error) || !in.AtEnd())
        return std::nullopt;
    reply.Alive = alive == 1;
    return reply;
}

TPluginFrameReader::Result TPluginFrameReader::Next(QByteArray& payload)
{
    const qsizetype available = buffer_.size() - start_;
    if (available < 4)
        return Result::NeedMore;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(buffer_[start_ + i])) << (8 * i);
    if (length > kPluginFrameMax)
        return Result::Bad;
    if (available - 4 < static_cast<qsizetype>(length))
        return Result::NeedMore;
    payload = buffer_.sliced(start_ + 4, static_cast<qsizetype>(length));
    start_ += 4 + static_cast<qsizetype>(length);
    // Drop what was handed out once it is most of the buffer.
    if (start_ > 4096 && start_ * 2 > buffer_.size()) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    return Result::Frame;
}

} // namespace corvix
