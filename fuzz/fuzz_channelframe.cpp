// Feeds arbitrary bytes, in pieces of varying size, to the reader of the
// local channel's frames, both as requests (what a peer sends the running
// instance) and as answers (what the script client reads): nothing may read
// out of bounds or accept a body over the limit, and a frame whose text is
// valid UTF-8 encodes back to the same bytes.
#include "platform/channelframe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace corvix;

namespace {

bool ValidUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

template <class T>
void Feed(const std::uint8_t* data, std::size_t size, FrameStatus (*take)(QByteArray&, T&),
          QByteArray (*encode)(const T&), qsizetype numbers)
{
    QByteArray buffer;
    std::size_t at = 0;
    while (at < size) {
        // The first byte of each piece says how long the piece is.
        const std::size_t piece = std::min<std::size_t>(size - at - 1, data[at] % 64 + 1);
        buffer.append(reinterpret_cast<const char*>(data + at + 1), qsizetype(piece));
        at += piece + 1;
        for (;;) {
            const QByteArray before = buffer;
            T value;
            const FrameStatus status = take(buffer, value);
            if (status == FrameStatus::Invalid)
                return;
            if (status == FrameStatus::Incomplete) {
                if (buffer != before)
                    std::abort(); // an incomplete frame is left as it was
                break;
            }
            const qsizetype frame = before.size() - buffer.size();
            if (frame - 4 > MaxChannelBody || before.mid(frame) != buffer)
                std::abort();
            const QByteArray text = before.mid(4 + 4 * numbers, frame - 4 - 4 * numbers);
            if (ValidUtf8(text) && encode(value) != before.left(frame))
                std::abort();
        }
    }
}

QByteArray EncodeRequest(const TChannelRequest& request) { return EncodeChannelRequest(request); }
QByteArray EncodeAnswer(const TChannelAnswer& answer) { return EncodeChannelAnswer(answer); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Feed<TChannelRequest>(data, size, &TakeChannelRequest, &EncodeRequest, 2);
    Feed<TChannelAnswer>(data, size, &TakeChannelAnswer, &EncodeAnswer, 1);
    return 0;
}
