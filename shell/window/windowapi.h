#pragma once

#include "platform/channelframe.h"

#include <memory>

namespace corvix {

class TApiRequests;
class TTamrixMainForm;

// The main window's side of the API requests (messages 1025 and 1911):
// answered at once on the main thread, refused while the program starts,
// closes or shows a dialog of its own (which may hold the objects a request
// would change).  Devices removed or rebound through the API refresh the
// window as the editor's delete does.
class TWindowApi {
public:
    explicit TWindowApi(TTamrixMainForm& form);
    ~TWindowApi();

    TChannelAnswer Handle(const TChannelRequest& request);
    // Changes of a series not yet applied become their map's undo step, so
    // that the close offers them for saving.
    void ApplyPendingChanges();

private:
    class THost;
    TTamrixMainForm& form_;
    std::unique_ptr<THost> host_;
    std::unique_ptr<TApiRequests> requests_;
};

} // namespace corvix
