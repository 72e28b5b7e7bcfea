#pragma once

#include <QString>

#include <vector>

namespace corvix {

// One line of the message window: the event text and the device it is
// about, by identifiers (the device may be gone when the line is clicked).
struct TMessageItem {
    QString Text;
    int MapId = -1;
    int DeviceId = -1;
};

// The actions of a notification batch that need a desktop: the message
// window, the sound and the blinking tray icon.  The windowed program
// installs one; the service has none and skips these actions.
class INotifyPresenter {
public:
    virtual ~INotifyPresenter() = default;
    // Replaces an open message window by one with these items.
    virtual void ShowMessages(const QString& title, const std::vector<TMessageItem>& items) = 0;
    // Plays a sound file (absolute name) unless one is playing.
    virtual void PlaySound(const QString& fileName) = 0;
    virtual void AnimateTrayIcon() = 0;
};

} // namespace corvix
