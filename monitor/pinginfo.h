#pragma once

#include <QString>

#include <netinet/in.h>

#include <memory>
#include <vector>

namespace corvix {

class TPlugin;

// One place on a map that waits for the result of a request: a device's
// main address (AddressIndex -1) or its k-th extra address.
struct TFeedBack {
    int MapId = -1;
    int DeviceId = -1;
    int AddressIndex = -1;

    bool operator==(const TFeedBack&) const = default;
};

// One check request: an address pinged internally, or a service checked by
// a plug-in, with everybody waiting for its result.  A request belongs to
// one thread at a time: the cycle, then a worker, then the main thread again.
class TPingInfo {
public:
    QString ResolvedAddress;      // the address as the resolution cache knows it
    sockaddr_in SocketAddress{};  // destination for the batch echo engine
    TPlugin* Plugin = nullptr;    // none: internal ICMP echo
    QString Address;              // as written on the map
    int Port = 139;               // plug-in checks only
    QString UserName;
    QString Password;
    QString Params;
    std::vector<TFeedBack> FeedBacks;
    int RoundTripMs = -1;         // set by the worker with an answer; -1: none measured
};

// The order of requests: internal pings first, then by plug-in, address and
// (for plug-ins) port, user name, password and parameters.  Comparisons of
// texts are exact and case-sensitive.
int CompareFunc(const TPingInfo& a, const TPingInfo& b);

// The requests of one cycle, sorted by CompareFunc; equal requests merge.
class TPingInfos {
public:
    // Binary search: whether an equal request exists, and its (lowest) index
    // or the index where it would be inserted.
    bool Find(const TPingInfo& info, int& index) const;
    // Adds the request, or moves its feedback to an equal request already
    // in the list (the given request is then freed).  Returns the index.
    int Add(std::unique_ptr<TPingInfo> info);
    // Adds many requests at once with the same result as adding them one by
    // one in order, in O(n log n) (a cycle over thousands of devices).
    void AddAll(std::vector<std::unique_ptr<TPingInfo>> infos);

    int Count() const { return int(items_.size()); }
    TPingInfo* Get(int i) const { return items_.at(size_t(i)).get(); }
    // Hands every request over (the list is empty afterwards).
    std::vector<std::unique_ptr<TPingInfo>> TakeAll();

private:
    std::vector<std::unique_ptr<TPingInfo>> items_;
};

} // namespace corvix
