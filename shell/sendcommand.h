#pragma once

class QTextStream;

namespace corvix {

struct TCommandLine;

// "Corvix --send <message> [text]": sends one message to the running
// instance and prints the answer text on `out` (a refused request's text,
// its reason, on `err`).  With "--json" one line {"result":n,"text":"..."}
// (or {"result":null,"error":"..."}) on `out` instead.  The exit code: 0
// when the result is non-zero, 1 when it is 0, 2 when no answer came.
// The map path of an open request is made absolute against the current folder.
int RunSendCommand(const TCommandLine& line, QTextStream& out, QTextStream& err);

} // namespace corvix
