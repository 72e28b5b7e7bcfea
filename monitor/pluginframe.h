#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace corvix {

// The framed protocol between the program and its plug-in host process.
//
// Every frame is a 32-bit little-endian payload length followed by the
// payload.  A payload starts with its kind (one byte) and the call's number
// (32 bits), then the fields of its kind; a text is a 32-bit length and its
// bytes.  Integers are little-endian.  Nothing in a frame is trusted: a
// length beyond kPluginFrameMax, a text that runs past its payload or bytes
// left over make the frame bad.

inline constexpr std::uint32_t kPluginFrameMax = 64 * 1024;

// One check the program asks the host to run.
struct TPluginCall {
    std::uint32_t Id = 0;
    std::int32_t Port = 0;
    std::int32_t TimeoutMs = 0;
    QByteArray Address, UserName, Password, Params;
};

// The host's answer to one call.
struct TPluginReply {
    std::uint32_t Id = 0;
    bool Alive = false;
    QByteArray Status, Error;
};

// Whole frames, length included.
QByteArray EncodeCall(const TPluginCall& call);
QByteArray EncodeReply(const TPluginReply& reply);

// A payload (without its length) read back; nothing when it is malformed.
std::optional<TPluginCall> DecodeCall(QByteArrayView payload);
std::optional<TPluginReply> DecodeReply(QByteArrayView payload);

// Splits a byte stream into payloads, whatever pieces it arrives in.
class TPluginFrameReader {
public:
    enum class Result { NeedMore, Frame, Bad };

    void Append(QByteArrayView bytes) { buffer_.append(bytes); }
    // The next whole payload.  Bad: the length is out of range; the stream
    // cannot be resynchronised and must be dropped.
    Result Next(QByteArray& payload);

private:
    QByteArray buffer_;
    qsizetype start_ = 0; // bytes before it were handed out already
};

} // namespace corvix
