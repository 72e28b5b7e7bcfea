#pragma once

#include "platform/channelframe.h"

#include <QObject>

class QTextStream;

namespace corvix {

class TLocalChannelServer;

// PLACEHOLDER until the main window exists: what a started service runs.
// It answers the local channel's messages the way the main window will
// (restore answered with 1, a handed-over map path accepted, the close
// request refused because a service is stopped by its manager) and writes
// each one to standard output, tells systemd it is ready, and ends on
// SIGTERM or SIGINT through its event loop.  The main window replaces the
// handlers; the start, the readiness and the stop stay.
class THeadlessInstance : public QObject {
    Q_OBJECT
public:
    THeadlessInstance(QTextStream& out, QTextStream& err, QObject* parent = nullptr);

    TChannelAnswer Handle(const TChannelRequest& request);

    // Serves the channel (when it is listening) until a stop signal; the exit code.
    int Run(TLocalChannelServer& channel);

private:
    QTextStream& out_;
    QTextStream& err_;
    bool closeRequested_ = false;
};

} // namespace corvix
