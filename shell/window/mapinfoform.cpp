#include "shell/window/mapinfoform.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/helptopic.h"
#include "core/ui/lngwindows.h"
#include "map/devicetypes.h"
#include "map/linetype.h"
#include "map/map.h"
#include "monitor/addresscache.h"
#include "monitor/historyrecorder.h"
#include "shell/window/availabilitypanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvix {

namespace {

QTreeWidget* MakeList(const char* name, const QStringList& columns, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The captions take the room; the counts as wide as they need.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < columns.size(); ++c)
        list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    return list;
}

} // namespace

TMapInfoForm::TMapInfoForm(QWidget* parent, TMap* map) : QDialog(parent), map_(map)
{
    Checkpoint("MIU.TMIF.FormCreate");
    setObjectName(QStringLiteral("MapInfoForm"));
    setWindowTitle(QStringLiteral("Map Information"));
    setSizeGripEnabled(true);
    setMinimumSize(345, 230);

    auto* laTime = new QLabel(QStringLiteral("Modification time:"), this);
    laTime->setObjectName(QStringLiteral("laModificationTime"));
    edModificationTime_ = new QLineEdit(this);
    edModificationTime_->setObjectName(QStringLiteral("edModificationTime"));
    edModificationTime_->setReadOnly(true);
    auto* laAuthor = new QLabel(QStringLiteral("Author:"), this);
    laAuthor->setObjectName(QStringLiteral("laAuthor"));
    edAuthor_ = new QLineEdit(this);
    edAuthor_->setObjectName(QStringLiteral("edAuthor"));
    laAuthor->setBuddy(edAuthor_);
    cbOnlySelected_ = new QCheckBox(QStringLiteral("&Take into account only selected objects"), this);
    cbOnlySelected_->setObjectName(QStringLiteral("cbOnlySelected"));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    lvDevices_ = MakeList("lvDevices", {QStringLiteral("Devices type"), QStringLiteral("On"), QStringLiteral("Off"),
                                        QStringLiteral("Total")},
                          splitter);
    lvLines_ = MakeList("lvLines", {QStringLiteral("Lines type"), QStringLiteral("Count"), QStringLiteral("Length")},
                        splitter);
    availability_ = new TAvailabilityPanel(splitter, map_, THistoryRecorder::DefaultFileName());
    availability_->setObjectName(QStringLiteral("pnAvailability"));
    splitter->addWidget(lvDevices_);
    splitter->addWidget(lvLines_);
    splitter->addWidget(availability_);
    splitter->setSizes({1, 1, 1});

    btSelect_ = new QPushButton(QStringLiteral("&Select"), this);
    btSelect_->setObjectName(QStringLiteral("btSelect"));
    btSelect_->setEnabled(false);
    auto* btHelp = new QPushButton(QStringLiteral("&Help"), this);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    auto* btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    auto* btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* fields = new QGridLayout;
    fields->addWidget(laTime, 0, 0);
    fields->addWidget(edModificationTime_, 0, 1);
    fields->addWidget(laAuthor, 1, 0);
    fields->addWidget(edAuthor_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btHelp);
    buttons->addStretch();
    buttons->addWidget(btCancel);
    buttons->addSpacing(16); // OK and Cancel 8 pixels either side of the centre
    buttons->addWidget(btOK);
    buttons->addStretch();
    buttons->addWidget(btSelect_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(cbOnlySelected_);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("MapInfo")); });
    SetHelpTopic(*this, QStringLiteral("MapInfo"));
    connect(btSelect_, &QPushButton::clicked, this, &TMapInfoForm::btSelectClick);
    connect(cbOnlySelected_, &QCheckBox::toggled, this, [this] {
        if (!filling_)
            ShowStatistick();
    });
    for (QTreeWidget* list : {lvDevices_, lvLines_}) {
        list->installEventFilter(this);
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] {
            lastList_ = list;
            btSelectClick();
        });
    }

    filling_ = true;
    bool anySelected = false;
    if (map_) {
        if (map_->ModificationTime.isValid())
            edModificationTime_->setText(QLocale::system().toString(map_->ModificationTime, QLocale::ShortFormat));
        edAuthor_->setText(map_->Author);
        for (const auto& d : map_->Devices)
            anySelected = anySelected || d->Selected;
    }
    cbOnlySelected_->setEnabled(anySelected);
    cbOnlySelected_->setChecked(Config().bOnlySelected);
    filling_ = false;
    ShowStatistick();
}

bool TMapInfoForm::OnlySelected() const { return cbOnlySelected_->isEnabled() && cbOnlySelected_->isChecked(); }

void TMapInfoForm::ShowStatistick()
{
    Checkpoint("MIU.TMIF.ShowStatistick");
    lvDevices_->clear();
    lvLines_->clear();
    if (!map_)
        return;
    const TStatisticsCaptions captions{GetItem(QStringLiteral("Total")), GetItem(QStringLiteral("IPAddresses")),
                                       GetItem(QStringLiteral("Undefined"))};
    stats_ = CountMap(*map_, OnlySelected(), DeviceTypes(), LineTypes(),
                      [](const QString& address) { return AddressCache().Get(address); }, captions);
    for (const TDeviceCountRow& row : stats_.Devices) {
        auto* item = new QTreeWidgetItem(lvDevices_, {row.Caption, row.OnCell, row.OffCell, row.TotalCell});
        for (int c = 1; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const TLineCountRow& row : stats_.Lines) {
        auto* item = new QTreeWidgetItem(lvLines_, {row.Caption, QString::number(row.Count),
                                                    QString::number(row.Length)});
        for (int c = 1; c < 3; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

bool TMapInfoForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QTreeWidget*>(watched);
    if (list && event->type() == QEvent::FocusIn) {
        lastList_ = list;
        btSelect_->setEnabled(true);
    }
    if (list && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TMapInfoForm::btSelectClick()
{
    Checkpoint("MIU.TMIF.btSelectClick");
    if (!map_ || !lastList_)
        return;
    const int row = lastList_->indexOfTopLevelItem(lastList_->currentItem());
    if (row < 0)
        return;
    if (lastList_ == lvDevices_ && static_cast<size_t>(row) < stats_.Devices.size())
        SelectDeviceRow(*map_, stats_, stats_.Devices[static_cast<size_t>(row)]);
    else if (lastList_ == lvLines_ && static_cast<size_t>(row) < stats_.Lines.size())
        SelectLineRow(*map_, stats_, stats_.Lines[static_cast<size_t>(row)], LineTypes());
    else
        return;
    selectedFromRow_ = true;
    accept();
}

bool TMapInfoForm::ChangeData(QWidget* parent, TMap& map)
{
    Checkpoint("MIU.ChangeData");
    TMapInfoForm form(parent, &map);
    Process(&form);
    const TFormPlacement& placement = Config().MapInfo;
    if (placement.IsStored())
        form.setGeometry(placement.FormLeft, placement.FormTop, placement.FormWidth, placement.FormHeight);
    const bool ok = form.exec() == QDialog::Accepted;
    Config().MapInfo = TFormPlacement::FromWindow(form.geometry(), false);
    Config().bOnlySelected = form.cbOnlySelected_->isChecked();
    if (!ok || form.edAuthor_->text() == map.Author)
        return false;
    map.Author = form.edAuthor_->text();
    return true;
}

void RegisterMapInfoLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::MapInformation, QStringLiteral("MapInfoForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TMapInfoForm>(nullptr, nullptr)); }});
}

} // namespace corvix
