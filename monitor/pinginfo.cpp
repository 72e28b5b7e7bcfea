#include "monitor/pinginfo.h"

#include <algorithm>
#include <functional>

namespace corvix {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

int CompareText(const QString& a, const QString& b) { return Sign(QString::compare(a, b, Qt::CaseSensitive)); }

} // namespace

int CompareFunc(const TPingInfo& a, const TPingInfo& b)
{
    if (a.Plugin && !b.Plugin)
        return 1;
    if (!a.Plugin && b.Plugin)
        return -1;
    if (a.Plugin != b.Plugin)
        return std::less<const TPlugin*>()(a.Plugin, b.Plugin) ? -1 : 1;
    if (const int c = CompareText(a.Address, b.Address); c != 0 || !a.Plugin)
        return c;
    if (a.Port != b.Port)
        return a.Port < b.Port ? -1 : 1;
    if (const int c = CompareText(a.UserName, b.UserName))
        return c;
    if (const int c = CompareText(a.Password, b.Password))
        return c;
    return CompareText(a.Params, b.Params);
}

bool TPingInfos::Find(const TPingInfo& info, int& index) const
{
    int low = 0, high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareFunc(*items_[size_t(mid)], info);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = low;
    return found;
}

int TPingInfos::Add(std::unique_ptr<TPingInfo> info)
{
    int index = 0;
    if (Find(*info, index)) {
        auto& target = items_[size_t(index)]->FeedBacks;
        target.insert(target.end(), info->FeedBacks.begin(), info->FeedBacks.end());
        return index;
    }
    items_.insert(items_.begin() + index, std::move(info));
    return index;
}

void TPingInfos::AddAll(std::vector<std::unique_ptr<TPingInfo>> infos)
{
    const auto less = [](const std::unique_ptr<TPingInfo>& a, const std::unique_ptr<TPingInfo>& b) {
        return CompareFunc(*a, *b) < 0;
    };
    // Stable: among equal requests the first added stays and takes the
    // others' feedback in the order they came.
    std::stable_sort(infos.begin(), infos.end(), less);
    std::vector<std::unique_ptr<TPingInfo>> merged;
    merged.reserve(infos.size());
    for (auto& info : infos) {
        if (!merged.empty() && CompareFunc(*merged.back(), *info) == 0) {
            auto& target = merged.back()->FeedBacks;
            target.insert(target.end(), info->FeedBacks.begin(), info->FeedBacks.end());
            continue;
        }
        merged.push_back(std::move(info));
    }
    if (items_.empty()) {
        items_ = std::move(merged);
        return;
    }
    for (auto& info : merged)
        Add(std::move(info));
}

std::vector<std::unique_ptr<TPingInfo>> TPingInfos::TakeAll()
{
    std::vector<std::unique_ptr<TPingInfo>> taken;
    taken.swap(items_);
    return taken;
}

} // namespace corvix
