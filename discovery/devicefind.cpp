#include "discovery/devicefind.h"

#include "map/device.h"
#include "map/map.h"
#include "monitor/addresscache.h"

#include <QSet>

#include <deque>
#include <utility>

namespace corvix {

namespace {

bool Matches(const TDevice& d, TFindMode mode, const QString& text)
{
    switch (mode) {
    case TFindMode::Address:
        return !d.Address.isEmpty() && !d.IsBindType() && AddressCache().Compare(d.Address, text);
    case TFindMode::Name:
        return d.DisplayName.compare(text, Qt::CaseInsensitive) == 0;
    case TFindMode::NameContains:
        return d.DisplayName.contains(text, Qt::CaseInsensitive);
    case TFindMode::Hint:
        return d.HintText.contains(text, Qt::CaseInsensitive);
    }
    return false;
}

bool MatchesExtra(const TDevice& d, const QString& text)
{
    if (d.IsBindType())
        return false;
    for (const auto& extra : d.ExtraAddresses) {
        if (!extra->Address.isEmpty() && AddressCache().Compare(extra->Address, text))
            return true;
    }
    return false;
}

} // namespace

TDevice* FindInList(const TDevices& devices, TFindMode mode, const QString& text, bool selectAll)
{
    TDevice* first = nullptr;
    for (const auto& d : devices) {
        if (!Matches(*d, mode, text))
            continue;
        if (!first)
            first = d.get();
        if (!selectAll)
            return first;
        d->SetSelected(true);
    }
    if (mode != TFindMode::Address)
        return first;
    TDevice* firstExtra = nullptr;
    for (const auto& d : devices) {
        if (!MatchesExtra(*d, text))
            continue;
        if (!firstExtra)
            firstExtra = d.get();
        if (!selectAll)
            break;
        d->SetSelected(true);
    }
    return first ? first : firstExtra;
}

TMapsMatch SearchInMaps(const TMap& map, const QString& text, TFindMode mode, bool selectAll)
{
    TMapsMatch result;
    QSet<const TMap*> seen{&map};
    std::deque<std::pair<const TMap*, TDevice*>> queue; // a map and its local device
    for (const auto& d : map.Devices) {
        if (d->OpensMap() && d->Map && !seen.contains(d->Map)) {
            seen.insert(d->Map);
            queue.emplace_back(d->Map, d.get());
        }
    }
    while (!queue.empty()) {
        const auto [current, local] = queue.front();
        queue.pop_front();
        if (TDevice* found = FindInList(current->Devices, mode, text, false)) {
            if (!result.Found)
                result = {found, local};
            if (!selectAll)
                return result;
            local->SetSelected(true);
        }
        for (const auto& d : current->Devices) {
            if (d->OpensMap() && d->Map && !seen.contains(d->Map)) {
                seen.insert(d->Map);
                queue.emplace_back(d->Map, local);
            }
        }
    }
    return result;
}

TDevice* SearchDevice(const TMap& map, const QString& text)
{
    for (const TFindMode mode : {TFindMode::Address, TFindMode::Name, TFindMode::NameContains, TFindMode::Hint}) {
        if (TDevice* d = FindInList(map.Devices, mode, text, true))
            return d;
        if (const TMapsMatch m = SearchInMaps(map, text, mode, true); m.Found)
            return m.Local;
    }
    return nullptr;
}

TDevice* GetDeviceByAddress(const TMap& map, const QString& text)
{
    return FindInList(map.Devices, TFindMode::Address, text, false);
}

TDevice* GetLocalDeviceByAddress(const TMap& map, const QString& text)
{
    if (TDevice* d = GetDeviceByAddress(map, text))
        return d;
    return SearchInMaps(map, text, TFindMode::Address, false).Local;
}

TDevice* GetRemoteDeviceByAddress(const TMap& map, const QString& text)
{
    if (TDevice* d = GetDeviceByAddress(map, text))
        return d;
    return SearchInMaps(map, text, TFindMode::Address, false).Found;
}

TDevice* FindDeviceByAddresses(const TMap& map, const QStringList& texts, bool local)
{
    QSet<QString> tried;
    for (const QString& raw : texts) {
        const QString text = raw.trimmed();
        if (text.isEmpty() || tried.contains(text))
            continue;
        tried.insert(text);
        if (TDevice* d = local ? GetLocalDeviceByAddress(map, text) : GetDeviceByAddress(map, text))
            return d;
    }
    return nullptr;
}

} // namespace corvix
