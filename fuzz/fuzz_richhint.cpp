// Hint texts come from map files, a maps server and plug-ins: arbitrary
// bytes go through the hint editor's conversion into formatted text and
// back, twice.  The markup cannot hold a literal "<b>" (it reads as a
// switch), so texts need not survive unchanged; the conversion must never
// invent text: the formatted text is never longer than the markup it came
// from.
#include "core/textcodec.h"
#include "shell/window/dialogs/richhint.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts for the text documents
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) // hint texts are short; long inputs only slow the layout down
        return 0;
    const QString text = corvix::DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QTextDocument first;
    corvix::HTMLToRichEdit(text, first);
    if (first.characterCount() - 1 > text.size())
        std::abort();
    const QString once = corvix::RichEditToHTML(first);
    QTextDocument second;
    corvix::HTMLToRichEdit(once, second);
    if (second.characterCount() - 1 > once.size())
        std::abort();
    return 0;
}
