#pragma once

#include <QStringList>

#include <map>
#include <utility>

namespace corvix {

class TMaps;

// What the headless service writes to the journal after each check cycle:
// one line per checked device whose state is new or changed since the last
// call, "<map>: <device> (<address>) is up" or "... is down: <status>".
class TStateChangeLog {
public:
    QStringList Collect(const TMaps& maps);
    void Clear() { known_.clear(); }

private:
    std::map<std::pair<int, int>, bool> known_; // (MapId, device Id) -> Alive
};

} // namespace corvix
