#include "notify/dispatch.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/textcodec.h"
#include "map/device.h"
#include "map/maps.h"
#include "monitor/addresscache.h"
#include "notify/commandline.h"
#include "notify/notifylog.h"
#include "notify/notifymodule.h"
#include "notify/programstart.h"
#include "notify/recipients.h"
#include "notify/rules.h"
#include "notify/smtpconfig.h"
#include "notify/smtpsender.h"
#include "notify/verification.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace corvix {
namespace {

// The recipients of a batch in the order first met, each with its items.
struct TRecipientItems {
    QString Address;
    QStringList Items;
};

void AddForRecipients(std::vector<TRecipientItems>& recipients, const QString& sendTo, const QString& item)
{
    for (const QString& address : SplitRecipients(sendTo)) {
        auto it = std::find_if(recipients.begin(), recipients.end(), [&](const TRecipientItems& r) {
            return r.Address.compare(address, Qt::CaseInsensitive) == 0;
        });
        if (it == recipients.end())
            it = recipients.insert(recipients.end(), TRecipientItems{address, {}});
        it->Items.append(item);
    }
}

} // namespace

TEventValues TEventValues::Of(const TDevice& device, const QString& timeText)
{
    TEventValues v;
    v.Time = timeText;
    v.Name = device.OneLineName();
    if (device.HasPingableAddress()) {
        v.Address = device.Address;
        v.IP = AddressCache().Get(device.Address);
    } else {
        v.Address = v.Name;
        v.IP = v.Name;
    }
    return v;
}

QString FillEventText(const QString& text, const TEventValues& values)
{
    const std::array<std::pair<QLatin1StringView, const QString*>, 4> keys{{
        {QLatin1StringView("%Time"), &values.Time},
        {QLatin1StringView("%Name"), &values.Name},
        {QLatin1StringView("%Address"), &values.Address},
        {QLatin1StringView("%IP"), &values.IP},
    }};
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text.at(i) == u'%') {
            for (const auto& [key, value] : keys) {
                if (QStringView(text).mid(i).startsWith(key)) {
                    result += *value;
                    i += key.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            result += text.at(i++);
    }
    return result;
}

const TDevice* DownDependency(const TMap& map, const TDevice& device)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (const QString& idText : device.DependsOn.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = idText.toInt(&ok);
        if (!ok || id == device.Id)
            continue;
        const TDevice* parent = map.Devices.FindById(id);
        if (parent && parent->Status.Phase != 0 && !parent->Status.Alive)
            return parent;
    }
    return nullptr;
}

TNotificationDispatch::TNotificationDispatch(TNotificationModule& module, TMaps& maps)
    : module_(module), maps_(maps), now_([] { return QDateTime::currentDateTime(); })
{
    starts_.SetFailed([](const QString& program, const QString& reason) {
        AddError(reason + QStringLiteral(": ") + program);
    });
    starter_ = [this](const QString& program, const QStringList& arguments) {
        starts_.Start(TProgramCommand{program, arguments});
    };
}

void TNotificationDispatch::Process(TDevice& device) { ProcessDevice(device); }

bool TestNotification(INotificationDispatch& dispatch, TDevice& device, bool wakesUp)
{
    Checkpoint("NU.TNTestNotification");
    const TDeviceStatus saved = device.Status;
    TNotification* const savedRule = device.Notify.PendingRule;
    device.Status.Alive = wakesUp;
    dispatch.Process(device);
    // The verification runs through at once; a rule asks at most 99 passes.
    for (int pass = 0; pass < 1000 && device.Status.Phase == 2; ++pass)
        dispatch.Process(device);
    const bool due = device.Notify.PendingRule != nullptr;
    if (due)
        dispatch.DoNotify();
    device.Status.Alive = saved.Alive;
    device.Status.Phase = saved.Phase;
    device.Status.VerifyCounter = saved.VerifyCounter;
    device.Notify.PendingRule = savedRule;
    return due;
}

bool TNotificationDispatch::HasNotification(const TDevice& device) const { return corvix::HasNotification(device); }

void TNotificationDispatch::DoNotify()
{
    Checkpoint("NU.TND.DoNotify");
    const std::vector<TDueDevice> due = CollectDueDevicesWithMaps(maps_);
    if (due.empty())
        return;
    const TNotificationConfig& config = module_.Config();
    const QString time = NotifyTimeText(now_());
    QString header = config.Header;
    QString body = config.Body;
    bool first = true;
    QStringList logBatch;
    std::vector<TMessageItem> messages;
    QStringList desktopItems;
    bool animate = false;
    std::vector<TRecipientItems> recipients;
    QString sound;
    std::vector<TProgramCommand> programs;
    bool switchedOff = false;

    for (const TDueDevice& d : due) {
        TDevice& device = *d.Device;
        TNotification& rule = *device.Notify.PendingRule;
        device.Status.Phase = 1;
        device.Notify.PendingRule = nullptr;
        const bool wakesUp = rule.WhenWakesUp;
        const TEventValues values = TEventValues::Of(device, time);
        const QString item = FillEventText(wakesUp ? config.WhenWakesUp : config.ENWhenGoesDown, values);

        if (!wakesUp && rule.DependencyAware) {
            if (const TDevice* parent = DownDependency(*d.Map, device)) {
                // Reached only through a device that is down: that one's
                // alert says it all.  The log keeps the event, marked.
                if (rule.SaveToLogFile)
                    logBatch.append(NotifyLogLine(
                        false, time,
                        item + u' ' + FormatMessage(GetItem(QStringLiteral("SuppressedEvent")), {parent->OneLineName()})));
                continue;
            }
        }

        if (first) {
            first = false;
            header = FillEventText(header, values).replace(QStringLiteral("%Events"), item);
            body = FillEventText(body, values);
        }
        if (rule.SaveToLogFile)
            logBatch.append(NotifyLogLine(wakesUp, time, item));
        if (rule.ShowMessage)
            messages.push_back({item, d.Map->MapId, device.Id});
        if (rule.AnimateTrayIcon)
            animate = true;
        if (rule.DesktopNotify)
            desktopItems.append(item);
        if (rule.SendEmail)
            AddForRecipients(recipients, rule.SendTo, item);
        if (rule.PlaySound && sound.isEmpty()) {
            const QString file = AbsoluteFileName(rule.SoundFile);
            if (QFileInfo(file).isFile())
                sound = file;
        }
        if (rule.Execute) {
            const QHash<QString, QString> fill{{QStringLiteral("%Address"), values.Address},
                                               {QStringLiteral("%IP"), values.IP},
                                               {QStringLiteral("%Time"), values.Time},
                                               {QStringLiteral("%Name"), values.Name}};
            TProgramCommand command = BuildCommandLine(rule.Application, rule.Parameters, fill);
            const bool repeated = std::any_of(programs.begin(), programs.end(), [&](const TProgramCommand& c) {
                return c.Program == command.Program && c.Arguments == command.Arguments;
            });
            if (!repeated)
                programs.push_back(std::move(command));
        }
        if (rule.OnlyOnce && rule.Notify) {
            rule.Notify = false;
            switchedOff = true;
        }
    }

    if (presenter_) {
        if (animate)
            presenter_->AnimateTrayIcon();
        if (!messages.empty())
            presenter_->ShowMessages(header, messages);
        if (!sound.isEmpty())
            presenter_->PlaySound(sound);
    }
    if (!desktopItems.isEmpty())
        desktop_.Notify(header, desktopItems.join(u'\n'));
    module_.DoLog(logBatch);
    if (!recipients.empty()) {
        QList<TMailRecipient> mail;
        for (const TRecipientItems& r : recipients) {
            const QString filled = QString(body).replace(QStringLiteral("%Events"), r.Items.join(QStringLiteral("\r\n")));
            const QString text = TrimControl(filled).toString();
            mail.append({r.Address, text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))});
        }
        StartSendMail(EMailCfg(), header, mail, &mailSessions_);
    }
    for (const TProgramCommand& command : programs)
        starter_(command.Program, command.Arguments);
    if (switchedOff)
        module_.Save(); // a rule that fired once stays off after a crash too
}

} // namespace corvix
