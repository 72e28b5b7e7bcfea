#pragma once

class QTextStream;

namespace corvix {

struct TCommandLine;

// "Corvix --send <message> [text]": sends one message to the running
// instance and prints the answer text.  The exit code: 0 when the result is
// non-zero, 1 when it is 0, 2 when no answer came (the reason on `err`).
// The map path of an open request is made absolute against the current folder.
int RunSendCommand(const TCommandLine& line, QTextStream& out, QTextStream& err);

} // namespace corvix
