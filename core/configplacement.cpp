#include "core/configplacement.h"

#include "core/inifile.h"

#include <algorithm>
#include <limits>

namespace corvix {
namespace {

constexpr int MinRightEdge = 50;
constexpr int MinTop = -16;

int ClampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

bool TFormPlacement::IsStored() const
{
    return FormLeft != -1 && FormTop != -1 && FormWidth > 0 && FormHeight > 0;
}

void TFormPlacement::Load(const TMyIniFile& ini)
{
    FormLeft = ini.ReadInteger(QStringLiteral("FormLeft"), FormLeft);
    FormTop = ini.ReadInteger(QStringLiteral("FormTop"), FormTop);
    FormWidth = ini.ReadInteger(QStringLiteral("FormWidth"), FormWidth);
    FormHeight = ini.ReadInteger(QStringLiteral("FormHeight"), FormHeight);
    Maximized = ini.ReadBool(QStringLiteral("Maximized"), Maximized);
}

void TFormPlacement::Save(TMyIniFile& ini) const
{
    ini.WriteInteger(QStringLiteral("FormLeft"), FormLeft);
    ini.WriteInteger(QStringLiteral("FormTop"), FormTop);
    ini.WriteInteger(QStringLiteral("FormWidth"), FormWidth);
    ini.WriteInteger(QStringLiteral("FormHeight"), FormHeight);
    ini.WriteBoolDef(QStringLiteral("Maximized"), Maximized, false);
}

TFormPlacement TFormPlacement::FromWindow(const QRect& normalGeometry, bool maximized)
{
    return {normalGeometry.left(), normalGeometry.top(), normalGeometry.width(), normalGeometry.height(),
            maximized};
}

QRect PlaceWindow(const TFormPlacement& placement, const QSize& designSize, const QRect& screen)
{
    qint64 left, top, width, height;
    if (placement.IsStored()) {
        left = placement.FormLeft;
        top = placement.FormTop;
        width = placement.FormWidth;
        height = placement.FormHeight;
    } else {
        width = std::max(designSize.width(), 0);
        height = std::max(designSize.height(), 0);
        left = screen.left() + (qint64(screen.width()) - width) / 2;
        top = screen.top() + (qint64(screen.height()) - height) / 2;
    }
    // 64-bit sums: stored values come from a file and may be anything.
    if (left + width < MinRightEdge)
        left = MinRightEdge - width;
    if (top < MinTop)
        top = MinTop;
    return QRect(ClampToInt(left), ClampToInt(top), ClampToInt(width), ClampToInt(height));
}

} // namespace corvix
