#include "shell/window/notifycommands.h"

#include "core/checkpoint.h"
#include "core/configpages.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/undo.h"
#include "notify/dispatch.h"
#include "notify/notifymodule.h"
#include "notify/programstart.h"
#include "notify/ui/notificationform.h"
#include "notify/ui/notifyoptionsform.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"
#include "shell/window/messagenotify.h"
#include "shell/window/options/ftpform.h"
#include "shell/window/soundrecorder.h"
#include "shell/window/windownotify.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QTimer>

namespace corvix {

TNotifyCommands::TNotifyCommands(TTamrixMainForm& form, TAppCore& core) : QObject(&form), form_(form), core_(core)
{
    actNotification_ = MakeAction(
        "actNotification", QStringLiteral("&Notification..."),
        QStringLiteral("Displays the Event Notification Service dialog box where you can specify notifications preferences"),
        QKeySequence(Qt::Key_F11));
    actWhenWakesUp_ = MakeAction("actWhenDeviceWakesUp", QStringLiteral("When Wakes Up..."),
                                 QStringLiteral("Set notification 'When the device wakes up'"),
                                 QKeySequence(Qt::CTRL | Qt::Key_U));
    actWhenGoesDown_ = MakeAction("actWhenDeviceGoesDown", QStringLiteral("When Goes Down..."),
                                  QStringLiteral("Set notification 'When the device goes down'"),
                                  QKeySequence(Qt::CTRL | Qt::Key_D));
    actCfgNotification_ =
        MakeAction("actCfgNotification", QStringLiteral("Notification &Options..."),
                   QStringLiteral("Displays the Notification Options dialog box where you can specify notification "
                                  "preferences"),
                   QKeySequence(Qt::CTRL | Qt::Key_F11));
    actReport_ = MakeAction("actNotificationReport", QStringLiteral("Report..."),
                            QStringLiteral("Displays the notification report"), {});
    actClearLogFile_ =
        MakeAction("actClearLogFile", QStringLiteral("&Clear Log-File"),
                   QStringLiteral("Removes the Notification.log file in the application folder"), {});
    connect(actReport_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actNotificationReportExecute");
        ShowReport();
    });
    connect(actClearLogFile_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actClearLogFileExecute");
        ClearLog();
    });
    openReport_ = [](const QString& file) { OpenDocument(file, true); };
    connect(actCfgNotification_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actCfgNotificationExecute");
        ConfigureNotifications(TNotifyOptionsForm::General);
    });
    connect(actNotification_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actNotificationExecute");
        ChangeData(nullptr, nullptr, true);
    });
    connect(actWhenWakesUp_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actWhenDeviceWakesUpExecute");
        WhenDevice(true);
    });
    connect(actWhenGoesDown_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actWhenDeviceGoesDownExecute");
        WhenDevice(false);
    });
}

QAction* TNotifyCommands::MakeAction(const char* name, const QString& caption, const QString& hint,
                                     const QKeySequence& key)
{
    auto* action = new QAction(caption, &form_);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(hint);
    action->setToolTip(hint);
    action->setShortcut(key);
    form_.addAction(action);
    return action;
}

TNotifyDialogHooks TNotifyCommands::Hooks()
{
    TNotifyDialogHooks hooks;
    hooks.ConfigureEMail = [this] { form_.ShowOptions(cpEMail); };
    hooks.ConfigureNotifications = [this](int page) { ConfigureNotifications(page); };
    hooks.PlaySound = [this](const QString& file) {
        // The program's sound player (a beep when the file or the audio
        // output is missing); the rule names the file relative to the
        // program folder.
        if (TWindowNotifyPresenter* presenter = form_.NotifyPresenter())
            presenter->Sound().Play(AbsoluteFileName(file));
        else
            QApplication::beep();
    };
    hooks.RecordSound = [](QWidget* parent) { return RecordSoundFile(parent); };
    hooks.SelectDevice = [this](TNotification& rule) {
        TDevice* device = rule.FindDevice(core_.Notifications().Rules().Scope());
        TMap* map = CurrentMap();
        if (!device || !map || !map->Devices.FindById(device->Id) || map->Devices.FindById(device->Id) != device)
            return false;
        for (const auto& other : map->Devices)
            other->SetSelected(other.get() == device);
        form_.RefreshMapView();
        return true;
    };
    return hooks;
}

bool TNotifyCommands::ConfigureNotifications(int page)
{
    if (form_.NotReady())
        return false;
    return form_.RunModal([&] {
        return ChangeNotificationOptions(core_.Notifications(), page, &form_, [](QWidget* parent, QString& address) {
            return EditFtpAddress(parent, address, true);
        });
    });
}

bool TNotifyCommands::ChangeData(TDevice* device, TGroup* type, bool wakesUp)
{
    if (form_.NotReady())
        return false;
    const QString mapFile = CurrentMap() ? CurrentMap()->FileName : QString();
    return form_.RunModal([&] {
        return ChangeNotifications(core_.Notifications(), Hooks(), device, type, wakesUp, mapFile, &form_, &change_);
    });
}

bool TNotifyCommands::DevicePicked(TDevice& device)
{
    TMap* map = CurrentMap();
    if (!change_.Pending() || form_.NotReady() || !map)
        return false;
    // A rule names its device by map file and identifier, so both must be
    // on disk (as when a rule is made from the map).
    if (NeedSave(*map) || map->Devices.IdsChanged) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("NeedSave")));
        return true;
    }
    // The list opens once the click is over.
    const int id = device.Id;
    QTimer::singleShot(0, this, [this, id] {
        TMap* shown = CurrentMap();
        TDevice* picked = shown ? shown->Devices.FindById(id) : nullptr;
        if (!picked || form_.NotReady())
            return;
        const QString mapFile = shown->FileName;
        form_.RunModal([&] {
            return ChangeNotifications(core_.Notifications(), Hooks(), nullptr, nullptr, true, mapFile, &form_,
                                       &change_, picked);
        });
    });
    return true;
}

bool TNotifyCommands::TestNotification(TDevice* device, bool wakesUp)
{
    TNotificationDispatch* dispatch = core_.NotificationDispatch();
    if (form_.NotReady() || !device || !dispatch)
        return false;
    if (corvix::TestNotification(*dispatch, *device, wakesUp)) {
        form_.RefreshMapView();
        return true;
    }
    ShowMessage(MessageKind::Information, GetItem(QStringLiteral("NoNotify")));
    return false;
}

bool TNotifyCommands::ShowReport()
{
    if (form_.NotReady())
        return false;
    return core_.Notifications().Log().Report(openReport_);
}

bool TNotifyCommands::ClearLog()
{
    if (form_.NotReady() || !AskUser(GetItem(QStringLiteral("ClearLogFileConfirm")), false))
        return false;
    return core_.Notifications().Log().ClearLog();
}

bool TNotifyCommands::WhenDevice(bool wakesUp)
{
    TMap* map = CurrentMap();
    if (form_.NotReady() || !map)
        return false;
    TDevice* device = nullptr;
    for (const auto& candidate : map->Devices)
        if (candidate->Selected) {
            device = candidate.get();
            break;
        }
    return ForDevice(device, wakesUp);
}

bool TNotifyCommands::ForDevice(TDevice* device, bool wakesUp)
{
    TMap* map = CurrentMap();
    if (form_.NotReady() || !map)
        return false;
    if (NeedSave(*map)) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("NeedSave")));
        return false;
    }
    // Identifiers given at load exist only in memory until the map is saved.
    if (map->Devices.IdsChanged && !form_.Save())
        return false;
    return ChangeData(device, nullptr, wakesUp);
}

void TNotifyCommands::AddToDevicePopup(QMenu& popup, std::function<TDevice*()> target)
{
    popup.addSeparator();
    auto item = [&](const char* name, const QString& caption) {
        QAction* action = popup.addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QAction* wakesUp = item("menuWhenDeviceWakesUp", QStringLiteral("When wakes up..."));
    QAction* goesDown = item("menuWhenDeviceGoesDown", QStringLiteral("When goes down..."));
    QAction* anyWakesUp = item("Whenanywakesup1", QString());
    QAction* anyGoesDown = item("Whenanygoesdown1", QString());
    QAction* testWakesUp = item("menuTestWakesUp", QStringLiteral("Test Wakes Up"));
    QAction* testGoesDown = item("menuTestGoesDown", QStringLiteral("Test Goes Down"));
    connect(&popup, &QMenu::aboutToShow, this, [=] {
        const TDevice* device = target();
        const bool watchable = device && device->IsWatchable();
        const TGroup* type = watchable ? device->DeviceType : nullptr;
        for (QAction* action : {wakesUp, goesDown, testWakesUp, testGoesDown})
            action->setEnabled(watchable);
        const QString name = type ? type->Name : QString();
        anyWakesUp->setText(FormatMessage(GetItem(QStringLiteral("WhenAnyWakesUp")), {name}) + QStringLiteral("..."));
        anyGoesDown->setText(FormatMessage(GetItem(QStringLiteral("WhenAnyGoesDown")), {name}) +
                             QStringLiteral("..."));
        anyWakesUp->setEnabled(type != nullptr);
        anyGoesDown->setEnabled(type != nullptr);
    });
    connect(wakesUp, &QAction::triggered, this, [this, target] {
        Checkpoint("M.TTMF.menuWhenDeviceWakesUpClick");
        ForDevice(target(), true);
    });
    connect(goesDown, &QAction::triggered, this, [this, target] {
        Checkpoint("M.TTMF.menuWhenDeviceGoesDownClick");
        ForDevice(target(), false);
    });
    connect(testWakesUp, &QAction::triggered, this, [this, target] {
        Checkpoint("M.TTMF.menuTestWakesUpClick");
        TestNotification(target(), true);
    });
    connect(testGoesDown, &QAction::triggered, this, [this, target] {
        Checkpoint("M.TTMF.menuTestGoesDownClick");
        TestNotification(target(), false);
    });
    for (auto [action, event] : {std::pair{anyWakesUp, true}, std::pair{anyGoesDown, false}})
        connect(action, &QAction::triggered, this, [this, target, wakes = event] {
            Checkpoint("M.TTMF.WhenanyClick");
            if (TDevice* device = target(); device && device->DeviceType)
                ChangeData(nullptr, device->DeviceType, wakes);
        });
}

} // namespace corvix
