#include "tests/support/pollthread.h"

#include <sys/eventfd.h>
#include <unistd.h>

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

} // namespace corvix::test
