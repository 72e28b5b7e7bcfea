#pragma once

#include <functional>
#include <thread>

namespace corvix::test {

// A worker thread whose poll loop also watches StopFd(): Stop (and the
// destructor) makes that descriptor readable and waits for the thread.
// Owners call Stop in their own destructors, before they free what the
// thread uses.
class PollThread {
public:
    PollThread();
    ~PollThread();
    PollThread(const PollThread&) = delete;
    PollThread& operator=(const PollThread&) = delete;

    void Start(std::function<void()> body);
    void Stop();

    // For the thread: waits up to timeoutMs (-1: no limit) for fd to become
    // readable.  Stop also when the wait itself fails.
    enum class Wake { Stop, Readable, TimedOut };
    Wake Wait(int fd, int timeoutMs) const;

private:
    int stop_ = -1; // eventfd
    std::thread thread_;
};

} // namespace corvix::test
