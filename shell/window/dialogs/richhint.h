#pragma once

#include <QString>

class QTextDocument;

namespace corvix {

// The hint texts of devices and lines are a mini markup: <b>, <i> and <u>
// switch bold, italic and underline; every other tag stays literal text.
// The property dialogs edit them as formatted text.

// Fills the document with the text: a line feed starts a new line, a
// carriage return is skipped, the six switches change the style of the
// characters after them.
void HTMLToRichEdit(const QString& markup, QTextDocument& document);
// The markup of the document: lines joined with CR LF, a switch written
// before every character whose style differs from the previous one (bold,
// italic, underline in this order); open switches stay open at the end.
QString RichEditToHTML(const QTextDocument& document);

} // namespace corvix
