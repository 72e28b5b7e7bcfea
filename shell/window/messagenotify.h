#pragma once

#include "notify/notifypresenter.h"

#include <QDialog>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace corvix {

struct TNotificationConfig;

// Where a message window of this size goes: its bottom-right corner at the
// anchor (right, bottom), an anchor never placed or beyond the screen
// pulled back to 20 pixels from the right and 40 from the bottom edge.
// The anchor is updated as the window places it.
QRect PlaceMessageWindow(int& anchorRight, int& anchorBottom, const QSize& size, const QRect& screen);

// The message window: the events of one notification batch, each in green
// (the device answers) or red (it is silent or no longer on the shown map),
// small and always on top near the bottom-right corner.  Items refer to
// their devices by map and device identifiers.  Any key closes it; closing
// remembers its bottom-right corner in the notification settings.
class TMessageNotificationForm : public QDialog {
    Q_OBJECT
public:
    // The device an item names as the window sees it now.
    enum class TDeviceState { Gone, Up, Down };
    using TStateOf = std::function<TDeviceState(const TMessageItem&)>;

    // config: where the window's place is kept (null: nowhere, for the
    // language file).
    TMessageNotificationForm(const QString& title, const std::vector<TMessageItem>& items, TNotificationConfig* config,
                             TStateOf stateOf, QWidget* parent = nullptr);
    ~TMessageNotificationForm() override;

    // A click on an item's label.
    std::function<void(const TMessageItem&)> ItemClicked;

    const std::vector<QLabel*>& Labels() const { return labels_; }
    bool HidesItself() const { return hideTimer_.isActive(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RememberPlace();

    std::vector<TMessageItem> items_;
    std::vector<QLabel*> labels_;
    std::unique_ptr<TNotificationConfig> ownConfig_;
    TNotificationConfig* config_;
    QTimer hideTimer_;
};

// Registers the message window for the language file.
void RegisterMessageNotifyLngWindow();

} // namespace corvix
