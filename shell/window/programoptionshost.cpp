#include "shell/window/programoptionshost.h"

#include "notify/notifymodule.h"
#include "shell/metricsendpoint.h"
#include "shell/window/passwordform.h"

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

bool TProgramOptionsHost::CheckCanClose(QWidget* parent) { return corvix::CheckCanClose(parent); }

QString TProgramOptionsHost::MetricsListenError(const QString& setting)
{
    if (metrics_)
        return metrics_->SettingError(setting);
    QString error;
    if (!setting.trimmed().isEmpty() && !ParseMetricsListen(setting, error))
        return error;
    return {};
}

} // namespace corvix
