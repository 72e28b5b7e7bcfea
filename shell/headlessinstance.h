#pragma once

#include "platform/channelframe.h"
#include "shell/statechangelog.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QTextStream;

namespace corvix {

class TApiRequests;
class TAppCore;
class TLocalChannelServer;
class TRemoteLinkReader;

// The program run as a service ("/asservice"): the application core
// without any window.  It monitors the maps like the windowed program,
// writes state changes and error-list entries to standard output for the
// journal, answers no questions (their non-destructive defaults), tells
// systemd when it is ready, pauses monitoring on SIGUSR1 and goes on on
// SIGUSR2, and on SIGTERM or SIGINT saves the settings and the device states
// and ends cleanly.  On the local channel a restore
// request is answered with 1, a handed-over map is opened and monitored, and
// the close request is refused: a service is stopped by its manager.  API
// requests (messages 1025 and 1911) are answered as by the window.  Linked
// maps on FTP servers that a request or a handed-over map brings in are read
// on workers, never on the thread that answers.  At the stop, maps changed
// through the API are saved: nobody is there to answer "Save changes?", and
// saving is the answer that loses nothing.
class THeadlessInstance : public QObject {
    Q_OBJECT
public:
    THeadlessInstance(QTextStream& out, QTextStream& err, QObject* parent = nullptr);
    ~THeadlessInstance() override;

    TChannelAnswer Handle(const TChannelRequest& request);

    // Starts the core, serves the channel (when it is listening) until a
    // stop signal, then releases everything; the exit code.
    int Run(TLocalChannelServer& channel, const QStringList& arguments = {});

    // Writes the state changes since the last call (after each cycle).
    void LogStateChanges();

private:
    class THost;
    void Stop(int signalNumber);
    void SetPaused(bool paused);
    void SaveChangedMaps();
    void ReadUnreadLinks();

    QTextStream& out_;
    QTextStream& err_;
    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<THost> host_;
    std::unique_ptr<TApiRequests> api_;
    std::unique_ptr<TRemoteLinkReader> links_; // while the core runs
    TStateChangeLog changes_;
    bool closeRequested_ = false;
    bool stopping_ = false;
};

} // namespace corvix
