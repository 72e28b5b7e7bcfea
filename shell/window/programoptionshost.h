#pragma once

#include "shell/window/serviceoptions.h"

namespace corvix {

class TNotificationModule;

// The running program as the options dialog sees it: the service of the
// Service page and the notification settings (standard recipients,
// "Notification.ini") of the E-Mail page.
class TProgramOptionsHost : public TServiceOptionsHost {
public:
    explicit TProgramOptionsHost(TNotificationModule& notifications) : notifications_(notifications) {}

    QStringList StdRecipients() override;
    void SetStdRecipients(const QStringList& recipients) override;
    void SaveNotificationSettings() override;
    bool CheckCanClose(QWidget* parent) override;
    QString MetricsListenError(const QString& setting) override;

private:
    TNotificationModule& notifications_;
};

} // namespace corvix
