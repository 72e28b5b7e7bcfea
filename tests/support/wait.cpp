#include "tests/support/wait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace corvix::test {

namespace {

// One short turn of a real event loop: unlike processEvents() from outside
// any loop, it also runs the deferred deletions that are due.
void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        RunEventLoopFor(5);
    }
    return true;
}

void ProcessEventsFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        RunEventLoopFor(std::min<int>(5, std::max<qint64>(1, deadline.remainingTime())));
}

} // namespace corvix::test
