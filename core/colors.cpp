#include "core/colors.h"

#include <QGuiApplication>
#include <QPalette>


namespace corvix {
namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

constexpr NamedColor kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clHotLight", SystemColor(26)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuBar", SystemColor(30)},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

template <typename F> const NamedColor* FindColor(F match)
{
    for (const auto& c : kColorNames)
        if (match(c))
            return &c;
    return nullptr;
}

// Fallback system colours (RGB) for a program without a palette.
QColor DefaultSystemColor(int index)
{
    switch (index) {
    case 5: return QColor(255, 255, 255);           // window
    case 8: case 7: case 18: case 23: return Qt::black;
    case 13: case 26: return QColor(0, 120, 215);    // highlight, hot light
    case 14: case 9: return Qt::white;
    case 17: return QColor(109, 109, 109);           // grey text
    case 16: return QColor(160, 160, 160);           // button shadow
    case 21: return QColor(105, 105, 105);
    case 24: return QColor(255, 255, 225);           // info background
    default: return QColor(240, 240, 240);           // faces, bars, borders
    }
}

QColor PaletteColor(int index)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return DefaultSystemColor(index);
    const QPalette p = QGuiApplication::palette();
    switch (index) {
    case 5: return p.color(QPalette::Base);
    case 7: case 8: return p.color(QPalette::Text);
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: case 4: case 30: return p.color(QPalette::Button);
    case 16: return p.color(QPalette::Mid);
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    case 20: case 22: return p.color(QPalette::Light);
    case 21: return p.color(QPalette::Shadow);
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    case 26: return p.color(QPalette::Link);
    default: return DefaultSystemColor(index);
    }
}

} // namespace

QString ColorToString(TColor color)
{
    if (const NamedColor* c = FindColor([color](const NamedColor& n) { return n.value == color; }))
        return QString::fromLatin1(c->name);
    return QStringLiteral("$%1").arg(static_cast<quint32>(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> StringToColor(const QString& text)
{
    const QString t = text.trimmed();
    if (const NamedColor* c = FindColor([&t](const NamedColor& n) {
            return t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0;
        }))
        return c->value;
    QString number = t;
    number.replace(u'#', u'$');
    bool ok = false;
    qint64 value = 0;
    bool negative = number.startsWith(u'-');
    QStringView digits = QStringView(number).mid(negative ? 1 : 0);
    if (digits.startsWith(u'$'))
        value = digits.mid(1).toLongLong(&ok, 16);
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = digits.mid(2).toLongLong(&ok, 16);
    else
        value = digits.toLongLong(&ok, 10);
    if (!ok || digits.isEmpty())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    const auto color = static_cast<TColor>(static_cast<quint32>(value));
    return color == -1 ? 0 : color;
}

QColor ToQColor(TColor color)
{
    const auto u = static_cast<quint32>(color);
    if ((u & 0xFF000000u) == 0xFF000000u)
        return PaletteColor(int(u & 0xFF));
    if (color == clNone)
        return Qt::transparent;
    if (color == clDefault)
        return PaletteColor(5);
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return clNone;
    return static_cast<TColor>(quint32(color.red()) | (quint32(color.green()) << 8) |
                               (quint32(color.blue()) << 16));
}

} // namespace corvix
