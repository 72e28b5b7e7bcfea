// CorvixPluginHost: runs the checks of one service-check plug-in in a
// process of its own, so that a plug-in that crashes, writes past its
// buffers or hangs cannot take the program down with it.
//
//   CorvixPluginHost <library> <plug-in folder>
//
// The program starts it with its end of a socket pair on descriptor 3 and
// sends calls as frames (monitor/pluginframe.h); each call runs on a thread
// of its own, as the plug-ins expect concurrent calls, and its reply goes
// back as soon as it returns.  The host ends when the program closes the
// socket or goes away.

#include "monitor/pluginframe.h"
#include "monitor/plugin.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace corvix;

namespace {

constexpr int kProgramFd = 3;

// Replies of the call threads, one whole frame at a time.
class TReplies {
public:
    void Send(const QByteArray& frame)
    {
        std::lock_guard lock(mutex_);
        qsizetype sent = 0;
        while (sent < frame.size()) {
            const ssize_t n = ::send(kProgramFd, frame.constData() + sent,
                                     static_cast<size_t>(frame.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(0); // the program is gone
            sent += n;
        }
    }

private:
    std::mutex mutex_;
};

void Run(const TPlugin& plugin, TReplies& replies, TPluginCall call)
{
    QString status, error;
    const bool alive = plugin.Request(QString::fromUtf8(call.Address), status, call.TimeoutMs,
                                      QString::fromUtf8(call.UserName), QString::fromUtf8(call.Password),
                                      QString::fromUtf8(call.Params), call.Port, error);
    TPluginReply reply;
    reply.Id = call.Id;
    reply.Alive = alive;
    reply.Status = status.toUtf8();
    reply.Error = error.toUtf8();
    replies.Send(EncodeReply(reply));
}

// Threads for the calls: an idle one takes the next call, and a call that
// finds none idle gets a new thread, so a call that hangs never holds up
// the others.  Threads are kept for reuse; starting one per call costs more
// than the whole round trip.
class TCallThreads {
public:
    TCallThreads(const TPlugin& plugin, TReplies& replies) : plugin_(plugin), replies_(replies) {}

    void Start(TPluginCall call)
    {
        std::unique_lock lock(mutex_);
        queue_.push_back(std::move(call));
        if (idle_ >= static_cast<int>(queue_.size())) {
            ready_.notify_one();
            return;
        }
        lock.unlock();
        std::thread([this] { Serve(); }).detach();
    }

private:
    void Serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (queue_.empty()) {
                ++idle_;
                ready_.wait(lock);
                --idle_;
            }
            TPluginCall call = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            Run(plugin_, replies_, std::move(call));
            lock.lock();
        }
    }

    const TPlugin& plugin_;
    TReplies& replies_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<TPluginCall> queue_;
    int idle_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // The host never outlives the program: when the program ends, however
    // it ends, its end of the socket closes and the read below sees the end.
    // (A parent-death signal would not do: it follows the thread that
    // started the host, and worker threads come and go.)
    ::signal(SIGPIPE, SIG_IGN);
    if (argc != 3) {
        std::fprintf(stderr, "usage: CorvixPluginHost <library> <plug-in folder>\n");
        return 2;
    }

    // Leaked on purpose: call threads may still run when the host ends.
    auto* plugin = new TPlugin;
    QString error;
    if (!plugin->LoadFromFile(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        ::_exit(3);
    }
    auto* replies = new TReplies;
    auto* threads = new TCallThreads(*plugin, *replies);

    TPluginFrameReader frames;
    std::array<char, 4096> chunk;
    for (;;) {
        const ssize_t n = ::read(kProgramFd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(0); // without waiting for calls that may never return
        frames.Append(QByteArrayView(chunk.data(), n));
        QByteArray payload;
        for (;;) {
            const auto result = frames.Next(payload);
            if (result == TPluginFrameReader::Result::NeedMore)
                break;
            auto call = result == TPluginFrameReader::Result::Frame ? DecodeCall(payload) : std::nullopt;
            if (!call) {
                std::fprintf(stderr, "CorvixPluginHost: malformed call\n");
                ::_exit(4);
            }
            threads->Start(std::move(*call));
        }
    }
}
