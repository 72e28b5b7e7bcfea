#include "shell/window/programoptionshost.h"

#include "notify/notifymodule.h"

namespace corvix {

QStringList TProgramOptionsHost::StdRecipients()
{
    return notifications_.Config().StdRecipients;
}

void TProgramOptionsHost::SetStdRecipients(const QStringList& recipients)
{
    notifications_.Config().StdRecipients = recipients;
}

void TProgramOptionsHost::SaveNotificationSettings()
{
    notifications_.Save();
}

} // namespace corvix
