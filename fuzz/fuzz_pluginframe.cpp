// Feeds arbitrary bytes, in pieces of varying size, to the reader of the
// plug-in host's frames and decodes every payload both as a call and as a
// reply: nothing a crashed or hostile host sends may make the program read
// out of bounds, and what decodes must encode back to the same frame.
#include "monitor/pluginframe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace corvix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TPluginFrameReader reader;
    std::size_t at = 0;
    while (at < size) {
        // The first byte of each piece says how long the piece is.
        const std::size_t piece = std::min<std::size_t>(size - at - 1, data[at] % 64 + 1);
        reader.Append(QByteArrayView(reinterpret_cast<const char*>(data + at + 1), qsizetype(piece)));
        at += piece + 1;
        QByteArray payload;
        for (;;) {
            const auto result = reader.Next(payload);
            if (result == TPluginFrameReader::Result::Bad)
                return 0;
            if (result == TPluginFrameReader::Result::NeedMore)
                break;
            if (payload.size() > qsizetype(kPluginFrameMax))
                std::abort();
            if (const auto call = DecodeCall(payload); call && EncodeCall(*call).mid(4) != payload)
                std::abort();
            if (const auto reply = DecodeReply(payload); reply && EncodeReply(*reply).mid(4) != payload)
                std::abort();
        }
    }
    return 0;
}
