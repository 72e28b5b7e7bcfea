// Reads arbitrary bytes as "ToolBar.ini" over the designed bands, writes the
// result and reads that again: the second reading must give the same bands.
#include "core/textcodec.h"
#include "core/toolbarlayout.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using corvix::TToolBarBand;
    const std::vector<TToolBarBand> designed = {
        {QStringLiteral("tbGeneral"), true, 178, true, {QStringLiteral("actNew"), QStringLiteral("-")}},
        {QStringLiteral("tbEdit"), true, 197, false, {QStringLiteral("actUndo")}},
        {QStringLiteral("tbTools"), true, 255, false, {}},
        {QStringLiteral("tbAlign"), false, 634, true, {QStringLiteral("actAlignLeft")}},
        {QStringLiteral("tbRotate"), false, 634, true, {}},
        {QStringLiteral("tbDevice"), false, 634, true, {}},
        {QStringLiteral("tbLine"), false, 634, true, {}},
    };
    const QString text = corvix::DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const auto once = corvix::ApplyToolBarLayout(designed, text);
    if (once.size() != designed.size())
        std::abort();
    const auto again = corvix::ApplyToolBarLayout(once, corvix::FormatToolBarLayout(once));
    if (again != once)
        std::abort();
    return 0;
}
