#include "monitor/ipstatus.h"

#include <cerrno>

namespace corvix {

QString IpStatusText(int code)
{
    using namespace ipstatus;
    switch (code) {
    case Success: return QStringLiteral("No error");
    case BufTooSmall: return QStringLiteral("Buffer too small");
    case DestNetUnreachable: return QStringLiteral("Destination network unreachable");
    case DestHostUnreachable: return QStringLiteral("Destination host unreachable");
    case DestProtUnreachable: return QStringLiteral("Destination protocol unreachable");
    case DestPortUnreachable: return QStringLiteral("Destination port unreachable");
    case NoResources: return QStringLiteral("No resources");
    case BadOption: return QStringLiteral("Bad option");
    case HwError: return QStringLiteral("Hardware error");
    case PacketTooBig: return QStringLiteral("Packet too big");
    case ReqTimedOut: return QStringLiteral("Request timed out");
    case BadReq: return QStringLiteral("Bad request");
    case BadRoute: return QStringLiteral("Bad route");
    case TtlExpiredTransit: return QStringLiteral("TTL expired in transit");
    case TtlExpiredReassem: return QStringLiteral("TTL expired in reassembly");
    case ParamProblem: return QStringLiteral("Parameter problem");
    case SourceQuench: return QStringLiteral("Source quench");
    case OptionTooBig: return QStringLiteral("Option too big");
    case BadDestination: return QStringLiteral("Bad Destination");
    case AddrDeleted: return QStringLiteral("Address deleted");
    case SpecMtuChange: return QStringLiteral("Spec MTU change");
    case MtuChange: return QStringLiteral("MTU change");
    case GeneralFailure: return QStringLiteral("General failure");
    case Pending: return QStringLiteral("Pending");
    default: return QStringLiteral("ICMP error #") + QString::number(code);
    }
}

int IpStatusFromIcmpError(int type, int code)
{
    using namespace ipstatus;
    switch (type) {
    case 3: // destination unreachable
        switch (code) {
        case 0:  // network
        case 6:  // network unknown
        case 9:  // network administratively prohibited
        case 11: // network unreachable for the type of service
            return DestNetUnreachable;
        case 2: return DestProtUnreachable;
        case 3: return DestPortUnreachable;
        case 4: return PacketTooBig; // fragmentation needed but DF set
        case 5: return BadRoute;     // source route failed
        default: return DestHostUnreachable;
        }
    case 4: return SourceQuench;
    case 11: return code == 1 ? TtlExpiredReassem : TtlExpiredTransit;
    case 12: return ParamProblem;
    default: return GeneralFailure;
    }
}

int IpStatusFromErrno(int error)
{
    using namespace ipstatus;
    switch (error) {
    case ENETUNREACH: return DestNetUnreachable;
    case EHOSTUNREACH: return DestHostUnreachable;
    case EMSGSIZE: return PacketTooBig;
    case ENOBUFS:
    case ENOMEM: return NoResources;
    case EINVAL: return BadReq;
    default: return GeneralFailure;
    }
}

} // namespace corvix
