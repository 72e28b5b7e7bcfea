#pragma once

#include "notify/notifypresenter.h"
#include "shell/window/soundplayer.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace corvix {

class TMap;
class TMessageNotificationForm;
struct TNotificationConfig;

// The desktop actions of a notification batch in the windowed program: the
// message window (one at a time, replaced by the next batch's), the sound
// and the tray animation.
class TWindowNotifyPresenter : public QObject, public INotifyPresenter {
    Q_OBJECT
public:
    TWindowNotifyPresenter(TNotificationConfig& config, QObject* parent = nullptr);
    ~TWindowNotifyPresenter() override;

    void ShowMessages(const QString& title, const std::vector<TMessageItem>& items) override;
    void PlaySound(const QString& fileName) override;
    void AnimateTrayIcon() override;

    // The main window's parts: the tray animation, and a click on an item
    // (the device is selected on the map when it is still there).
    std::function<void()> OnAnimateTray;
    std::function<void(const TMessageItem&)> OnItemClicked;

    // Rebuilds an open message window from the last batch, in front of the
    // windows shown since; a device no longer on the shown map turns red.
    void Update(const TMap* currentMap);

    TMessageNotificationForm* MessageWindow() const { return window_; }
    TSoundPlayer& Sound() { return sound_; }
    // The program is closing: the message window goes, nothing new is shown.
    void Close();

private:
    TNotificationConfig& config_;
    void Show(const std::function<bool(const TMap*)>& mapShown, bool keepPlace);

    QPointer<TMessageNotificationForm> window_;
    QString title_;
    std::vector<TMessageItem> items_; // outlives the window, for Update
    TSoundPlayer sound_;
    bool closed_ = false;
};

} // namespace corvix
