#pragma once

namespace corvix {

// The English text of every message the program shows, in registration order.
// Texts use "\r\n" for line breaks and keep their %s / %d placeholders.
struct MessageText {
    const char* key;
    const char* text;
};

extern const MessageText kEnglishMessages[];
extern const int kEnglishMessageCount;

} // namespace corvix
