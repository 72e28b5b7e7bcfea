// TRAW on the loopback network: one request sent to a batch of addresses,
// the replies collected from the non-blocking socket.

#include "monitor/raw.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <optional>
#include <set>

namespace corvix {
namespace {

std::optional<TRAW> OpenRaw(std::string& reason)
{
    try {
        return std::make_optional<TRAW>();
    } catch (const TRAWException& e) {
        reason = "raw sockets need root or CAP_NET_RAW: " + std::string(e.what());
        return std::nullopt;
    }
}

sockaddr_in To(const char* address)
{
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(7); // plays no part in ICMP
    sin.sin_addr.s_addr = inet_addr(address);
    return sin;
}

TEST(TRAWLoopback, BatchRepliesComeBackFromEveryAddress)
{
    std::string reason;
    auto raw = OpenRaw(reason);
    if (!raw)
        GTEST_SKIP() << reason;

    // Nothing is waiting yet: Recv returns at once.
    sockaddr_in source{};
    EXPECT_FALSE(raw->Recv(source));

    const std::set<std::string> batch{"127.0.0.1", "127.0.0.2", "127.3.2.1"};
    for (const auto& address : batch)
        ASSERT_TRUE(raw->Send(To(address.c_str()))) << address;

    std::set<std::string> answered;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (answered.size() < batch.size() && std::chrono::steady_clock::now() < deadline) {
        if (!raw->WaitReadable(200))
            continue;
        source = sockaddr_in{};
        if (raw->Recv(source))
            answered.insert(inet_ntoa(source.sin_addr));
    }
    EXPECT_EQ(answered, batch);
}

} // namespace
} // namespace corvix
