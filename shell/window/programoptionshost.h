#pragma once

#include "shell/window/serviceoptions.h"

namespace corvix {

class TMetricsEndpoint;
class TNotificationModule;

// The running program as the options dialog sees it: the service of the
// Service page and the notification settings (standard recipients,
// "Notification.ini") of the E-Mail page, and the metrics endpoint.
class TProgramOptionsHost : public TServiceOptionsHost {
public:
    TProgramOptionsHost(TNotificationModule& notifications, const TMetricsEndpoint* metrics)
        : notifications_(notifications), metrics_(metrics)
    {
    }

    QStringList StdRecipients() override;
    void SetStdRecipients(const QStringList& recipients) override;
    void SaveNotificationSettings() override;
    bool CheckCanClose(QWidget* parent) override;
    QString MetricsListenError(const QString& setting) override;

private:
    TNotificationModule& notifications_;
    const TMetricsEndpoint* metrics_; // none before the core runs
};

} // namespace corvix
