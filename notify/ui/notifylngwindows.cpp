#include "notify/ui/notifylngwindows.h"

#include "core/ui/lngwindows.h"
#include "map/devicetypes.h"
#include "notify/externalcommand.h"
#include "notify/ui/extcmdform.h"
#include "notify/ui/notificationform.h"
#include "notify/ui/notifyoptionsform.h"
#include "notify/ui/recipientsform.h"
#include "notify/ui/ruleform.h"

#include <memory>

namespace corvix {

namespace {

// The data a dialog made only for its texts works on.
struct TTextOnlyData {
    TNotification Rule;
    TNotificationConfig Config;
};

// The rule dialog over a rule of its own (base-from-member: the data is
// made before the dialog that refers to it).
class TTextOnlyAddEventForm : private TTextOnlyData, public TAddEventForm {
public:
    TTextOnlyAddEventForm() : TTextOnlyData(), TAddEventForm(Rule, Config, {}, TRuleScope{}) {}
};

class TTextOnlyNotificationForm : private TTextOnlyData, public TNotificationForm {
public:
    TTextOnlyNotificationForm() : TTextOnlyData(), TNotificationForm(Config, {}, TRuleScope{}) {}
};

struct TTextOnlyCommand {
    TExternalCommand Command;
    TGroups Types;
};

class TTextOnlyExtCmdForm : private TTextOnlyCommand, public TExtCmdForm {
public:
    TTextOnlyExtCmdForm() : TTextOnlyCommand(), TExtCmdForm(Command, Types) {}
};

} // namespace

void RegisterNotifyLngWindows()
{
    RegisterLngWindow({TLngWindowOrder::NotificationList, QStringLiteral("NotificationForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TTextOnlyNotificationForm>()); },
                       false});
    RegisterLngWindow({TLngWindowOrder::NotificationProperties, QStringLiteral("AddEventForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TTextOnlyAddEventForm>()); }, false});
    RegisterLngWindow({TLngWindowOrder::Recipients, QStringLiteral("RecipientsForm"), [] {
                           return std::unique_ptr<QWidget>(
                               std::make_unique<TRecipientsForm>(QString(), QStringList(), TRecipientsForm::TAsk()));
                       },
                       false});
    RegisterLngWindow({TLngWindowOrder::NotificationOptions, QStringLiteral("NotifyOptionsForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TNotifyOptionsForm>()); }, false});
    RegisterLngWindow({TLngWindowOrder::ExternalCommandProperties, QStringLiteral("ExtCmdForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TTextOnlyExtCmdForm>()); }, false});
}

} // namespace corvix
