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
    int StopFd() const { return stop_; }

private:
    int stop_ = -1; // eventfd
    std::thread thread_;
};

} // namespace corvix::test
