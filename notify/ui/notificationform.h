#pragma once

#include "notify/notifymodule.h"
#include "notify/ui/ruleform.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace corvix {

class TDevice;
class TGroup;

// "Event Notification Service (E.N.S.)": the notification list.  It edits
// copies of the rules; the caller puts them in place of the list's rules
// only on OK.  Window name "NotificationForm".
class TNotificationForm : public QDialog {
    Q_OBJECT
public:
    TNotificationForm(TNotificationConfig& config, TNotifyDialogHooks hooks, TRuleScope scope,
                      QWidget* parent = nullptr);

    // The list filled with copies of the rules, in list order.
    void Fill(const TNotifications& rules);
    void Preselect(int index);
    // The edited copies, each one's Notify from its check mark, in item order.
    std::vector<std::unique_ptr<TNotification>> TakeRules();

    int Count() const { return int(copies_.size()); }
    QListWidget* List() const { return lbNotifications_; }

    void Add();
    void Delete();
    void Edit();
    void Move(int step);
    void Select();
    // "&Change": asks, then closes the list as with OK so that the user
    // picks the rule's new device on the map.
    void Change();
    // The rule copy "&Change" closed the list for; null otherwise.
    TNotification* ChangeRequested() const { return changeRule_; }
    // The hint of the item at a list position: the device's own hint for a
    // device rule, the type's picture with the rule's text for a type rule.
    QString HintAt(QPoint viewportPos) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RefreshItem(int row);
    void UpdateButtons();

    TNotificationConfig& config_;
    TNotifyDialogHooks hooks_;
    TRuleScope scope_;
    std::vector<std::unique_ptr<TNotification>> copies_;
    QListWidget* lbNotifications_ = nullptr;
    QLabel* lbNotFound_ = nullptr;
    QPushButton* btDelete_ = nullptr;
    QPushButton* btEdit_ = nullptr;
    QPushButton* btUp_ = nullptr;
    QPushButton* btDown_ = nullptr;
    QPushButton* btSelect_ = nullptr;
    QPushButton* btChange_ = nullptr;
    TNotification* changeRule_ = nullptr;
};

// The "&Change" flow of the list: after the list was closed by "&Change",
// the rule (by its position in the list) waits for its new device, which
// the next click on a device of the map names.
struct TChangeDevice {
    int Rule = -1;
    bool Pending() const { return Rule >= 0; }
};

// Opens the notification list.  When a device or a device type is given and
// it has no rule for the event yet, a new rule for it is configured first
// (Cancel there ends everything).  OK puts the edited rules in place of the
// old ones (which are unlinked from every device and type before they are
// freed), sorts them and saves "Notification.ini"; the devices' links are
// rebuilt in any case.  mapFile is the file of the device's map.  Returns
// whether the dialog was closed with OK.
// With change pending and neither device nor type given, the waiting rule
// is moved to `picked` (when given; mapFile is its map) and preselected;
// the flow ends there.  "&Change" in the list starts it again.
bool ChangeNotifications(TNotificationModule& module, const TNotifyDialogHooks& hooks, TDevice* device,
                         TGroup* type, bool wakesUp, const QString& mapFile, QWidget* parent = nullptr,
                         TChangeDevice* change = nullptr, const TDevice* picked = nullptr);

} // namespace corvix
