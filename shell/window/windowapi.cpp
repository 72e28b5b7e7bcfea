#include "shell/window/windowapi.h"

#include "shell/apirequests.h"
#include "shell/window/editcommands.h"
#include "shell/window/mainform.h"

namespace corvix {

class TWindowApi::THost : public IApiHost {
public:
    explicit THost(TTamrixMainForm& form) : form_(form) {}

    void DevicesChanged(TMap&) override { Refresh(); }
    void TypesChanged() override { Refresh(); }

private:
    void Refresh()
    {
        // The editor may hold the object under the pointer: it forgets it.
        if (TEditCommands* edit = form_.EditCommands())
            edit->MapSwitched();
        form_.RefreshMapView(); // rules linked anew, view and tabs drawn
    }

    TTamrixMainForm& form_;
};

TWindowApi::TWindowApi(TTamrixMainForm& form)
    : form_(form), host_(std::make_unique<THost>(form)), requests_(std::make_unique<TApiRequests>(*host_))
{
}

TWindowApi::~TWindowApi() = default;

TChannelAnswer TWindowApi::Handle(const TChannelRequest& request)
{
    TChannelAnswer answer;
    if (form_.NotReady()) {
        answer.Text = QStringLiteral("Corvix is starting or closing.");
        return answer;
    }
    if (form_.ModalOpen()) {
        answer.Text = QStringLiteral("Corvix shows a dialog; try again when it is closed.");
        return answer;
    }
    answer = requests_->Handle(request);
    if (answer.Result != 0 && request.Message == ApiRequestMessage)
        form_.Reset(); // the commands' enabled states follow the map
    return answer;
}

void TWindowApi::ApplyPendingChanges() { requests_->ApplyPendingChanges(); }

} // namespace corvix
