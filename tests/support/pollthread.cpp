#include "tests/support/pollthread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace corvix::test {

PollThread::PollThread() : stop_(::eventfd(0, EFD_CLOEXEC)) {}

PollThread::~PollThread()
{
    Stop();
    if (stop_ >= 0)
        ::close(stop_);
}

void PollThread::Start(std::function<void()> body) { thread_ = std::thread(std::move(body)); }

void PollThread::Stop()
{
    if (!thread_.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
    thread_.join();
}

PollThread::Wake PollThread::Wait(int fd, int timeoutMs) const
{
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (::poll(p, 2, timeoutMs) < 0)
        return errno == EINTR ? Wake::TimedOut : Wake::Stop;
    if (p[1].revents & POLLIN)
        return Wake::Stop;
    return (p[0].revents & POLLIN) ? Wake::Readable : Wake::TimedOut;
}

} // namespace corvix::test
