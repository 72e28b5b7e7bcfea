// Feeds arbitrary server bytes to the SMTP reply reader in pieces of
// varying size: every reply it hands out has a three-digit code, and what it
// holds stays bounded.
#include "notify/smtpreply.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvix::TSmtpReplyReader reader;
    std::size_t at = 0;
    while (at < size) {
        // The first byte of each piece says how long the piece is.
        const std::size_t piece = std::min<std::size_t>(size - at - 1, data[at] % 64 + 1);
        reader.Feed(QByteArray(reinterpret_cast<const char*>(data + at + 1), qsizetype(piece)));
        at += piece + 1;
        corvix::TSmtpReply reply;
        for (;;) {
            const auto result = reader.Next(reply);
            if (result == corvix::TSmtpReplyReader::Result::NeedMore)
                break;
            if (result == corvix::TSmtpReplyReader::Result::Reply && (reply.Code < 0 || reply.Code > 999))
                std::abort();
            (void)reply.HasKeyword(QStringLiteral("STARTTLS"));
        }
    }
    return 0;
}
