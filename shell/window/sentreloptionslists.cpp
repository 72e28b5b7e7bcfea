// The Kicklist and Applications pages of "Sentrel Options".
#include "shell/window/sentreloptionsform.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/userinterface.h"
#include "shell/window/apptitleform.h"
#include "shell/window/kickcfgform.h"
#include "watcher/kickcfg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvix {

namespace {

QPushButton* Button(QWidget* parent, QLayout* into, const char* name, const char* text)
{
    auto* button = Named(new QPushButton(QString::fromLatin1(text), parent), name);
    into->addWidget(button);
    return button;
}

} // namespace

QWidget* TSentrelOptionsForm::BuildKickListPage()
{
    auto* page = Named(new QWidget, "tsKickList");
    auto* kl = new QVBoxLayout(page);
    auto* type = Named(new QGroupBox(QStringLiteral("Kicklist type"), page), "gbKickListType");
    auto* tl = new QVBoxLayout(type);
    white_ = Named(new QRadioButton(QStringLiteral("&White (disconnect all users, which are not in the list)"), type),
                   "rbWhite");
    black_ = Named(new QRadioButton(QStringLiteral("&Black (disconnect all users, which are in the list)"), type),
                   "rbBlack");
    tl->addWidget(white_);
    tl->addWidget(black_);
    (options_.IsWhiteList ? white_ : black_)->setChecked(true);
    kl->addWidget(type);
    auto* mode = Named(new QGroupBox(QStringLiteral("Kick"), page), "gbKick");
    auto* ml = new QHBoxLayout(mode);
    kickNobody_ = Named(new QRadioButton(QStringLiteral("Nobody"), mode), "rbNobody");
    kickList_ = Named(new QRadioButton(QStringLiteral("According to kicklist"), mode), "rbKickList");
    kickEverybody_ = Named(new QRadioButton(QStringLiteral("Everybody"), mode), "rbEverybody");
    for (QRadioButton* r : {kickNobody_, kickList_, kickEverybody_})
        ml->addWidget(r);
    (options_.KickStatus == TKickStatus::Everybody ? kickEverybody_
     : options_.KickStatus == TKickStatus::KickList ? kickList_
                                                    : kickNobody_)
        ->setChecked(true);
    kl->addWidget(mode);

    kicks_ = Named(new QTableWidget(0, 2, page), "lvKickList");
    kicks_->setHorizontalHeaderLabels({GetItem(QStringLiteral("Computer")), GetItem(QStringLiteral("User"))});
    kicks_->horizontalHeader()->setStretchLastSection(true);
    kicks_->verticalHeader()->hide();
    kicks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    kicks_->setSelectionMode(QAbstractItemView::SingleSelection);
    kicks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const TKick& kick : options_.Kicks)
        AddKickRow(kick);
    // The check mark of a row is its entry's "Use".
    connect(kicks_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 0 && item->row() < int(kickCopies_.size()))
            kickCopies_[size_t(item->row())].Use = item->checkState() == Qt::Checked;
    });
    connect(kicks_, &QTableWidget::cellDoubleClicked, this, [this] { EditKick(); });
    kl->addWidget(kicks_, 1);

    auto* kb = new QHBoxLayout;
    connect(Button(page, kb, "btAdd", "&Add"), &QPushButton::clicked, this, &TSentrelOptionsForm::AddKick);
    kickDelete_ = Button(page, kb, "btDelete", "&Delete");
    kickEdit_ = Button(page, kb, "btEdit", "&Edit");
    kickClear_ = Button(page, kb, "btClear", "&Clear");
    kb->addStretch();
    kl->addLayout(kb);
    connect(kickDelete_, &QPushButton::clicked, this, &TSentrelOptionsForm::DeleteKick);
    connect(kickEdit_, &QPushButton::clicked, this, &TSentrelOptionsForm::EditKick);
    connect(kickClear_, &QPushButton::clicked, this, &TSentrelOptionsForm::ClearKicks);
    UpdateKickButtons();
    return page;
}

void TSentrelOptionsForm::AddKickRow(const TKick& kick)
{
    kickCopies_.push_back(kick);
    kicks_->insertRow(kicks_->rowCount());
    SetKickRow(kicks_->rowCount() - 1, kick);
}

void TSentrelOptionsForm::SetKickRow(int row, const TKick& kick)
{
    const QSignalBlocker block(kicks_);
    kickCopies_[size_t(row)] = kick;
    auto* computer = new QTableWidgetItem(KickFieldText(kick.AnyComputer, kick.Computer));
    computer->setFlags((computer->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    computer->setCheckState(kick.Use ? Qt::Checked : Qt::Unchecked);
    auto* user = new QTableWidgetItem(KickFieldText(kick.AnyUser, kick.User));
    user->setFlags(user->flags() & ~Qt::ItemIsEditable);
    kicks_->setItem(row, 0, computer);
    kicks_->setItem(row, 1, user);
}

void TSentrelOptionsForm::UpdateKickButtons()
{
    const bool any = kicks_->rowCount() > 0;
    for (QWidget* w : {static_cast<QWidget*>(kicks_), static_cast<QWidget*>(kickDelete_),
                       static_cast<QWidget*>(kickEdit_), static_cast<QWidget*>(kickClear_)})
        w->setEnabled(any);
}

void TSentrelOptionsForm::AddKick()
{
    Checkpoint("SOU.TSOD.btAddClick");
    TKick kick;
    if (!ConfigureKick(kick, this))
        return;
    AddKickRow(kick);
    UpdateKickButtons();
    kicks_->setCurrentCell(kicks_->rowCount() - 1, 0);
}

void TSentrelOptionsForm::EditKick()
{
    Checkpoint("SOU.TSOD.btEditClick");
    const int row = kicks_->currentRow();
    if (row < 0 || row >= int(kickCopies_.size()))
        return;
    TKick kick = kickCopies_[size_t(row)];
    if (ConfigureKick(kick, this))
        SetKickRow(row, kick);
}

void TSentrelOptionsForm::DeleteKick()
{
    Checkpoint("SOU.TSOD.btDeleteClick");
    const int row = kicks_->currentRow();
    if (row < 0 || !AskUser(GetItem(QStringLiteral("DeleteSelectedRecord")), false))
        return;
    kicks_->removeRow(row);
    kickCopies_.erase(kickCopies_.begin() + row);
    UpdateKickButtons();
}

void TSentrelOptionsForm::ClearKicks()
{
    Checkpoint("SOU.TSOD.btClearClick");
    if (!AskUser(GetItem(QStringLiteral("ClearKickList")), false))
        return;
    kicks_->setRowCount(0);
    kickCopies_.clear();
    UpdateKickButtons();
}

QWidget* TSentrelOptionsForm::BuildApplicationsPage()
{
    auto* page = Named(new QWidget, "tsApplications");
    auto* apl = new QVBoxLayout(page);
    kickWhileApp_ = Named(new QCheckBox(QStringLiteral("Kick all when executed application bellow"), page),
                          "cbKickWhileApp");
    kickWhileApp_->setChecked(options_.KickAllWhileExecutedApp);
    apl->addWidget(kickWhileApp_);
    apps_ = Named(new QListWidget(page), "lbAppList");
    apps_->addItems(options_.AppList);
    connect(apps_, &QListWidget::itemDoubleClicked, this, [this] { EditApp(); });
    apl->addWidget(apps_, 1);
    auto* ab = new QHBoxLayout;
    appAdd_ = Button(page, ab, "btAppAdd", "&Add");
    appDelete_ = Button(page, ab, "btAppDelete", "&Delete");
    appEdit_ = Button(page, ab, "btAppEdit", "&Edit");
    appClear_ = Button(page, ab, "btAppClear", "&Clear");
    ab->addStretch();
    apl->addLayout(ab);
    connect(appAdd_, &QPushButton::clicked, this, &TSentrelOptionsForm::AddApp);
    connect(appDelete_, &QPushButton::clicked, this, &TSentrelOptionsForm::DeleteApp);
    connect(appEdit_, &QPushButton::clicked, this, &TSentrelOptionsForm::EditApp);
    connect(appClear_, &QPushButton::clicked, this, &TSentrelOptionsForm::ClearApps);
    connect(kickWhileApp_, &QCheckBox::toggled, this, &TSentrelOptionsForm::UpdateAppButtons);
    UpdateAppButtons();
    return page;
}

void TSentrelOptionsForm::UpdateAppButtons()
{
    const bool on = kickWhileApp_->isChecked();
    const bool any = on && apps_->count() > 0;
    appAdd_->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(apps_), static_cast<QWidget*>(appDelete_),
                       static_cast<QWidget*>(appEdit_), static_cast<QWidget*>(appClear_)})
        w->setEnabled(any);
}

void TSentrelOptionsForm::AddApp()
{
    Checkpoint("SOU.TSOD.btAppAddClick");
    if (const std::optional<QString> text = AskApplicationTitle(QString(), this)) {
        apps_->addItem(*text);
        apps_->setCurrentRow(apps_->count() - 1);
        UpdateAppButtons();
    }
}

void TSentrelOptionsForm::EditApp()
{
    Checkpoint("SOU.TSOD.btAppEditClick");
    QListWidgetItem* item = apps_->currentItem();
    if (!item)
        return;
    if (const std::optional<QString> text = AskApplicationTitle(item->text(), this))
        item->setText(*text);
}

void TSentrelOptionsForm::DeleteApp()
{
    Checkpoint("SOU.TSOD.btAppDeleteClick");
    const int row = apps_->currentRow();
    if (row < 0 || !AskUser(GetItem(QStringLiteral("DeleteSelectedRecord")), false))
        return;
    delete apps_->takeItem(row);
    UpdateAppButtons();
}

void TSentrelOptionsForm::ClearApps()
{
    Checkpoint("SOU.TSOD.btAppClearClick");
    if (!AskUser(GetItem(QStringLiteral("ClearAppTitlesList")), false))
        return;
    apps_->clear();
    UpdateAppButtons();
}

} // namespace corvix
