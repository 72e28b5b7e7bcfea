// Feeds arbitrary text to the reader of Samba's status report and of the
// share list, and builds the watcher's connections from what it got: every
// list stays within its bound and nothing it builds points outside them.
#include "watcher/sambastatus.h"
#include "watcher/watchmodel.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    corvix::TSmbStatus status;
    QString error;
    if (corvix::ParseSmbStatus(bytes, status, error)) {
        if (status.Sessions.size() > corvix::MaxSmbRecords || status.TreeConnects.size() > corvix::MaxSmbRecords
            || status.OpenFiles.size() > corvix::MaxSmbRecords)
            std::abort();
        const auto shares = corvix::ParseShares(bytes);
        const corvix::TWatchConnections snapshot = corvix::BuildSnapshot(status, shares, QStringLiteral("now"));
        corvix::TWatchConnections current;
        corvix::TWatchConnections history;
        corvix::MergeSnapshot(snapshot, current, history, {});
        corvix::MergeSnapshot(snapshot, current, history, {2, 1, false});
        if (history.size() > 2)
            std::abort();
    } else {
        (void)corvix::ParseShares(bytes);
    }
    return 0;
}
