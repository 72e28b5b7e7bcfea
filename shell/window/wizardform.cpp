#include "shell/window/wizardform.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/userinterface.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/ui/helptopic.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "discovery/wizardinquiry.h"
#include "map/arrange.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/undo.h"
#include "mapview/mapview.h"
#include "monitor/addresscache.h"
#include "shell/documents.h"
#include "shell/window/mainform.h"
#include "shell/window/dialogs/dialogparts.h"
#include "shell/window/passwordform.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace corvix {

namespace {

const QString WizardFormName = QStringLiteral("WizardForm");

QLabel* Text(const char* name, const QString& text, QWidget* parent, QBoxLayout* layout)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// True when a device of the map already stands for this host: by its
// address, its full name or the name's first label.
bool OnMap(const TMap* map, const QString& address, const QString& name)
{
    if (!map)
        return false;
    QString shortName;
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot > 0)
        shortName = name.left(dot);
    for (const auto& d : map->Devices) {
        for (const QString& known : {d->Address.trimmed(), d->DisplayName.trimmed()}) {
            if (known.isEmpty())
                continue;
            if (known.compare(address, Qt::CaseInsensitive) == 0 || known.compare(name, Qt::CaseInsensitive) == 0 ||
                (!shortName.isEmpty() && known.compare(shortName, Qt::CaseInsensitive) == 0))
                return true;
        }
    }
    return false;
}

} // namespace

TWizardForm::TWizardForm(QWidget* parent) : QDialog(parent), inquiry_(new TWizardInquiry(this))
{
    Checkpoint("WF.TWF.FormCreate");
    setObjectName(WizardFormName);
    setWindowTitle(QStringLiteral("Wizard"));
    resize(520, 420);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pcPages"));

    // Page "First": where to look.
    auto* first = Named(new QWidget(pages_), "tsFirst");
    auto* l1 = new QVBoxLayout(first);
    edLocalIPAddress_ = Named(new QLineEdit(first), "edLocalIPAddress");
    auto* localRow = new QHBoxLayout;
    localRow->addWidget(BuddyLabel("lbLocalIPAddress", QStringLiteral("Local IP address:"), edLocalIPAddress_, first));
    localRow->addWidget(edLocalIPAddress_, 1);
    l1->addLayout(localRow);
    Text("lbExplain",
         QStringLiteral("The initial map will be created by query from DNS-server the information about following "
                        "IP-addresses:"),
         first, l1);
    edRange_ = Named(new QLineEdit(first), "edRange");
    l1->addWidget(edRange_);
    Text("lbExample",
         QStringLiteral("You can specify an exacter range of scanning to speed up this operation. For example: "
                        "10.129-135.1-5.1-10"),
         first, l1);
    auto* timeRow = new QHBoxLayout;
    cbTimeOut_ = Named(new QCheckBox(QStringLiteral("Timeout"), first), "cbTimeOut");
    seTimeOut_ = Named(new QSpinBox(first), "seTimeOut");
    seTimeOut_->setRange(1, 65535);
    timeRow->addWidget(cbTimeOut_);
    timeRow->addWidget(seTimeOut_);
    timeRow->addWidget(Named(new QLabel(QStringLiteral("msec"), first), "lbMsec"));
    auto* timeHelp = new QVBoxLayout;
    timeHelp->addWidget(Named(new QLabel(QStringLiteral("Timeout allows to increase searching,"), first), "lbTimeOut1"));
    timeHelp->addWidget(
        Named(new QLabel(QStringLiteral("but you can miss some addresses."), first), "lbTimeOut2"));
    timeRow->addLayout(timeHelp, 1);
    l1->addLayout(timeRow);
    l1->addStretch(1);
    pages_->addWidget(first);

    // Page "Second": the hosts found.
    auto* second = Named(new QWidget(pages_), "tsSecond");
    auto* l2 = new QVBoxLayout(second);
    lvList_ = Named(new QTreeWidget(second), "lvList");
    lvList_->setRootIsDecorated(false);
    lvList_->setHeaderLabels({GetItem(QStringLiteral("IPAddress")), GetItem(QStringLiteral("Name"))});
    l2->addWidget(lvList_, 1);
    lbStatus_ = Named(new QLabel(second), "lbStatus");
    l2->addWidget(lbStatus_);
    pbProgress_ = Named(new QProgressBar(second), "pbProgress");
    pbProgress_->setFormat(QStringLiteral("%v / %m"));
    l2->addWidget(pbProgress_);
    pages_->addWidget(second);

    // Page "Third": how the devices are made.
    auto* third = Named(new QWidget(pages_), "tsThird");
    auto* l3 = new QVBoxLayout(third);
    cbType_ = Named(new QComboBox(third), "cbType");
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(BuddyLabel("lbType", QStringLiteral("Device &type:"), cbType_, third));
    typeRow->addWidget(cbType_, 1);
    l3->addLayout(typeRow);
    auto* gbAddress = Named(new QGroupBox(QStringLiteral("Address"), third), "rgAddress");
    auto* la = new QVBoxLayout(gbAddress);
    rbUseIP_ = Named(new QRadioButton(QStringLiteral("Use &IP-address"), gbAddress), "rbUseIP");
    rbUseDNS_ = Named(new QRadioButton(QStringLiteral("Use &DNS-name"), gbAddress), "rbUseDNS");
    la->addWidget(rbUseIP_);
    la->addWidget(rbUseDNS_);
    rbUseDNS_->setChecked(true);
    l3->addWidget(gbAddress);
    auto* gbName = Named(new QGroupBox(QStringLiteral("Name"), third), "gbName");
    auto* ln = new QHBoxLayout(gbName);
    cbRemoveDNSSuffix_ = Named(new QCheckBox(QStringLiteral("&Remove DNS suffix"), gbName), "cbRemoveDNSSuffix");
    edDNSSuffix_ = Named(new QLineEdit(gbName), "edDNSSuffix");
    edDNSSuffix_->setEnabled(false);
    ln->addWidget(cbRemoveDNSSuffix_);
    ln->addWidget(edDNSSuffix_, 1);
    l3->addWidget(gbName);
    auto* gbAddition = Named(new QGroupBox(QStringLiteral("Addition"), third), "rgAddition");
    auto* ld = new QVBoxLayout(gbAddition);
    rbNewMap_ = Named(new QRadioButton(QStringLiteral("Add devices to the &new map"), gbAddition), "rbNewMap");
    rbCurrentMap_ =
        Named(new QRadioButton(QStringLiteral("Add devices to the &current map"), gbAddition), "rbCurrentMap");
    ld->addWidget(rbNewMap_);
    ld->addWidget(rbCurrentMap_);
    rbCurrentMap_->setChecked(true);
    l3->addWidget(gbAddition);
    l3->addStretch(1);
    pages_->addWidget(third);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    const TWizardButtons buttons = AddWizardButtons(*this, *layout, QStringLiteral("Wizard"));
    btBack_ = buttons.Back;
    btNext_ = buttons.Next;

    connect(btBack_, &QPushButton::clicked, this, &TWizardForm::btBackClick);
    connect(btNext_, &QPushButton::clicked, this, &TWizardForm::btNextClick);
    connect(buttons.Cancel, &QPushButton::clicked, this, &TWizardForm::btCancelClick);
    connect(edLocalIPAddress_, &QLineEdit::textChanged, this, &TWizardForm::FillDefaultRange);
    connect(cbTimeOut_, &QCheckBox::toggled, seTimeOut_, &QWidget::setEnabled);
    connect(cbRemoveDNSSuffix_, &QCheckBox::toggled, edDNSSuffix_, &QWidget::setEnabled);
    connect(inquiry_, &TWizardInquiry::Looking, this, [this](const QString& address) {
        lbStatus_->setText(GetItem(QStringLiteral("GettingHostByAddress")).replace(QStringLiteral("%s"), address));
    });
    connect(inquiry_, &TWizardInquiry::Found, this, &TWizardForm::Add);
    connect(inquiry_, &TWizardInquiry::Progress, this, [this](quint64 done) {
        pbProgress_->setValue(static_cast<int>(std::min<quint64>(done, static_cast<quint64>(pbProgress_->maximum()))));
    });
    connect(inquiry_, &TWizardInquiry::Finished, this, &TWizardForm::ShowResult);

    for (const auto& type : DeviceTypes())
        cbType_->addItem(type->Name, type->Id);
    const int workstation = cbType_->findText(QStringLiteral("WorkStation"));
    cbType_->setCurrentIndex(workstation >= 0 ? workstation : 0);
    LoadSettings();
    UpdateCurrentState();
    Process(this);
}

TWizardForm::~TWizardForm() = default;

int TWizardForm::Page() const { return pages_->currentIndex(); }
bool TWizardForm::IsInquiring() const { return inquiry_->IsRunning(); }

void TWizardForm::LoadSettings()
{
    const TWizardSettings& w = Config().Wizard;
    edRange_->setText(w.WizardRange);
    cbTimeOut_->setChecked(w.WizardUseTimeOut);
    seTimeOut_->setValue(std::clamp(w.WizardTimeOut, 1, 65535));
    seTimeOut_->setEnabled(w.WizardUseTimeOut);
}

void TWizardForm::SaveSettings() const
{
    TWizardSettings& w = Config().Wizard;
    w.WizardRange = edRange_->text();
    w.WizardUseTimeOut = cbTimeOut_->isChecked();
    w.WizardTimeOut = seTimeOut_->value();
}

void TWizardForm::showEvent(QShowEvent* event)
{
    Checkpoint("WF.TWF.FormShow");
    if (edLocalIPAddress_->text().isEmpty())
        edLocalIPAddress_->setText(AddressCache().LocalIP()); // fills the default range
    FillDefaultRange();
    QDialog::showEvent(event);
}

void TWizardForm::FillDefaultRange()
{
    if (edRange_->text().isEmpty())
        edRange_->setText(DefaultIpRange(edLocalIPAddress_->text()));
}

std::optional<TIpRange> TWizardForm::GetRange()
{
    std::optional<TIpRange> range = ParseIpRange(edRange_->text());
    if (!range) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("IncorrectRange")));
        edRange_->setFocus();
    }
    return range;
}

QString TWizardForm::GetDNSSuffix() const
{
    for (int i = 0; i < lvList_->topLevelItemCount(); ++i) {
        const QString name = lvList_->topLevelItem(i)->text(1);
        if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
            return name.mid(dot + 1);
    }
    return {};
}

void TWizardForm::StopInquiry() { inquiry_->Stop(); }

void TWizardForm::btNextClick()
{
    Checkpoint("WF.TWF.btNextClick");
    if (!CheckCanClose(this))
        return;
    switch (pages_->currentIndex()) {
    case 0: {
        const std::optional<TIpRange> range = GetRange();
        if (!range)
            return;
        pages_->setCurrentIndex(1);
        // The bar counts in int: a range beyond that shows as full scale.
        const quint64 count = range->Count();
        pbProgress_->setRange(0, static_cast<int>(std::min<quint64>(count, 0x7fffffff)));
        pbProgress_->setValue(0);
        inquiry_->Start(*range, cbTimeOut_->isChecked() ? seTimeOut_->value() : -1);
        break;
    }
    case 1:
        pages_->setCurrentIndex(2);
        break;
    default:
        AddDevices();
        SaveSettings();
        settingsSaved_ = true;
        accept();
        return;
    }
    UpdateCurrentState();
}

void TWizardForm::btBackClick()
{
    Checkpoint("WF.TWF.btBackClick");
    StopInquiry();
    if (pages_->currentIndex() > 0)
        pages_->setCurrentIndex(pages_->currentIndex() - 1);
    UpdateCurrentState();
}

void TWizardForm::btCancelClick()
{
    Checkpoint("WF.TWF.btCancelClick");
    StopInquiry();
    reject();
}

void TWizardForm::closeEvent(QCloseEvent* event)
{
    StopInquiry();
    QDialog::closeEvent(event);
}

void TWizardForm::Add(const QString& address, const QString& name)
{
    for (int i = 0; i < lvList_->topLevelItemCount(); ++i)
        if (lvList_->topLevelItem(i)->text(0) == address)
            return;
    auto* item = new QTreeWidgetItem(lvList_, {address, name});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, OnMap(CurrentMap(), address, name) ? Qt::Unchecked : Qt::Checked);
}

void TWizardForm::ShowResult()
{
    lbStatus_->setText(GetItem(QStringLiteral("InquiryCompleted"))
                           .replace(QStringLiteral("%d"), QString::number(lvList_->topLevelItemCount())));
    edDNSSuffix_->setText(GetDNSSuffix());
    pbProgress_->setValue(pbProgress_->maximum());
    UpdateCurrentState();
}

void TWizardForm::UpdateCurrentState()
{
    const int page = pages_->currentIndex();
    btBack_->setEnabled(page > 0);
    if (page == 1)
        btNext_->setEnabled(!inquiry_->IsRunning() && lvList_->topLevelItemCount() > 0);
    else
        btNext_->setEnabled(true);
}

void TWizardForm::AddDevices()
{
    Checkpoint("WF.TWF.AddDevices");
    QString suffix = edDNSSuffix_->text().trimmed();
    if (!suffix.isEmpty() && !suffix.startsWith(QLatin1Char('.')))
        suffix.prepend(QLatin1Char('.'));
    const bool remove = cbRemoveDNSSuffix_->isChecked() && !suffix.isEmpty();
    TWizardResult result;
    for (int i = 0; i < lvList_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvList_->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const QString host = item->text(1);
        result.Names << (remove ? QString(host).remove(suffix, Qt::CaseSensitive) : host);
        result.Addresses << (rbUseDNS_->isChecked() ? host : item->text(0));
    }
    result.TypeId = cbType_->currentData().toInt();
    result.NewMap = rbNewMap_->isChecked();
    result_ = std::move(result);
}

std::optional<TWizardResult> TWizardForm::DoWizard(QWidget* parent)
{
    TWizardForm form(parent);
    form.exec();
    if (!form.settingsSaved_)
        form.SaveSettings();
    return form.Result();
}

void AddWizardDevices(TMap& map, const TWizardResult& result, QSize visibleArea)
{
    Checkpoint("WF.AddWizardDevices");
    map.Objects().ClearSelected();
    std::vector<TDevice*> added;
    const qsizetype count = std::min(result.Names.size(), result.Addresses.size());
    for (qsizetype i = 0; i < count; ++i) {
        auto created = std::make_unique<TDevice>();
        created->Id = map.Devices.NewId();
        created->Name = result.Names[i];
        created->Address = result.Addresses[i];
        created->GroupId = result.TypeId;
        created->Status.Alive = false;
        TDevice* device = map.Devices.Add(std::move(created));
        device->Refresh();
        device->UpdateSize();
        device->HintText = QStringLiteral("<b>") + device->DisplayName + QStringLiteral("</b>\n\n") + device->Address;
        added.push_back(device);
    }
    if (added.empty())
        return;
    ArrangeDevices(map, std::move(added), false, false, visibleArea, Config().LinkLines);
    map.Devices.UpdateShownAsBound();
}

void AddWizardAction(TTamrixMainForm& mainWindow, QMenu& menu)
{
    auto* action = new QAction(QStringLiteral("&Wizard..."), &mainWindow);
    action->setObjectName(QStringLiteral("actWizard"));
    QObject::connect(action, &QAction::triggered, &mainWindow, [&mainWindow] {
        Checkpoint("M.TTMF.actWizardExecute");
        if (mainWindow.NotReady())
            return;
        mainWindow.Status(QStringLiteral("Wizard..."));
        const std::optional<TWizardResult> result = TWizardForm::DoWizard(&mainWindow);
        if (result && !result->Names.isEmpty()) {
            bool proceed = true;
            if (result->NewMap) {
                proceed = mainWindow.CheckForSave();
                if (proceed) {
                    documents::NewProject();
                    mainWindow.RefreshMapView();
                }
            }
            if (TMap* map = CurrentMap(); proceed && map) {
                TMapView* view = mainWindow.MapView();
                AddWizardDevices(*map, *result, view->viewport()->size());
                mainWindow.RefreshMapView();
                OnChanged(*map);
                view->horizontalScrollBar()->setValue(0);
                view->verticalScrollBar()->setValue(0);
            }
        }
        mainWindow.Reset();
    });
    menu.addAction(action);
}

void RegisterWizardLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::Wizard, WizardFormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TWizardForm>()); }, false});
}

} // namespace corvix
