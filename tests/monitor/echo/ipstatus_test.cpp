#include "monitor/ipstatus.h"

#include <gtest/gtest.h>

namespace corvix {
namespace {

TEST(IpStatusText, EveryCodeHasItsText)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "No error"},
        {11001, "Buffer too small"},
        {11002, "Destination network unreachable"},
        {11003, "Destination host unreachable"},
        {11004, "Destination protocol unreachable"},
        {11005, "Destination port unreachable"},
        {11006, "No resources"},
        {11007, "Bad option"},
        {11008, "Hardware error"},
        {11009, "Packet too big"},
        {11010, "Request timed out"},
        {11011, "Bad request"},
        {11012, "Bad route"},
        {11013, "TTL expired in transit"},
        {11014, "TTL expired in reassembly"},
        {11015, "Parameter problem"},
        {11016, "Source quench"},
        {11017, "Option too big"},
        {11018, "Bad Destination"},
        {11019, "Address deleted"},
        {11020, "Spec MTU change"},
        {11021, "MTU change"},
        {11050, "General failure"},
        {11255, "Pending"},
        {12345, "ICMP error #12345"},
        {11022, "ICMP error #11022"},
        {-1, "ICMP error #-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IpStatusText(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST(IpStatusFromIcmpError, RouterAnswersMapToStatus)
{
    const struct {
        int type, code, status;
    } cases[] = {
        {3, 0, ipstatus::DestNetUnreachable},  {3, 1, ipstatus::DestHostUnreachable},
        {3, 2, ipstatus::DestProtUnreachable}, {3, 3, ipstatus::DestPortUnreachable},
        {3, 4, ipstatus::PacketTooBig},        {3, 5, ipstatus::BadRoute},
        {3, 10, ipstatus::DestHostUnreachable}, {3, 13, ipstatus::DestHostUnreachable},
        {11, 0, ipstatus::TtlExpiredTransit},  {11, 1, ipstatus::TtlExpiredReassem},
        {12, 0, ipstatus::ParamProblem},       {4, 0, ipstatus::SourceQuench},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IpStatusFromIcmpError(c.type, c.code), c.status) << c.type << "/" << c.code;
}

} // namespace
} // namespace corvix
