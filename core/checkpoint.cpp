#include "core/checkpoint.h"

#include <cstring>

namespace corvix {

TCheckpointTrace::TCheckpointTrace() : mainThread_(std::this_thread::get_id()) {}

void TCheckpointTrace::Record(const char* name)
{
    if (suspended_ || !IsMainThread() || name == nullptr)
        return;
    // A name entered again moves to the newest end.
    for (std::size_t i = count_; i-- > 0;) {
        if (names_[i] == name || std::strcmp(names_[i], name) == 0) {
            for (std::size_t j = i; j + 1 < count_; ++j)
                names_[j] = names_[j + 1];
            --count_;
            break;
        }
    }
    if (count_ == Capacity) {
        for (std::size_t j = 0; j + 1 < count_; ++j)
            names_[j] = names_[j + 1];
        --count_;
    }
    names_[count_++] = name;
}

QStringList TCheckpointTrace::Entries() const
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(count_));
    for (std::size_t i = 0; i < count_; ++i)
        list << QString::fromLatin1(names_[i]);
    return list;
}

TCheckpointTrace& CheckpointTrace()
{
    static TCheckpointTrace trace;
    return trace;
}

} // namespace corvix
