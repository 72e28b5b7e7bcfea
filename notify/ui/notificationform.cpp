#include "notify/ui/notificationform.h"

#include "core/checkpoint.h"
#include "core/hintdata.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/ui/formtranslator.h"
#include "core/userinterface.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "mapview/hintcontroller.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {


TNotificationForm::TNotificationForm(TNotificationConfig& config, TNotifyDialogHooks hooks, TRuleScope scope,
                                     QWidget* parent)
    : QDialog(parent), config_(config), hooks_(std::move(hooks)), scope_(scope)
{
    setObjectName(QStringLiteral("NotificationForm"));
    setWindowTitle(QStringLiteral("Event Notification Service (E.N.S.)"));
    auto* group = new QGroupBox(QStringLiteral("Notifications list"), this);
    group->setObjectName(QStringLiteral("gbNotifications"));
    lbNotifications_ = new QListWidget(group);
    lbNotifications_->setObjectName(QStringLiteral("lbNotifications"));
    auto* when = new QLabel(QStringLiteral("&When"), group);
    when->setObjectName(QStringLiteral("lbWhen"));
    when->setBuddy(lbNotifications_);
    lbNotFound_ = new QLabel(QStringLiteral("Red - device not found and not notified"), group);
    lbNotFound_->setObjectName(QStringLiteral("lbNotFound"));
    lbNotFound_->setStyleSheet(QStringLiteral("color: red"));

    auto* add = Named(new QPushButton(QStringLiteral("&Add"), group), "btAdd");
    btDelete_ = Named(new QPushButton(QStringLiteral("&Delete"), group), "btDelete");
    btEdit_ = Named(new QPushButton(QStringLiteral("&Edit"), group), "btEdit");
    btUp_ = Named(new QPushButton(QStringLiteral("&Up"), group), "btUp");
    btDown_ = Named(new QPushButton(QStringLiteral("&Down"), group), "btDown");
    btSelect_ = Named(new QPushButton(QStringLiteral("&Select"), group), "btSelect");
    btSelect_->setToolTip(QStringLiteral("Select the notification device on a map"));
    btChange_ = Named(new QPushButton(QStringLiteral("&Change"), group), "btChange");
    btChange_->setToolTip(QStringLiteral("Change notification device"));
    auto* email = Named(new QPushButton(QStringLiteral("&E-Mail"), group), "btEMail");
    auto* options = Named(new QPushButton(QStringLiteral("&Options"), group), "btOptions");
    email->setEnabled(bool(hooks_.ConfigureEMail));
    options->setEnabled(bool(hooks_.ConfigureNotifications));

    auto* column = new QVBoxLayout;
    for (QPushButton* b : {add, btDelete_, btEdit_, btUp_, btDown_, btSelect_, btChange_})
        column->addWidget(b);
    column->addStretch(1);
    column->addWidget(email);
    column->addWidget(options);
    auto* grid = new QGridLayout(group);
    grid->addWidget(when, 0, 0);
    grid->addWidget(lbNotifications_, 1, 0);
    grid->addLayout(column, 0, 1, 2, 1);
    grid->addWidget(lbNotFound_, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    AddDialogButtons(this, layout, QStringLiteral("Notifications"));

    connect(add, &QPushButton::clicked, this, &TNotificationForm::Add);
    connect(btDelete_, &QPushButton::clicked, this, &TNotificationForm::Delete);
    connect(btEdit_, &QPushButton::clicked, this, &TNotificationForm::Edit);
    connect(btUp_, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btDown_, &QPushButton::clicked, this, [this] { Move(1); });
    connect(btSelect_, &QPushButton::clicked, this, &TNotificationForm::Select);
    connect(btChange_, &QPushButton::clicked, this, &TNotificationForm::Change);
    // Rich hints of the rules' devices and types under the resting mouse.
    new THintController(lbNotifications_->viewport(), [this](QPoint pos) { return HintAt(pos); }, this);
    connect(email, &QPushButton::clicked, this, [this] { hooks_.ConfigureEMail(); });
    connect(options, &QPushButton::clicked, this, [this] { hooks_.ConfigureNotifications(0); });
    connect(lbNotifications_, &QListWidget::itemDoubleClicked, this, &TNotificationForm::Edit);
    connect(lbNotifications_, &QListWidget::currentRowChanged, this, &TNotificationForm::UpdateButtons);
    resize(520, 360);
    Process(this);
    UpdateButtons();
}

void TNotificationForm::Fill(const TNotifications& rules)
{
    Checkpoint("NFU.TNF.Fill");
    copies_.clear();
    lbNotifications_->clear();
    bool anyNotFound = false;
    for (const auto& rule : rules) {
        auto copy = std::make_unique<TNotification>();
        copy->Assign(*rule);
        copy->Index = rule->Index;
        anyNotFound |= copy->NotFound(scope_);
        copies_.push_back(std::move(copy));
        auto* item = new QListWidgetItem(lbNotifications_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        RefreshItem(int(copies_.size()) - 1);
    }
    lbNotFound_->setVisible(anyNotFound);
    UpdateButtons();
}

void TNotificationForm::RefreshItem(int row)
{
    TNotification& rule = *copies_[std::size_t(row)];
    QListWidgetItem* item = lbNotifications_->item(row);
    item->setText(rule.GetFullComment(false, scope_));
    item->setCheckState(rule.Notify ? Qt::Checked : Qt::Unchecked);
    // A rule whose device or type is gone is kept but never fires.
    item->setForeground(rule.NotFound(scope_) ? QBrush(Qt::red) : QBrush());
}

void TNotificationForm::Preselect(int index)
{
    if (index < 0 && Count() > 0)
        index = 0;
    lbNotifications_->setCurrentRow(index);
    UpdateButtons();
}

std::vector<std::unique_ptr<TNotification>> TNotificationForm::TakeRules()
{
    for (int i = 0; i < Count(); ++i)
        copies_[std::size_t(i)]->Notify = lbNotifications_->item(i)->checkState() == Qt::Checked;
    lbNotifications_->clear();
    return std::exchange(copies_, {});
}

void TNotificationForm::UpdateButtons()
{
    const int row = lbNotifications_->currentRow();
    const bool selected = row >= 0 && row < Count();
    btDelete_->setEnabled(selected);
    btEdit_->setEnabled(selected);
    btUp_->setEnabled(selected && row > 0);
    btDown_->setEnabled(selected && row + 1 < Count());
    btSelect_->setEnabled(selected && copies_[std::size_t(row)]->ForDevice && hooks_.SelectDevice);
    btChange_->setEnabled(selected && copies_[std::size_t(row)]->ForDevice);
}

void TNotificationForm::Change()
{
    Checkpoint("NFU.TNF.btChangeClick");
    const int row = lbNotifications_->currentRow();
    if (row < 0 || row >= Count() || !copies_[std::size_t(row)]->ForDevice)
        return;
    if (!AskUser(GetItem(QStringLiteral("ChangeNotificationDevice")), true))
        return;
    changeRule_ = copies_[std::size_t(row)].get();
    accept();
}

QString TNotificationForm::HintAt(QPoint viewportPos) const
{
    const QListWidgetItem* item = lbNotifications_->itemAt(viewportPos);
    const int row = item ? lbNotifications_->row(item) : -1;
    if (row < 0 || row >= Count())
        return {};
    TNotification& rule = *copies_[std::size_t(row)];
    if (rule.ForDevice) {
        const TDevice* device = rule.FindDevice(scope_);
        return device ? device->GetHint() : rule.GetFullComment(true, scope_);
    }
    THintData hint;
    if (const TGroup* type = rule.FindGroup(scope_))
        hint.ImageFileName = type->MainImageFileName();
    hint.Text = rule.GetFullComment(true, scope_);
    return hint.ToText();
}

void TNotificationForm::Add()
{
    Checkpoint("NFU.TNF.btAddClick");
    // Rules are made from the map, where their device is chosen.
    ShowMessage(MessageKind::Information, GetItem(QStringLiteral("AddNotifyHelp")));
}

void TNotificationForm::Delete()
{
    Checkpoint("NFU.TNF.btDeleteClick");
    const int row = lbNotifications_->currentRow();
    if (row < 0 || row >= Count())
        return;
    const QString question = FormatMessage(GetItem(QStringLiteral("DeleteNotification")),
                                           {copies_[std::size_t(row)]->GetFullComment(true, scope_)});
    if (!AskUser(question, false))
        return;
    delete lbNotifications_->takeItem(row);
    copies_.erase(copies_.begin() + row);
    lbNotifications_->setCurrentRow(std::min(row, Count() - 1));
    UpdateButtons();
}

void TNotificationForm::Edit()
{
    Checkpoint("NFU.TNF.btEditClick");
    const int row = lbNotifications_->currentRow();
    if (row < 0 || row >= Count())
        return;
    TNotification& rule = *copies_[std::size_t(row)];
    rule.Notify = lbNotifications_->item(row)->checkState() == Qt::Checked;
    if (ConfigureRule(rule, config_, hooks_, scope_, this))
        RefreshItem(row);
}

void TNotificationForm::Move(int step)
{
    Checkpoint("NFU.TNF.btUpDownClick");
    const int row = lbNotifications_->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= Count())
        return;
    // Device rules always come before type rules.
    if (copies_[std::size_t(row)]->ForDevice != copies_[std::size_t(other)]->ForDevice) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("NotifyPriorityError")));
        return;
    }
    for (int i : {row, other})
        copies_[std::size_t(i)]->Notify = lbNotifications_->item(i)->checkState() == Qt::Checked;
    std::swap(copies_[std::size_t(row)], copies_[std::size_t(other)]);
    RefreshItem(row);
    RefreshItem(other);
    lbNotifications_->setCurrentRow(other);
}

void TNotificationForm::Select()
{
    Checkpoint("NFU.TNF.btSelectClick");
    const int row = lbNotifications_->currentRow();
    if (row < 0 || row >= Count() || !copies_[std::size_t(row)]->ForDevice || !hooks_.SelectDevice)
        return;
    if (!hooks_.SelectDevice(*copies_[std::size_t(row)]))
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("DeviceNotFound")));
}

void TNotificationForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && lbNotifications_->hasFocus()) {
        Delete();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ChangeNotifications(TNotificationModule& module, const TNotifyDialogHooks& hooks, TDevice* device,
                         TGroup* type, bool wakesUp, const QString& mapFile, QWidget* parent,
                         TChangeDevice* change, const TDevice* picked)
{
    Checkpoint("NFU.CDChangeData");
    TNotifications& rules = module.Rules();
    TNotificationConfig& config = module.Config();
    const TRuleScope scope = rules.Scope();
    const TNotification* preselect = nullptr;
    if (device || type) {
        const int found = TNotifications::FindNotification(device, type, wakesUp);
        if (found >= 0) {
            preselect = device && found < int(device->Notify.Rules.size()) &&
                                device->Notify.Rules[std::size_t(found)]->WhenWakesUp == wakesUp
                            ? device->Notify.Rules[std::size_t(found)]
                            : (type ? type->Rules[std::size_t(found)] : nullptr);
        } else {
            auto rule = std::make_unique<TNotification>(config.Defaults);
            rule->WhenWakesUp = wakesUp;
            // The proposed program puts the event on the desktop; the item
            // text is one argument.
            rule->Application = QStringLiteral("notify-send");
            rule->Parameters = QStringLiteral("Corvalis \"") + (wakesUp ? config.WhenWakesUp : config.ENWhenGoesDown) +
                               u'"';
            if (device) {
                rule->ForDevice = true;
                rule->Map = mapFile;
                rule->DeviceID = device->Id;
            } else {
                rule->ForDevice = false;
                rule->GroupID = type->Id;
            }
            if (!ConfigureRule(*rule, config, hooks, scope, parent))
                return false;
            preselect = rules.Insert(0, std::move(rule));
            rules.SortNotifications();
        }
    }

    if (change && change->Pending() && !device && !type) {
        if (change->Rule < rules.Count()) {
            TNotification* rule = rules.Get(change->Rule);
            if (picked) {
                rule->ForDevice = true;
                rule->Map = mapFile;
                rule->DeviceID = picked->Id;
                rule->HostName.clear();
            }
            preselect = rule;
        }
    }
    if (change)
        change->Rule = -1;

    TNotificationForm form(config, hooks, scope, parent);
    form.Fill(rules);
    int select = -1;
    for (int i = 0; i < rules.Count(); ++i)
        if (rules.Get(i) == preselect)
            select = i;
    form.Preselect(select);
    const bool ok = form.exec() == QDialog::Accepted;
    if (ok) {
        TNotification* changing = form.ChangeRequested();
        // The old rules are taken from every device and type before they go.
        rules.Replace(form.TakeRules());
        rules.SortNotifications();
        module.Save();
        for (int i = 0; change && changing && i < rules.Count(); ++i)
            if (rules.Get(i) == changing)
                change->Rule = i;
    }
    module.LinkNotifications();
    return ok;
}

} // namespace corvix
