#include "shell/headlessinstance.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/errorreport.h"
#include "core/filemessages.h"
#include "core/ftpaddress.h"
#include "core/strholder.h"
#include "map/map.h"
#include "map/maps.h"
#include "monitor/monitorcycle.h"
#include "platform/localchannel.h"
#include "platform/sdnotify.h"
#include "platform/stopsignals.h"
#include "shell/apirequests.h"
#include "shell/appcore.h"
#include "shell/documents.h"
#include "shell/remotelinkreader.h"

#include <QCoreApplication>
#include <QTextStream>

namespace corvix {

// The monitor's view of the service: never minimised, nothing to draw; after
// each cycle the changed states go to the journal.
class THeadlessInstance::THost : public IMonitorHost, public IApiHost {
public:
    explicit THost(THeadlessInstance& owner) : owner_(owner) {}
    bool NotReady() const override { return owner_.stopping_; }
    bool Closing() const override { return owner_.stopping_; }
    void RepaintMapView() override
    {
        owner_.LogStateChanges();
        owner_.ReadUnreadLinks(); // links of maps changed meanwhile
    }
    // Nothing is drawn; the rules follow the devices.
    void DevicesChanged(TMap&) override
    {
        if (owner_.core_)
            owner_.core_->LinkNotifications();
    }
    void DoPeriodicallyExport() override
    {
        if (owner_.core_)
            owner_.core_->DoPeriodicallyExport();
    }

private:
    THeadlessInstance& owner_;
};

THeadlessInstance::THeadlessInstance(QTextStream& out, QTextStream& err, QObject* parent)
    : QObject(parent), out_(out), err_(err), host_(std::make_unique<THost>(*this)),
      api_(std::make_unique<TApiRequests>(*host_))
{
}

THeadlessInstance::~THeadlessInstance()
{
    links_.reset();
    if (core_)
        core_->Release();
}

TChannelAnswer THeadlessInstance::Handle(const TChannelRequest& request)
{
    Checkpoint("M.THI.Handle");
    TChannelAnswer answer;
    if (stopping_)
        return answer;
    switch (request.Message) {
    case RestoreMessage:
        out_ << "Restore requested" << Qt::endl;
        answer.Result = 1;
        break;
    case OpenFileMessage:
        out_ << "Open map: " << RedactFtpPassword(request.Text) << Qt::endl;
        // A map that cannot be read is refused: the maps open stay monitored.
        if (core_ && core_->Initialized() && documents::CanReadMap(request.Text)
            && documents::Load(request.Text, true)) {
            answer.Result = 1;
            ReadUnreadLinks();
            core_->Monitor().PingTotally();
        }
        break;
    case ApiRequestMessage:
    case AddressQueryMessage:
        if (!core_ || !core_->Initialized()) {
            answer.Text = QStringLiteral("Corvix is not ready yet.");
            return answer;
        }
        answer = api_->Handle(request);
        ReadUnreadLinks(); // a linked map set by the request (69)
        return answer;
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

void THeadlessInstance::LogStateChanges()
{
    for (const QString& line : changes_.Collect(Maps()))
        out_ << line << '\n';
    out_.flush();
}

void THeadlessInstance::ReadUnreadLinks()
{
    if (links_ && !stopping_)
        links_->ReadUnreadLinks();
}

void THeadlessInstance::SaveChangedMaps()
{
    Checkpoint("M.THI.SaveChangedMaps");
    api_->ApplyPendingChanges(); // a series not ended with "apply" is saved too
    for (const auto& map : Maps()) {
        if (!api_->ChangedSinceStart(*map) || map->FileName.isEmpty())
            continue; // unchanged, or a new map without a file to save to
        if (map->Save())
            out_ << "Saved map: " << RedactFtpPassword(map->FileName) << Qt::endl;
        else
            AddError(UnableToWriteText(map->FileName));
    }
}

void THeadlessInstance::Stop(int signalNumber)
{
    Checkpoint("M.THI.Stop");
    if (stopping_)
        return;
    out_ << "Stopping (signal " << signalNumber << ")" << Qt::endl;
    SdNotify("STOPPING=1");
    stopping_ = true;
    links_.reset(); // reads under way end first; their maps stay unread
    if (core_) {
        SaveChangedMaps();
        core_->SaveSettings();
        core_->Release(); // device states to Status.dat, workers ended, maps freed
    }
    QCoreApplication::quit();
}

void THeadlessInstance::SetPaused(bool paused)
{
    Checkpoint(paused ? "M.TTS.ServicePause" : "M.TTS.ServiceContinue");
    if (stopping_ || !core_ || !core_->Initialized())
        return;
    // Asked twice, the second request finds the state already as asked.
    core_->SetPaused(paused);
    out_ << (paused ? "Monitoring paused" : "Monitoring continued") << Qt::endl;
    SdNotify(paused ? "STATUS=Monitoring paused" : "STATUS=Monitoring");
}

int THeadlessInstance::Run(TLocalChannelServer& channel, const QStringList& arguments)
{
    Checkpoint("M.THI.Run");
    TStopSignalWatcher stop;
    connect(&stop, &TStopSignalWatcher::StopRequested, this, &THeadlessInstance::Stop);
    connect(&stop, &TStopSignalWatcher::PauseRequested, this, &THeadlessInstance::SetPaused);

    // The journal gets what a window would show.
    ErrorList().SetEcho([this](const QString& message) { err_ << "Error: " << message << Qt::endl; });
    SetErrorReportSink([this](const QString& report) { err_ << "Unhandled error: " << report << Qt::endl; });

    core_ = std::make_unique<TAppCore>();
    core_->Start(arguments);
    core_->SetHost(host_.get());
    links_ = std::make_unique<TRemoteLinkReader>([this] {
        if (core_)
            core_->LinkNotifications();
    });

    if (channel.IsListening())
        channel.SetHandler([this](const TChannelRequest& request) { return Handle(request); });
    const TMap* map = CurrentMap();
    out_ << "Corvix " << CORVIX_VERSION << " runs headless; map: " << (map ? RedactFtpPassword(map->FileName) : QString())
         << "; channel: " << (channel.IsListening() ? channel.SocketPath() : QStringLiteral("none")) << Qt::endl;
    SdNotify("READY=1");
    core_->StartMonitoring(true);

    const int code = QCoreApplication::exec();
    channel.SetHandler({});
    channel.Close();
    links_.reset();
    if (core_) {
        core_->Release();
        core_.reset();
    }
    SetErrorReportSink({});
    return code;
}

} // namespace corvix
