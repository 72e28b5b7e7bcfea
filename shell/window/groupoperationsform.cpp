#include "shell/window/groupoperationsform.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/helptopic.h"
#include "core/ui/lngwindows.h"
#include "map/arrange.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "monitor/addresscache.h"
#include "shell/window/dialogs/dialogparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <set>

namespace corvix {

void ApplyGroupOperation(TMap& map, const TGroupOperation& operation, QSize visibleArea, bool linkLines,
                         const std::function<QString(const QString&)>& resolve)
{
    Checkpoint("GOU.AGOApplyGroupOperation");
    std::vector<TDevice*> devices;
    for (const auto& d : map.Devices) {
        bool take = true;
        switch (operation.ApplyTo) {
        case TGroupOperation::All: break;
        case TGroupOperation::Selected: take = d->Selected; break;
        case TGroupOperation::OfType: take = d->DeviceType && d->DeviceType->Id == operation.TypeId; break;
        case TGroupOperation::UnknownType: take = !d->DeviceType; break;
        }
        if (take)
            devices.push_back(d.get());
    }
    switch (operation.Operation) {
    case TGroupOperation::Arrange:
        ArrangeDevices(map, devices, operation.TopDown, operation.NamesRight, visibleArea, linkLines);
        break;
    case TGroupOperation::ChangeType:
        // The type itself follows with the refresh of the devices.
        for (TDevice* d : devices)
            d->GroupId = operation.NewTypeId;
        break;
    case TGroupOperation::ReplaceNames:
        for (TDevice* d : devices)
            d->Name = d->Address;
        break;
    case TGroupOperation::ReplaceAddresses:
        for (TDevice* d : devices)
            d->Address = resolve ? resolve(d->Address) : d->Address;
        break;
    }
}

namespace {

QRadioButton* Radio(const char* name, const QString& text, QWidget* parent, QLayout* layout)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    return button;
}

QGroupBox* Group(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QGroupBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Types by name, each item carrying its identifier.
void FillTypes(QComboBox* combo, std::vector<const TGroup*> types)
{
    std::sort(types.begin(), types.end(), [](const TGroup* a, const TGroup* b) { return a->Name < b->Name; });
    for (const TGroup* t : types)
        combo->addItem(t->Name, t->Id);
}

void SelectType(QComboBox* combo, int id)
{
    if (const int i = combo->findData(id); i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

TGroupOperationsForm::TGroupOperationsForm(QWidget* parent, const TMap* map, std::function<bool()> checkCanClose)
    : QDialog(parent), checkCanClose_(std::move(checkCanClose))
{
    Checkpoint("GOU.TGOF.FormCreate");
    setObjectName(QStringLiteral("GroupOperationsForm"));
    setWindowTitle(QStringLiteral("Group Operations"));
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pcPages"));

    // Page 0: the operation.
    auto* gbOperation = Group("gbOperation", QStringLiteral("Choose operation"), pages_);
    auto* l0 = new QVBoxLayout(gbOperation);
    rbArrange_ = Radio("rbArrange", QStringLiteral("&Arrange devices"), gbOperation, l0);
    rbChangeType_ = Radio("rbChangeType", QStringLiteral("Change &type of devices"), gbOperation, l0);
    rbReplaceNames_ = Radio("rbReplaceNames", QStringLiteral("Replace &names of devices by values of their addresses"),
                            gbOperation, l0);
    rbReplaceAddresses_ = Radio("rbReplaceAddresses", QStringLiteral("&Replace addresses by IP addresses"),
                                gbOperation, l0);
    l0->addStretch();
    rbArrange_->setChecked(true);
    pages_->addWidget(gbOperation);

    // Page 1: the arrangement.
    auto* gbArrange = Group("gbArrange", QStringLiteral("Arrange devices"), pages_);
    auto* l1 = new QVBoxLayout(gbArrange);
    auto* gbOrientation = Group("gbOrientation", QStringLiteral("Orientation"), gbArrange);
    auto* lo = new QVBoxLayout(gbOrientation);
    Radio("rbLeftToRight", QStringLiteral("From left to right, top-down"), gbOrientation, lo)->setChecked(true);
    rbTopDown_ = Radio("rbTopDown", QStringLiteral("Top-down, from left to right"), gbOrientation, lo);
    l1->addWidget(gbOrientation);
    cbNamesRight_ = new QCheckBox(QStringLiteral("&Show names on to the right"), gbArrange);
    cbNamesRight_->setObjectName(QStringLiteral("cbNamesRight"));
    l1->addWidget(cbNamesRight_);
    l1->addStretch();
    pages_->addWidget(gbArrange);

    // Page 2: the new type.
    auto* gbChangeType = Group("gbChangeType", QStringLiteral("Change type of devices"), pages_);
    auto* l2 = new QHBoxLayout(gbChangeType);
    auto* laNewType = new QLabel(QStringLiteral("&New type"), gbChangeType);
    laNewType->setObjectName(QStringLiteral("laNewType"));
    cbNewType_ = new QComboBox(gbChangeType);
    cbNewType_->setObjectName(QStringLiteral("cbNewType"));
    laNewType->setBuddy(cbNewType_);
    l2->addWidget(laNewType);
    l2->addWidget(cbNewType_, 1);
    pages_->addWidget(gbChangeType);

    // Page 3: the devices to work on.
    auto* gbApply = Group("gbApply", QStringLiteral("Apply"), pages_);
    auto* l3 = new QVBoxLayout(gbApply);
    rbAll_ = Radio("rbAll", QStringLiteral("For &all devices on the map"), gbApply, l3);
    rbSelected_ = Radio("rbSelected", QStringLiteral("Only for &selected devices"), gbApply, l3);
    auto* typeRow = new QHBoxLayout;
    rbOfType_ = Radio("rbOfType", QStringLiteral("Only for devices of &type"), gbApply, typeRow);
    cbType_ = new QComboBox(gbApply);
    cbType_->setObjectName(QStringLiteral("cbType"));
    typeRow->addWidget(cbType_, 1);
    l3->addLayout(typeRow);
    rbUnknownType_ = Radio("rbUnknownType", QStringLiteral("&Only for devices with unknown type"), gbApply, l3);
    l3->addStretch();
    rbAll_->setChecked(true);
    for (QRadioButton* b : {rbAll_, rbSelected_, rbOfType_, rbUnknownType_})
        connect(b, &QRadioButton::toggled, this, &TGroupOperationsForm::cbTypeClick);
    pages_->addWidget(gbApply);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    const TWizardButtons buttons = AddWizardButtons(*this, *layout, QStringLiteral("GroupOperations"));
    btBack_ = buttons.Back;
    btNext_ = buttons.Next;
    connect(btBack_, &QPushButton::clicked, this, &TGroupOperationsForm::btBackClick);
    connect(btNext_, &QPushButton::clicked, this, &TGroupOperationsForm::btNextClick);
    connect(buttons.Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The drop-downs: every type, and the types used on this map.
    std::vector<const TGroup*> all, used;
    std::set<const TGroup*> seen;
    for (const auto& t : DeviceTypes())
        all.push_back(t.get());
    bool anyUnknown = false, anySelected = false;
    const TGroup* firstSelectedType = nullptr;
    const TDevices noDevices;
    for (const auto& d : map ? map->Devices : noDevices) {
        if (d->DeviceType && seen.insert(d->DeviceType).second)
            used.push_back(d->DeviceType);
        anyUnknown = anyUnknown || !d->DeviceType;
        anySelected = anySelected || d->Selected;
        if (d->Selected && d->DeviceType && !firstSelectedType)
            firstSelectedType = d->DeviceType;
    }
    FillTypes(cbNewType_, all);
    FillTypes(cbType_, used);
    // The workstation type of the standard set, else the first selected
    // device's type, else the first type.
    const TGroup* preselected = DeviceTypes().Find(2);
    if (firstSelectedType)
        preselected = firstSelectedType;
    if (!preselected && !DeviceTypes().IsEmpty())
        preselected = DeviceTypes()[0];
    if (preselected) {
        SelectType(cbNewType_, preselected->Id);
        SelectType(cbType_, preselected->Id);
    }
    if (cbType_->currentIndex() < 0 && cbType_->count() > 0)
        cbType_->setCurrentIndex(0);
    rbOfType_->setEnabled(cbType_->count() > 0);
    rbChangeType_->setEnabled(!DeviceTypes().IsEmpty());
    rbUnknownType_->setEnabled(anyUnknown);
    rbSelected_->setEnabled(anySelected);
    cbTypeClick();
    ShowPage(0);
}

int TGroupOperationsForm::Page() const { return pages_->currentIndex(); }

TGroupOperation TGroupOperationsForm::Choice() const
{
    TGroupOperation op;
    op.Operation = rbArrange_->isChecked()        ? TGroupOperation::Arrange
                   : rbChangeType_->isChecked()   ? TGroupOperation::ChangeType
                   : rbReplaceNames_->isChecked() ? TGroupOperation::ReplaceNames
                                                  : TGroupOperation::ReplaceAddresses;
    op.TopDown = rbTopDown_->isChecked();
    op.NamesRight = cbNamesRight_->isChecked();
    op.NewTypeId = cbNewType_->currentIndex() >= 0 ? cbNewType_->currentData().toInt() : -1;
    op.ApplyTo = rbSelected_->isChecked()      ? TGroupOperation::Selected
                 : rbOfType_->isChecked()      ? TGroupOperation::OfType
                 : rbUnknownType_->isChecked() ? TGroupOperation::UnknownType
                                               : TGroupOperation::All;
    op.TypeId = cbType_->currentIndex() >= 0 ? cbType_->currentData().toInt() : -1;
    return op;
}

void TGroupOperationsForm::ShowPage(int page)
{
    pages_->setCurrentIndex(page);
    UpdateButtons();
}

void TGroupOperationsForm::UpdateButtons()
{
    btBack_->setEnabled(Page() != 0);
    btNext_->setText(GetItem(Page() == 3 ? QStringLiteral("Finish") : QStringLiteral("Next")));
}

void TGroupOperationsForm::btNextClick()
{
    Checkpoint("GOU.TGOF.btNextClick");
    switch (Page()) {
    case 0: ShowPage(rbArrange_->isChecked() ? 1 : rbChangeType_->isChecked() ? 2 : 3); break;
    case 1:
    case 2: ShowPage(3); break;
    default:
        if (!checkCanClose_ || checkCanClose_())
            accept();
        break;
    }
}

void TGroupOperationsForm::btBackClick()
{
    switch (Page()) {
    case 1:
    case 2: ShowPage(0); break;
    case 3: ShowPage(rbArrange_->isChecked() ? 1 : rbChangeType_->isChecked() ? 2 : 0); break;
    default: break;
    }
}

void TGroupOperationsForm::cbTypeClick() { cbType_->setEnabled(rbOfType_->isChecked()); }

bool TGroupOperationsForm::Process(QWidget* parent, TMap& map, std::function<bool()> checkCanClose,
                                   QSize visibleArea, bool linkLines)
{
    Checkpoint("GOU.P.Process");
    TGroupOperationsForm form(parent, &map, std::move(checkCanClose));
    corvix::Process(&form);
    if (form.exec() != QDialog::Accepted)
        return false;
    ApplyGroupOperation(map, form.Choice(), visibleArea, linkLines,
                        [](const QString& address) { return AddressCache().Get(address); });
    return true;
}

void RegisterGroupOperationsLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::GroupOperations, QStringLiteral("GroupOperationsForm"), [] {
                           return std::unique_ptr<QWidget>(
                               std::make_unique<TGroupOperationsForm>(nullptr, nullptr, nullptr));
                       }});
}

} // namespace corvix
