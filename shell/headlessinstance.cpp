#include "shell/headlessinstance.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "platform/localchannel.h"
#include "platform/sdnotify.h"
#include "platform/stopsignals.h"

#include <QCoreApplication>
#include <QTextStream>

namespace corvix {

THeadlessInstance::THeadlessInstance(QTextStream& out, QTextStream& err, QObject* parent)
    : QObject(parent), out_(out), err_(err)
{
}

TChannelAnswer THeadlessInstance::Handle(const TChannelRequest& request)
{
    Checkpoint("M.THI.Handle");
    TChannelAnswer answer;
    switch (request.Message) {
    case RestoreMessage:
        out_ << "Restore requested" << Qt::endl;
        answer.Result = 1;
        break;
    case OpenFileMessage:
        out_ << "Open map: " << request.Text << Qt::endl;
        answer.Result = 1;
        break;
    case CloseRequestMessage:
        // A service is stopped by its manager, not by another program.
        if (!closeRequested_) {
            closeRequested_ = true;
            err_ << GetItem(QStringLiteral("UnableToCloseService")).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                 << Qt::endl;
        }
        break;
    default:
        break;
    }
    return answer;
}

int THeadlessInstance::Run(TLocalChannelServer& channel)
{
    Checkpoint("M.THI.Run");
    TStopSignalWatcher stop;
    connect(&stop, &TStopSignalWatcher::StopRequested, this, [this](int signalNumber) {
        out_ << "Stopping (signal " << signalNumber << ")" << Qt::endl;
        SdNotify("STOPPING=1");
        QCoreApplication::quit();
    });
    if (channel.IsListening())
        channel.SetHandler([this](const TChannelRequest& request) { return Handle(request); });
    out_ << "Corvix " << CORVIX_VERSION << " runs headless (service placeholder); channel: "
         << (channel.IsListening() ? channel.SocketPath() : QStringLiteral("none")) << Qt::endl;
    SdNotify("READY=1");
    const int code = QCoreApplication::exec();
    channel.SetHandler({});
    channel.Close();
    return code;
}

} // namespace corvix
