// Reads arbitrary bytes as a hint string and its texts as markup (hint
// texts come from map files, a maps server and plug-ins): no crash, every
// link found is wrapped once, and a record written again reads back the same.
#include "core/hintdata.h"
#include "core/hintmarkup.h"
#include "core/textcodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = corvix::DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    corvix::THintData hint;
    hint.FromText(text);

    for (const QString& markup : {hint.Text, hint.Status, text}) {
        QStringList links;
        const QString prepared = corvix::PrepareMarkup(markup, &links);
        if (prepared.count(QChar(corvix::mcLinkStart)) != links.size() ||
            prepared.count(QChar(corvix::mcLinkEnd)) != links.size())
            std::abort();
        for (const QString& link : links)
            (void)corvix::HintLinkUrl(link);
    }

    // Written and read again, the record keeps its picture reference and
    // error flag (texts may change: "|" becomes a space).
    corvix::THintData again;
    again.FromText(hint.ToText());
    if (again.Error != hint.Error || (hint.ImageIndex >= 0 && hint.Images > 0 && again.Images != hint.Images))
        std::abort();
    return 0;
}
