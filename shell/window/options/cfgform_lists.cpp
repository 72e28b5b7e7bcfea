// The list pages of the options dialog: device types, line types and the
// external commands.
#include "shell/window/options/cfgform.h"

#include "core/configpages.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "shell/window/options/commandspage.h"
#include "shell/window/options/groupcfgform.h"
#include "shell/window/options/typeproperties.h"
#include "core/userinterface.h"
#include "map/configio.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

struct TListButtonSet {
    QPushButton* Add;
    QPushButton* AddCopy;
    QPushButton* Delete;
    QPushButton* Edit;
};

QPushButton* ListButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// The buttons beside a list; suffix tells the pages' buttons apart
// ("btAdd" on the Devices page, "btAddLine" on the Lines page...).
TListButtonSet ListButtons(const QString& suffix, QWidget* parent, QVBoxLayout* column)
{
    TListButtonSet set{ListButton(QStringLiteral("btAdd") + suffix, QStringLiteral("&Add"), parent),
                       ListButton(QStringLiteral("btAddCopy") + suffix, QStringLiteral("Add &copy"), parent),
                       ListButton(QStringLiteral("btDelete") + suffix, QStringLiteral("&Delete"), parent),
                       ListButton(QStringLiteral("btEdit") + suffix, QStringLiteral("&Edit"), parent)};
    for (QPushButton* b : {set.Add, set.AddCopy, set.Delete, set.Edit})
        column->addWidget(b);
    return set;
}

// Insert adds, Delete deletes, a double click edits.
void ListKeys(QListWidget* list, QPushButton* add, QPushButton* del, QPushButton* edit)
{
    auto* insertKey = new QAction(list);
    insertKey->setShortcut(Qt::Key_Insert);
    insertKey->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(insertKey, &QAction::triggered, add, &QPushButton::click);
    auto* deleteKey = new QAction(list);
    deleteKey->setShortcut(Qt::Key_Delete);
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(deleteKey, &QAction::triggered, del, [del] {
        if (del->isEnabled())
            del->click();
    });
    list->addAction(insertKey);
    list->addAction(deleteKey);
    QObject::connect(list, &QListWidget::itemDoubleClicked, edit, &QPushButton::click);
}

void ApplyListButtons(const QListWidget* list, const TListButtonSet& set)
{
    const TListButtons enabled = ListButtonsEnabled(list->currentRow(), list->count());
    set.AddCopy->setEnabled(enabled.AddCopy);
    set.Delete->setEnabled(enabled.Delete);
    set.Edit->setEnabled(enabled.Edit);
}

TListButtonSet FindButtons(const QWidget* page, const QString& suffix)
{
    return {page->findChild<QPushButton*>(QStringLiteral("btAdd") + suffix),
            page->findChild<QPushButton*>(QStringLiteral("btAddCopy") + suffix),
            page->findChild<QPushButton*>(QStringLiteral("btDelete") + suffix),
            page->findChild<QPushButton*>(QStringLiteral("btEdit") + suffix)};
}

bool ConfirmDelete(const QString& name)
{
    return AskUser(FormatMessage(GetItem(QStringLiteral("DeleteFromTheList")), {name}), false);
}

} // namespace

QWidget* TCfgForm::BuildDevicesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDevices"));
    lbDevices_ = new QListWidget(page);
    lbDevices_->setObjectName(QStringLiteral("lbDevices"));
    auto* column = new QVBoxLayout;
    const TListButtonSet buttons = ListButtons(QString(), page, column);
    column->addSpacing(12);
    imMainImage_ = new QLabel(page);
    imMainImage_->setObjectName(QStringLiteral("imMainImage"));
    imMainImage_->setFixedSize(72, 72);
    imMainImage_->setAlignment(Qt::AlignCenter);
    imMainImage_->setFrameShape(QFrame::StyledPanel);
    column->addWidget(imMainImage_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(lbDevices_, 1);
    layout->addLayout(column);

    connect(lbDevices_, &QListWidget::currentRowChanged, this, &TCfgForm::UpdateDeviceButtons);
    connect(buttons.Add, &QPushButton::clicked, this, [this] { AddDeviceType(false); });
    connect(buttons.AddCopy, &QPushButton::clicked, this, [this] { AddDeviceType(true); });
    connect(buttons.Delete, &QPushButton::clicked, this, &TCfgForm::DeleteDeviceType);
    connect(buttons.Edit, &QPushButton::clicked, this, &TCfgForm::EditDeviceType);
    ListKeys(lbDevices_, buttons.Add, buttons.Delete, buttons.Edit);
    return page;
}

void TCfgForm::RefreshDeviceList(int select)
{
    lbDevices_->clear();
    for (const auto& type : deviceTypes_)
        lbDevices_->addItem(type->Name);
    lbDevices_->setCurrentRow(select < lbDevices_->count() ? select : lbDevices_->count() - 1);
    UpdateDeviceButtons();
}

void TCfgForm::UpdateDeviceButtons()
{
    ApplyListButtons(lbDevices_, FindButtons(lbDevices_->parentWidget(), QString()));
    const int row = lbDevices_->currentRow();
    QPixmap picture;
    if (row >= 0 && row < deviceTypes_.Count()) {
        const QString file = AbsoluteFileName(deviceTypes_[row]->MainImageFileName());
        if (!deviceTypes_[row]->MainImageFileName().isEmpty() && QFileInfo::exists(file))
            picture.load(file);
    }
    imMainImage_->setPixmap(picture);
}

void TCfgForm::AddDeviceType(bool copy)
{
    const int row = lbDevices_->currentRow();
    if (copy) {
        if (row < 0)
            return;
        AddDeviceTypeCopy(deviceTypes_, *deviceTypes_[row]);
        RefreshDeviceList(deviceTypes_.Count() - 1);
        return;
    }
    auto type = std::make_unique<TGroup>();
    type->Id = deviceTypes_.NewId();
    if (!ConfigureDeviceType(*type, this))
        return;
    deviceTypes_.Add(std::move(type));
    RefreshDeviceList(deviceTypes_.Count() - 1);
}

void TCfgForm::DeleteDeviceType()
{
    const int row = lbDevices_->currentRow();
    if (row < 0 || !ConfirmDelete(deviceTypes_[row]->Name))
        return;
    deviceTypes_.Extract(row);
    RefreshDeviceList(SelectionAfterDelete(row, deviceTypes_.Count()));
}

void TCfgForm::EditDeviceType()
{
    const int row = lbDevices_->currentRow();
    if (row >= 0 && ConfigureDeviceType(*deviceTypes_[row], this))
        RefreshDeviceList(row);
}

QWidget* TCfgForm::BuildLinesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsLines"));
    lbLineTypes_ = new QListWidget(page);
    lbLineTypes_->setObjectName(QStringLiteral("lbLineTypes"));
    auto* column = new QVBoxLayout;
    const TListButtonSet buttons = ListButtons(QStringLiteral("Line"), page, column);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(lbLineTypes_, 1);
    layout->addLayout(column);

    connect(lbLineTypes_, &QListWidget::currentRowChanged, this, &TCfgForm::UpdateLineButtons);
    connect(buttons.Add, &QPushButton::clicked, this, [this] { AddLineType(false); });
    connect(buttons.AddCopy, &QPushButton::clicked, this, [this] { AddLineType(true); });
    connect(buttons.Delete, &QPushButton::clicked, this, &TCfgForm::DeleteLineType);
    connect(buttons.Edit, &QPushButton::clicked, this, &TCfgForm::EditLineType);
    ListKeys(lbLineTypes_, buttons.Add, buttons.Delete, buttons.Edit);
    return page;
}

void TCfgForm::RefreshLineList(int select)
{
    lbLineTypes_->clear();
    for (const auto& type : lineTypes_)
        lbLineTypes_->addItem(type->Name);
    lbLineTypes_->setCurrentRow(select < lbLineTypes_->count() ? select : lbLineTypes_->count() - 1);
    UpdateLineButtons();
}

void TCfgForm::UpdateLineButtons()
{
    ApplyListButtons(lbLineTypes_, FindButtons(lbLineTypes_->parentWidget(), QStringLiteral("Line")));
}

void TCfgForm::AddLineType(bool copy)
{
    const int row = lbLineTypes_->currentRow();
    auto type = std::make_unique<TLineType>();
    type->Id = lineTypes_.NewId();
    if (copy) {
        if (row < 0)
            return;
        type->Name = CopyName(lineTypes_[row]->Name);
    } else if (!EditLineTypeProperties(*type, this)) {
        return;
    }
    lineTypes_.Add(std::move(type));
    RefreshLineList(lineTypes_.Count() - 1);
}

void TCfgForm::DeleteLineType()
{
    const int row = lbLineTypes_->currentRow();
    if (row < 0 || !ConfirmDelete(lineTypes_[row]->Name))
        return;
    lineTypes_.Extract(row);
    RefreshLineList(SelectionAfterDelete(row, lineTypes_.Count()));
}

void TCfgForm::EditLineType()
{
    const int row = lbLineTypes_->currentRow();
    if (row >= 0 && EditLineTypeProperties(*lineTypes_[row], this))
        RefreshLineList(row);
}

QWidget* TCfgForm::BuildCommandsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCommands"));
    commands_ = new TCommandsPage(deviceTypes_, page);
    cbMenuForExtCmds_ = new QCheckBox(QStringLiteral("Display all external commands in separate menu"), page);
    cbMenuForExtCmds_->setObjectName(QStringLiteral("cbMenuForExtCmds"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(commands_, 1);
    layout->addWidget(cbMenuForExtCmds_);
    return page;
}

} // namespace corvix
