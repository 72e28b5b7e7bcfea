#pragma once

#include <QString>

namespace corvix {

// Status codes of one echo request, as the echo transport reports them.
namespace ipstatus {
inline constexpr int Success = 0;
inline constexpr int BufTooSmall = 11001;
inline constexpr int DestNetUnreachable = 11002;
inline constexpr int DestHostUnreachable = 11003;
inline constexpr int DestProtUnreachable = 11004;
inline constexpr int DestPortUnreachable = 11005;
inline constexpr int NoResources = 11006;
inline constexpr int BadOption = 11007;
inline constexpr int HwError = 11008;
inline constexpr int PacketTooBig = 11009;
inline constexpr int ReqTimedOut = 11010;
inline constexpr int BadReq = 11011;
inline constexpr int BadRoute = 11012;
inline constexpr int TtlExpiredTransit = 11013;
inline constexpr int TtlExpiredReassem = 11014;
inline constexpr int ParamProblem = 11015;
inline constexpr int SourceQuench = 11016;
inline constexpr int OptionTooBig = 11017;
inline constexpr int BadDestination = 11018;
inline constexpr int AddrDeleted = 11019;
inline constexpr int SpecMtuChange = 11020;
inline constexpr int MtuChange = 11021;
inline constexpr int GeneralFailure = 11050;
inline constexpr int Pending = 11255;
} // namespace ipstatus

// The text of a status code; "ICMP error #<code>" for a code without one.
QString IpStatusText(int code);

// The status of an ICMP error message (type, code) that answered an echo
// request: unreachable, time exceeded, parameter problem, source quench.
int IpStatusFromIcmpError(int type, int code);

// The status of a local socket error (errno) while sending or waiting.
int IpStatusFromErrno(int error);

} // namespace corvix
