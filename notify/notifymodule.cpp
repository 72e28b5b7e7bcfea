#include "notify/notifymodule.h"

#include "core/checkpoint.h"

namespace corvix {

TNotificationModule::TNotificationModule(TNotifications::TScopeSource scope) : rules_(std::move(scope)) {}

void TNotificationModule::Init(const TEMailSectionIo& email)
{
    Checkpoint("NU.TNM.Init");
    email_ = email;
    LoadNotificationConfig(config_, rules_, email_);
    log_.Init();
    log_.SetSettings(LogSettings());
}

bool TNotificationModule::Save() { return SaveNotificationConfig(config_, rules_, email_); }

void TNotificationModule::DoLog(QStringList batch)
{
    log_.SetSettings(LogSettings());
    log_.DoLog(std::move(batch));
}

TLogSettings TNotificationModule::LogSettings() const
{
    return TLogSettings{config_.DeleteOlderThan, config_.ShowOnWebPage, config_.HTMLFile};
}

} // namespace corvix
