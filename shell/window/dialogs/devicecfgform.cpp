#include "shell/window/dialogs/devicecfgform.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "core/userinterface.h"
#include "map/addresses.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "platform/texteditor.h"
#include "shell/window/dialogs/addressesform.h"
#include "shell/window/dialogs/markspanel.h"
#include "shell/window/dialogs/objectdialogs.h"
#include "shell/window/options/cfgwidgets.h"
#include "shell/window/options/groupcfgform.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

const QString FormName = QStringLiteral("DeviceCfgDialog");

enum Row { rowAddress = 2, rowMapFile, rowAddresses, rowPort, rowUserName, rowPassword, rowParams, rowBind, rowInfo };

void ShowRow(QGridLayout* grid, int row, bool visible)
{
    for (int column = 0; column < grid->columnCount(); ++column)
        if (QLayoutItem* item = grid->itemAtPosition(row, column); item && item->widget())
            item->widget()->setVisible(visible);
}

QLineEdit* WithBrowse(QLineEdit* edit, QGridLayout* grid, int row, const std::function<void()>& browse, QWidget* parent)
{
    QToolButton* button = nullptr;
    QWidget* box = EditWithBrowseButton(edit, &button, parent);
    grid->addWidget(box, row, 1);
    QObject::connect(button, &QToolButton::clicked, parent, browse);
    return edit;
}

} // namespace

TDeviceCfgDialog::TDeviceCfgDialog(TMap* map, TDevice* device, bool viewOnly, QWidget* parent)
    : QDialog(parent), map_(map), device_(device), viewOnly_(viewOnly)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Device Properties"));
    Build();
    Process(this); // the texts of the current language, before the values
    serviceLines_ = ReadServiceLines();
    Fill();
}

TDeviceCfgDialog::~TDeviceCfgDialog() = default;

QLineEdit* TDeviceCfgDialog::AddRow(int row, const char* labelName, const QString& label, const char* editName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(editName));
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QString::fromLatin1(labelName));
    caption->setBuddy(edit);
    grid_->addWidget(caption, row, 0);
    grid_->addWidget(edit, row, 1);
    return edit;
}

void TDeviceCfgDialog::Build()
{
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcPages"));

    // "&Description": the name and the hint.
    auto* description = new QWidget;
    description->setObjectName(QStringLiteral("tsDescription"));
    edName_ = new QPlainTextEdit(description);
    edName_->setObjectName(QStringLiteral("edName"));
    edName_->setMaximumHeight(60);
    auto* lbName = new QLabel(QStringLiteral("&Name:"), description);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setBuddy(edName_);
    hint_ = new THintEditor(QStringLiteral("edHint"), description);
    auto* lbHint = new QLabel(QStringLiteral("&Text in hint:"), description);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    lbHint->setBuddy(hint_->Editor());
    edImage_ = new QLineEdit(description);
    edImage_->setObjectName(QStringLiteral("edImage"));
    auto* pictures = new TFileFilter(QStringLiteral("odImage"),
                                     QStringLiteral("Pictures|*.gif *.png *.bmp *.jpg *.jpeg|All files|*"), this);
    QToolButton* browseImage = nullptr;
    QWidget* imageRow = EditWithBrowseButton(edImage_, &browseImage, description);
    auto* lbImage = new QLabel(QStringLiteral("&Image in hint:"), description);
    lbImage->setObjectName(QStringLiteral("lbImage"));
    lbImage->setBuddy(edImage_);
    connect(browseImage, &QToolButton::clicked, this, [this, pictures] {
        const QString chosen = QFileDialog::getOpenFileName(this, QString(), AbsoluteFileName(edImage_->text()),
                                                            pictures->QtFilter());
        if (!chosen.isEmpty())
            edImage_->setText(RelativeFileName(chosen));
    });
    auto* descriptionLayout = new QVBoxLayout(description);
    descriptionLayout->addWidget(lbName);
    descriptionLayout->addWidget(edName_);
    descriptionLayout->addWidget(lbHint);
    descriptionLayout->addWidget(hint_, 1);
    descriptionLayout->addWidget(lbImage);
    descriptionLayout->addWidget(imageRow);
    pages_->addTab(description, QStringLiteral("&Description"));

    // "Type": the type and the values its checks need.
    auto* typePage = new QWidget;
    typePage->setObjectName(QStringLiteral("tsType"));
    grid_ = new QGridLayout;
    edGroups_ = new QComboBox(typePage);
    edGroups_->setObjectName(QStringLiteral("edGroups"));
    auto* lbGroups = new QLabel(QStringLiteral("&Type:"), typePage);
    lbGroups->setObjectName(QStringLiteral("lbGroups"));
    lbGroups->setBuddy(edGroups_);
    btCfgType_ = new QPushButton(QStringLiteral("Configure type"), typePage);
    btCfgType_->setObjectName(QStringLiteral("btCfgType"));
    grid_->addWidget(lbGroups, 0, 0);
    grid_->addWidget(edGroups_, 0, 1);
    grid_->addWidget(btCfgType_, 0, 2);

    edAddress_ = AddRow(rowAddress, "lbAddress", QStringLiteral("&Address:"), "edAddress");
    edMapFile_ = new QLineEdit(typePage);
    edMapFile_->setObjectName(QStringLiteral("edMapFile"));
    auto* lbMapFile = new QLabel(QStringLiteral("&Map file:"), typePage);
    lbMapFile->setObjectName(QStringLiteral("lbMapFile"));
    lbMapFile->setBuddy(edMapFile_);
    grid_->addWidget(lbMapFile, rowMapFile, 0);
    auto* maps = new TFileFilter(QStringLiteral("odMapFile"), QStringLiteral("Maps|*.map|All files|*"), this);
    WithBrowse(edMapFile_, grid_, rowMapFile, [this, maps] {
        const QString start = edMapFile_->text().isEmpty() ? AbsoluteFolder(QStringLiteral("Maps"))
                                                           : AbsoluteFileName(edMapFile_->text());
        const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, maps->QtFilter());
        if (!chosen.isEmpty())
            edMapFile_->setText(RelativeFileName(chosen));
    }, typePage);
    edAddresses_ = new QLineEdit(typePage);
    edAddresses_->setObjectName(QStringLiteral("edAddresses"));
    auto* lbAddresses = new QLabel(QStringLiteral("Additional addresses:"), typePage);
    lbAddresses->setObjectName(QStringLiteral("lbAddresses"));
    lbAddresses->setBuddy(edAddresses_);
    grid_->addWidget(lbAddresses, rowAddresses, 0);
    WithBrowse(edAddresses_, grid_, rowAddresses, [this] { PickAddresses(); }, typePage);

    edPort_ = new QComboBox(typePage);
    edPort_->setObjectName(QStringLiteral("edPort"));
    edPort_->setEditable(true);
    auto* lbPort = new QLabel(QStringLiteral("&Port:"), typePage);
    lbPort->setObjectName(QStringLiteral("lbPort"));
    lbPort->setBuddy(edPort_);
    btEditServices_ = new QPushButton(QStringLiteral("Edit Services.txt file"), typePage);
    btEditServices_->setObjectName(QStringLiteral("btEditServices"));
    grid_->addWidget(lbPort, rowPort, 0);
    grid_->addWidget(edPort_, rowPort, 1);
    grid_->addWidget(btEditServices_, rowPort, 2);
    connect(btEditServices_, &QPushButton::clicked, this, [] {
        OpenInTextEditor(AbsoluteFileName(QStringLiteral("Plugins\\Connect\\Services.txt")));
    });
    edUserName_ = AddRow(rowUserName, "lbUserName", QStringLiteral("&User name:"), "edUserName");
    edPassword_ = AddRow(rowPassword, "lbPassword", QStringLiteral("Pass&word:"), "edPassword");
    edPassword_->setEchoMode(QLineEdit::Password);
    edParams_ = AddRow(rowParams, "lbParams", QStringLiteral("Pa&rameters:"), "edParams");
    btBind_ = new QPushButton(QStringLiteral("&Bind to other devices"), typePage);
    btBind_->setObjectName(QStringLiteral("btBind"));
    grid_->addWidget(btBind_, rowBind, 1);
    connect(btBind_, &QPushButton::clicked, this,
            [] { ShowMessage(MessageKind::Information, GetItem(QStringLiteral("HowToBind"))); });

    lbAddressesInfo_ = new QLabel(QStringLiteral("You can specify additional addresses of the device.\n"
                                                 "They will be pinged and displayed on the map as circles.\n"
                                                 "Addresses will be displayed in the hints of circles."),
                                  typePage);
    lbAddressesInfo_->setObjectName(QStringLiteral("lbAddressesInfo"));
    lbMoveCircles_ = new QLabel(QStringLiteral("Set additional addresses and move circles\nto the necessary positions:"),
                                typePage);
    lbMoveCircles_->setObjectName(QStringLiteral("lbMoveCircles"));
    QFont bold = lbMoveCircles_->font();
    bold.setBold(true);
    lbMoveCircles_->setFont(bold);
    marks_ = new TMarksPanel(map_, device_, typePage);
    marks_->setMinimumSize(300, 140);
    marks_->SetReadOnly(viewOnly_);

    auto* typeLayout = new QVBoxLayout(typePage);
    typeLayout->addLayout(grid_);
    typeLayout->addWidget(lbAddressesInfo_);
    typeLayout->addWidget(lbMoveCircles_);
    typeLayout->addWidget(marks_, 1);
    typeLayout->addStretch(0);
    pages_->addTab(typePage, QStringLiteral("Type"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    buttons_ = AddOkCancel(*this, *layout, QStringLiteral("Configure"));
    // The device's verdict history, when the program keeps one.
    btHistory_ = new QPushButton(QStringLiteral("&History..."), this);
    btHistory_->setObjectName(QStringLiteral("btHistory"));
    btHistory_->setAutoDefault(false);
    btHistory_->hide();
    if (auto* row = qobject_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout()))
        row->insertWidget(0, btHistory_);
    connect(btHistory_, &QPushButton::clicked, this, [this] {
        if (host_ && host_->ShowHistory && map_ && device_)
            host_->ShowHistory(this, *map_, *device_);
    });
    resize(520, 520);

    connect(edGroups_, &QComboBox::currentIndexChanged, this, [this] { UpdateCurrentState(); });
    connect(edAddresses_, &QLineEdit::textChanged, this, [this] { UpdateCurrentState(); });
    connect(btCfgType_, &QPushButton::clicked, this, &TDeviceCfgDialog::ConfigureType);
}

void TDeviceCfgDialog::SetHost(TObjectDialogHost* host)
{
    host_ = host;
    btHistory_->setVisible(host_ && host_->ShowHistory && map_ && device_);
}

void TDeviceCfgDialog::Fill()
{
    filling_ = true;
    for (const auto& type : DeviceTypes())
        edGroups_->addItem(type->Name, type->Id);
    edPort_->addItems(serviceLines_);
    if (device_) {
        const TDeviceCfgValues values = TDeviceCfg::Read(*device_, serviceLines_);
        edName_->setPlainText(values.Name);
        hint_->SetMarkup(values.HintText);
        edImage_->setText(values.ImageFileName);
        edGroups_->setCurrentIndex(edGroups_->findData(values.GroupId));
        edAddress_->setText(values.Address);
        edMapFile_->setText(values.MapFile);
        edAddresses_->setText(values.AddressesText);
        marks_->SetAddresses(SplitListValue(values.AddressesText));
        marks_->SetPositions(values.Positions);
        edPort_->setCurrentText(values.PortText);
        edUserName_->setText(values.UserName);
        edPassword_->clear(); // the stored password is never shown
        edParams_->setText(values.Params);
    }
    filling_ = false;

    if (viewOnly_) {
        edName_->setReadOnly(true);
        hint_->SetReadOnly(true);
        for (QLineEdit* edit : {edImage_, edAddress_, edMapFile_, edAddresses_, edUserName_, edPassword_, edParams_})
            edit->setReadOnly(true);
        for (QToolButton* browse : findChildren<QToolButton*>())
            if (browse->objectName().startsWith(u"bt"))
                browse->setEnabled(false);
        edGroups_->setEnabled(false);
        edPort_->setEnabled(false);
        ShowViewOnly(*this, buttons_);
    }
    UpdateCurrentState();
}

void TDeviceCfgDialog::ShowPage(int page, bool focusName)
{
    if (focusName || page != pgType) {
        pages_->setCurrentIndex(pgDescription);
        if (!viewOnly_)
            edName_->setFocus();
    } else {
        pages_->setCurrentIndex(pgType);
    }
}

int TDeviceCfgDialog::CurrentPage() const { return pages_->currentIndex(); }

void TDeviceCfgDialog::UpdateCurrentState()
{
    if (filling_)
        return;
    TGroup* type = DeviceTypes().Find(edGroups_->currentData().toInt());
    if (edGroups_->currentIndex() < 0)
        type = nullptr;
    const TDeviceCfgRows rows = DeviceCfgRows(type);
    // Types are program-wide settings: not changed from a map being viewed.
    btCfgType_->setEnabled(type != nullptr && !viewOnly_);
    ShowRow(grid_, rowAddress, rows.Address);
    ShowRow(grid_, rowMapFile, rows.MapFile);
    ShowRow(grid_, rowAddresses, rows.ExtraAddresses);
    ShowRow(grid_, rowPort, rows.Port);
    ShowRow(grid_, rowUserName, rows.UserName);
    ShowRow(grid_, rowPassword, rows.Password);
    ShowRow(grid_, rowParams, rows.Params);
    ShowRow(grid_, rowBind, rows.Bind);
    const QStringList addresses = SplitListValue(edAddresses_->text());
    lbAddressesInfo_->setVisible(rows.ExtraAddresses && addresses.isEmpty());
    lbMoveCircles_->setVisible(rows.ExtraAddresses && !addresses.isEmpty());
    marks_->setVisible(rows.ExtraAddresses && !addresses.isEmpty());
    marks_->SetAddresses(addresses);
}

TDeviceCfgValues TDeviceCfgDialog::Values() const
{
    TDeviceCfgValues values;
    values.Name = edName_->toPlainText();
    values.HintText = hint_->Markup();
    values.ImageFileName = edImage_->text();
    values.GroupId = edGroups_->currentIndex() < 0 ? -1 : edGroups_->currentData().toInt();
    values.Address = edAddress_->text();
    values.MapFile = edMapFile_->text();
    values.AddressesText = edAddresses_->text();
    values.Positions = marks_->Positions();
    values.PortText = edPort_->currentText();
    values.UserName = edUserName_->text();
    values.NewPassword = edPassword_->text();
    values.Params = edParams_->text();
    return values;
}

void TDeviceCfgDialog::accept()
{
    if (viewOnly_)
        return;
    const QString error = TDeviceCfg::Check(Values(), DeviceTypes());
    if (!error.isEmpty()) {
        ShowMessage(MessageKind::Error, error);
        pages_->setCurrentIndex(pgType);
        edPort_->setFocus();
        return;
    }
    QDialog::accept();
}

void TDeviceCfgDialog::ConfigureType()
{
    TGroup* type = DeviceTypes().Find(edGroups_->currentData().toInt());
    if (!type || !ConfigureDeviceType(*type, this, TCfgGroupPage::General))
        return;
    AfterDeviceTypeChanged(map_);
    if (host_ && host_->DevicesChanged && map_)
        host_->DevicesChanged(*map_);
    edGroups_->setItemText(edGroups_->currentIndex(), type->Name);
    UpdateCurrentState();
}

void TDeviceCfgDialog::PickAddresses()
{
    QStringList addresses = SplitListValue(edAddresses_->text());
    if (ChangeData(addresses, this))
        edAddresses_->setText(addresses.join(QStringLiteral("; ")));
}

bool ConfigureDevice(QWidget* parent, TMap& map, TDevice& device, bool viewOnly, TObjectDialogHost* host,
                     bool focusName)
{
    Checkpoint("DCU.CDConfigureDevice");
    TDeviceCfgDialog dialog(&map, &device, viewOnly, parent);
    dialog.SetHost(host);
    const int last = host ? host->LastDevicePage : -1;
    dialog.ShowPage(last < 0 ? TDeviceCfgDialog::pgDescription : last, focusName);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (host)
        host->LastDevicePage = dialog.CurrentPage();
    if (!ok || viewOnly)
        return false;
    TDeviceCfg::Apply(map, device, dialog.Values(), DeviceTypes());
    if (host && host->CheckSelected && device.IsCheckable())
        host->CheckSelected();
    return true;
}

void RegisterDeviceCfgLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::DeviceProperties, FormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TDeviceCfgDialog>(nullptr, nullptr, false)); },
                       false});
    RegisterLngWindow({TLngWindowOrder::Addresses, QStringLiteral("AddressesForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TAddressesForm>()); }, false});
}

} // namespace corvix
