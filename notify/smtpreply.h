#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvix {

// One complete SMTP reply: its code and the text of each of its lines (the
// part after the code and the separator).
struct TSmtpReply {
    int Code = 0;
    QString Line;      // the deciding (last) line as received, trimmed
    QStringList Texts; // every line's text, continuation lines first

    // Whether any line's text starts with the given keyword (an EHLO
    // extension such as "STARTTLS"), in any letter case.
    bool HasKeyword(const QString& keyword) const;
};

// Reads the replies of an SMTP server from the bytes as they arrive.  Lines
// end with a line feed; trailing blanks and control characters are removed.
// A line "ddd-text" continues a reply, "ddd text" or a bare "ddd" ends it.
// Lines shorter than three characters are skipped.  Anything that does not
// start with three digits ends the reply as a malformed one (code 0).
class TSmtpReplyReader {
public:
    // A reply longer than this is treated as malformed: a server cannot make
    // the program buffer without bound.
    static constexpr qsizetype MaxReplySize = 64 * 1024;

    enum class Result { NeedMore, Reply, Malformed };

    // Appends bytes; they are read by Next().
    void Feed(const QByteArray& bytes);
    // The next complete reply, if any.
    Result Next(TSmtpReply& reply);
    // Drops what was buffered (a new command starts a fresh reply).
    void Clear();

private:
    QByteArray buffer_;
    TSmtpReply pending_;
};

} // namespace corvix
