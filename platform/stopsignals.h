#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace corvix {

// Turns SIGTERM and SIGINT into a Qt signal on the thread that created the
// watcher, so that a service stops through its event loop instead of being
// cut off inside whatever it was doing.  SIGUSR1 and SIGUSR2 ask for a pause
// of monitoring and its end ("systemctl kill -s SIGUSR1 corvix.service");
// while a watcher lives they no longer end the process.  The handler only writes the signal
// number into a pipe (all a signal handler may safely do); a socket notifier
// on the pipe's other end emits StopRequested.  One watcher at a time; the
// previous handlers come back when it is destroyed.
class TStopSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit TStopSignalWatcher(QObject* parent = nullptr);
    ~TStopSignalWatcher() override;

    // False when the pipe or the handlers could not be set up.
    bool IsActive() const { return notifier_ != nullptr; }

Q_SIGNALS:
    void StopRequested(int signalNumber);
    // SIGUSR1: paused = true; SIGUSR2: paused = false.
    void PauseRequested(bool paused);

private:
    void OnReadable();

    int readFd_ = -1;
    int writeFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct TSavedActions;
    std::unique_ptr<TSavedActions> saved_;
};

} // namespace corvix
