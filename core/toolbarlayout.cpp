#include "core/toolbarlayout.h"

#include "core/inifile.h"

#include <algorithm>
#include <climits>

namespace corvix {

namespace {
const QString KeyIndex = QStringLiteral("Index");
const QString KeyVisible = QStringLiteral("Visible");
const QString KeyWidth = QStringLiteral("Width");
const QString KeyBreak = QStringLiteral("Break");
const QString KeyItems = QStringLiteral("Items");
} // namespace

QString FormatToolBarLayout(const std::vector<TToolBarBand>& bands)
{
    TMyIniFile ini;
    int index = 0;
    for (const TToolBarBand& band : bands) {
        ini.CreateSection(band.Name);
        ini.WriteInteger(KeyIndex, index++);
        ini.WriteBool(KeyVisible, band.Visible);
        ini.WriteInteger(KeyWidth, band.Width);
        ini.WriteBool(KeyBreak, band.Break);
        ini.WriteStrings(KeyItems, band.Items);
    }
    return ini.SaveToText();
}

std::vector<TToolBarBand> ApplyToolBarLayout(const std::vector<TToolBarBand>& current, QStringView text)
{
    TMyIniFile ini;
    ini.LoadFromText(text);

    struct TNote {
        TToolBarBand band;
        int key;
    };
    std::vector<TNote> notes;
    notes.reserve(current.size());
    for (const TToolBarBand& band : current) {
        int key = INT_MAX;
        if (ini.OpenSection(band.Name))
            key = ini.ReadInteger(KeyIndex, INT_MAX);
        notes.push_back({band, key});
    }
    std::stable_sort(notes.begin(), notes.end(), [](const TNote& a, const TNote& b) { return a.key < b.key; });

    std::vector<TToolBarBand> result;
    result.reserve(notes.size());
    for (TNote& note : notes) {
        TToolBarBand band = std::move(note.band);
        band.Items.clear();
        band.Visible = true;
        if (ini.OpenSection(band.Name)) {
            band.Width = ini.ReadInteger(KeyWidth, band.Width);
            band.Break = ini.ReadBool(KeyBreak, band.Break);
            QStringList items;
            if (ini.ReadStrings(KeyItems, items))
                band.Items = items;
            band.Visible = ini.ReadBool(KeyVisible, true);
        }
        result.push_back(std::move(band));
    }
    return result;
}

} // namespace corvix
