#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace corvix {

// A list that owns its objects; indices are ints as everywhere in the maps.
template <class T>
class TObjectList {
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    TObjectList(TObjectList&&) noexcept = default;
    TObjectList& operator=(TObjectList&&) noexcept = default;
    virtual ~TObjectList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    T* Get(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    T* operator[](int i) const { return Get(i); }
    T* Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    T* Insert(int i, std::unique_ptr<T> item)
    {
        return items_.insert(items_.begin() + i, std::move(item))->get();
    }
    int IndexOf(const T* item) const
    {
        const auto it = std::find_if(items_.begin(), items_.end(),
                                     [item](const auto& p) { return p.get() == item; });
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }
    // Removes the object and hands it to the caller.
    std::unique_ptr<T> Extract(int i)
    {
        auto item = std::move(items_.at(static_cast<size_t>(i)));
        items_.erase(items_.begin() + i);
        return item;
    }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    std::vector<std::unique_ptr<T>> items_;
};

} // namespace corvix
