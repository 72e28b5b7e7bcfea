#include "core/configpages.h"

#include <limits>

#include <QRegularExpression>

#include <algorithm>

namespace corvix {

const std::array<TCfgPageInfo, CfgPageCount>& CfgPages()
{
    static constexpr std::array<TCfgPageInfo, CfgPageCount> pages{{
        {"Appearance", "Appearance", "Options"},
        {"Maps", "Maps", "MapsServer"},
        {"Devices", "Devices", "Options"},
        {"Lines", "Lines", "Options"},
        {"Commands", "Commands", "ExtCmds"},
        {"Ping", "Ping", "Options"},
        {"TraceRoute", "TraceRoute", "Options"},
        {"Export", "Export", "Options"},
        {"E-Mail", "EMail", "EMail"},
        {"Mouse", "MouseItem", "Options"},
        {"Service", "Service", "Service"},
        {"Other", "Other", "System"},
        {"Languages", "Language", "Lng"},
    }};
    return pages;
}

int PageToShow(int lastCfgPage)
{
    return lastCfgPage >= 0 && lastCfgPage <= TConfigLimits::MaxCfgPage ? lastCfgPage
                                                                        : TConfigLimits::FallbackCfgPage;
}

TPingValues ApplyPingTimeOut(TPingValues values, int newTimeOut)
{
    values.PingTimeOut = std::clamp(newTimeOut, TConfigLimits::MinPingSeconds, TConfigLimits::MaxPingSeconds);
    values.PingPeriod = std::clamp(values.PingPeriod, values.PingTimeOut, TConfigLimits::MaxPingSeconds);
    return values;
}

TMapsPage MapsPageFromSettings(const TMapsServerSettings& settings)
{
    TMapsPage page;
    page.UpdateOnOpen = settings.Type != TMapsServerType::None;
    page.CopyOnSave = settings.Type == TMapsServerType::Upload;
    page.SameFolder = settings.Upload == settings.Update;
    page.Confirm = settings.Confirm;
    page.UpdateFolder = settings.Update;
    page.UploadFolder = settings.Upload;
    return page;
}

TMapsServerSettings MapsPageToSettings(const TMapsPage& page)
{
    TMapsServerSettings settings;
    settings.Type = !page.UpdateOnOpen ? TMapsServerType::None
                    : page.CopyOnSave  ? TMapsServerType::Upload
                                       : TMapsServerType::Update;
    settings.Update = page.UpdateFolder;
    settings.Upload = page.SameFolder ? page.UpdateFolder : page.UploadFolder;
    settings.Confirm = page.Confirm;
    return settings;
}

TMapsPageEnabled MapsPageEnabled(const TMapsPage& page)
{
    TMapsPageEnabled e;
    e.UpdateFolder = e.Confirm = e.CopyOnSave = page.UpdateOnOpen;
    e.SameFolder = e.CopyOnSave && page.CopyOnSave;
    e.UploadFolder = e.SameFolder && !page.SameFolder;
    return e;
}

int DoubleClickActionFromButtons(const std::array<bool, 5>& checked, int current)
{
    const auto it = std::find(checked.begin(), checked.end(), true);
    return it == checked.end() ? current : int(it - checked.begin());
}

TListButtons ListButtonsEnabled(int selected, int count)
{
    const bool has = selected >= 0 && selected < count;
    return {has, has, has, has && selected > 0, has && selected < count - 1};
}

int SelectionAfterDelete(int deleted, int count)
{
    if (count <= 0)
        return -1;
    return std::clamp(deleted, 0, count - 1);
}

QString CopyName(const QString& sourceName)
{
    static const QRegularExpression numbered(QStringLiteral("^(.* )([0-9]+)$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = numbered.match(sourceName);
    if (m.hasMatch()) {
        bool ok = false;
        const qulonglong n = m.captured(2).toULongLong(&ok);
        // Positive and small enough to count on; anything else gets " 2".
        if (ok && n > 0 && n < std::numeric_limits<qulonglong>::max())
            return m.captured(1) + QString::number(n + 1);
    }
    return sourceName + QStringLiteral(" 2");
}

TColor InactiveColorAfterFontChange(TColor inactive, TColor oldFontColor, TColor newFontColor)
{
    return inactive == oldFontColor ? newFontColor : inactive;
}

QString DropInventoryLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size();) {
        if (!lines[i].contains(QLatin1String("nventory"))) {
            ++i;
            continue;
        }
        lines.removeAt(i);
        if (i > 0) {
            QString& before = lines[i - 1];
            // The line may still carry the CR of a CR LF break.
            const qsizetype end = before.endsWith(u'\r') ? before.size() - 1 : before.size();
            if (end > 0 && (before[end - 1] == u',' || before[end - 1] == u';'))
                before[end - 1] = u'.';
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace corvix
