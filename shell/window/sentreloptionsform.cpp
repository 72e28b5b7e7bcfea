#include "shell/window/sentreloptionsform.h"

#include "core/strholder.h"
#include "core/ui/lngwindows.h"
#include "core/userinterface.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvix {

namespace {

const QString OptionsFormName = QStringLiteral("SentrelOptionsDialog");

template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// "Everybody" for an "any" field, else the mask.
QString MaskText(bool any, const QString& mask)
{
    return any ? GetItem(QStringLiteral("Everybody")) : mask;
}

void MaskFrom(const QString& text, bool& any, QString& mask)
{
    const QString t = text.trimmed();
    any = t.isEmpty() || t == GetItem(QStringLiteral("Everybody"));
    if (!any)
        mask = t;
}

} // namespace

TSentrelOptionsForm::TSentrelOptionsForm(const TSentrelOptions& options, QWidget* parent)
    : QDialog(parent), options_(options)
{
    setObjectName(OptionsFormName);
    setWindowTitle(QStringLiteral("Sentrel Options"));
    auto* layout = new QVBoxLayout(this);
    pages_ = Named(new QTabWidget(this), "pcPages");
    layout->addWidget(pages_);

    auto* general = new QWidget(pages_);
    auto* form = new QFormLayout(general);
    refresh_ = Named(new QDoubleSpinBox(general), "edRefreshRate");
    refresh_->setDecimals(1);
    refresh_->setRange(0.1, 86400);
    refresh_->setSingleStep(0.1);
    refresh_->setValue(options.RefreshRate / 1000.0);
    connections_ = Named(new QSpinBox(general), "edConnections");
    connections_->setRange(1, 65535);
    connections_->setValue(options.ConnectionsToRemember);
    files_ = Named(new QSpinBox(general), "edFiles");
    files_->setRange(1, 65535);
    files_->setValue(options.FilesToRemember);
    withFilesOnly_ = Named(new QCheckBox(QStringLiteral("Remember only connections with opened files"), general),
                           "cbRememberWithFilesOnly");
    withFilesOnly_->setChecked(options.RememberWithFilesOnly);
    form->addRow(QStringLiteral("Refresh rate (in &seconds)"), refresh_);
    form->addRow(QStringLiteral("Number of &connections to remember"), connections_);
    form->addRow(QStringLiteral("Number of &files in each connection to remember"), files_);
    form->addRow(withFilesOnly_);
    pages_->addTab(general, GetItem(QStringLiteral("General")));

    auto* notification = new QWidget(pages_);
    auto* nl = new QVBoxLayout(notification);
    auto* notifyAt = Named(new QGroupBox(QStringLiteral("Notify at"), notification), "gbNotifyAt");
    auto* al = new QVBoxLayout(notifyAt);
    const auto check = [&](QWidget* parentWidget, QLayout* into, const char* name, const char* text, bool on) {
        auto* box = Named(new QCheckBox(QString::fromLatin1(text), parentWidget), name);
        box->setChecked(on);
        into->addWidget(box);
        return box;
    };
    onConnection_ = check(notifyAt, al, "cbConnection", "&Connection", options.SoundOnConnection);
    onFirstShare_ = check(notifyAt, al, "cbFirstShare", "First s&hare opened", options.SoundOnFirstShareOpened);
    onAnyShare_ = check(notifyAt, al, "cbAnyShare", "&Any share opened", options.SoundOnAnyShareOpened);
    onFirstFile_ = check(notifyAt, al, "cbFirstFile", "First &file opened", options.SoundOnFirstFileOpened);
    onAnyFile_ = check(notifyAt, al, "cbAnyFile", "A&ny file opened", options.SoundOnAnyFileOpened);
    onlyKickList_ = check(notifyAt, al, "cbOnlyKickList", "Only according to kicklist", options.AccordingToKicklick);
    nl->addWidget(notifyAt);
    auto* action = Named(new QGroupBox(QStringLiteral("Action"), notification), "gbAction");
    auto* acl = new QVBoxLayout(action);
    playSound_ = check(action, acl, "cbPlaySound", "Play &sound file", options.PlaySound);
    soundFile_ = Named(new QLineEdit(options.SoundFileName, action), "edSoundFile");
    acl->addWidget(soundFile_);
    soundFile_->setEnabled(options.PlaySound);
    connect(playSound_, &QCheckBox::toggled, soundFile_, &QWidget::setEnabled);
    balloon_ = check(action, acl, "cbBalloon", "&Tray balloon hint", options.Balloon);
    popup_ = check(action, acl, "cbPopup", "&Popup", options.Popup);
    nl->addWidget(action);
    pages_->addTab(notification, GetItem(QStringLiteral("Notification")));

    auto* kickPage = new QWidget(pages_);
    auto* kl = new QVBoxLayout(kickPage);
    auto* type = Named(new QGroupBox(QStringLiteral("Kicklist type"), kickPage), "gbKickListType");
    auto* tl = new QVBoxLayout(type);
    white_ = Named(new QRadioButton(QStringLiteral("&White (disconnect all users, which are not in the list)"), type), "rbWhite");
    black_ = Named(new QRadioButton(QStringLiteral("&Black (disconnect all users, which are in the list)"), type), "rbBlack");
    tl->addWidget(white_);
    tl->addWidget(black_);
    (options.IsWhiteList ? white_ : black_)->setChecked(true);
    kl->addWidget(type);
    auto* mode = Named(new QGroupBox(QStringLiteral("Kick"), kickPage), "gbKick");
    auto* ml = new QHBoxLayout(mode);
    kickNobody_ = Named(new QRadioButton(QStringLiteral("Nobody"), mode), "rbNobody");
    kickList_ = Named(new QRadioButton(QStringLiteral("According to kicklist"), mode), "rbKickList");
    kickEverybody_ = Named(new QRadioButton(QStringLiteral("Everybody"), mode), "rbEverybody");
    for (QRadioButton* r : {kickNobody_, kickList_, kickEverybody_})
        ml->addWidget(r);
    (options.KickStatus == TKickStatus::Everybody ? kickEverybody_
     : options.KickStatus == TKickStatus::KickList ? kickList_
                                                   : kickNobody_)
        ->setChecked(true);
    kl->addWidget(mode);
    kicks_ = Named(new QTableWidget(0, 2, kickPage), "lvKickList");
    kicks_->setHorizontalHeaderLabels({GetItem(QStringLiteral("Computer")), GetItem(QStringLiteral("User"))});
    kicks_->horizontalHeader()->setStretchLastSection(true);
    for (const TKick& kick : options.Kicks)
        AddKickRow(kick);
    kl->addWidget(kicks_);
    auto* kb = new QHBoxLayout;
    auto* add = Named(new QPushButton(QStringLiteral("&Add"), kickPage), "btAdd");
    auto* del = Named(new QPushButton(QStringLiteral("&Delete"), kickPage), "btDelete");
    auto* clear = Named(new QPushButton(QStringLiteral("&Clear"), kickPage), "btClear");
    kb->addWidget(add);
    kb->addWidget(del);
    kb->addWidget(clear);
    kb->addStretch();
    kl->addLayout(kb);
    connect(add, &QPushButton::clicked, this, [this] {
        AddKickRow(TKick{});
        kicks_->setCurrentCell(kicks_->rowCount() - 1, 0);
        kicks_->editItem(kicks_->item(kicks_->rowCount() - 1, 0));
    });
    connect(del, &QPushButton::clicked, this, [this] {
        if (kicks_->currentRow() >= 0 && AskUser(GetItem(QStringLiteral("DeleteSelectedRecord")), false))
            kicks_->removeRow(kicks_->currentRow());
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        if (kicks_->rowCount() > 0 && AskUser(GetItem(QStringLiteral("ClearKickList")), false))
            kicks_->setRowCount(0);
    });
    pages_->addTab(kickPage, GetItem(QStringLiteral("Kicklist")));

    auto* appPage = new QWidget(pages_);
    auto* apl = new QVBoxLayout(appPage);
    kickWhileApp_ = check(appPage, apl, "cbKickWhileApp", "Kick all when executed application bellow",
                          options.KickAllWhileExecutedApp);
    apps_ = Named(new QListWidget(appPage), "lbAppList");
    for (const QString& app : options.AppList) {
        auto* item = new QListWidgetItem(app, apps_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    apl->addWidget(apps_);
    auto* ab = new QHBoxLayout;
    auto* appAdd = Named(new QPushButton(QStringLiteral("&Add"), appPage), "btAppAdd");
    auto* appDel = Named(new QPushButton(QStringLiteral("&Delete"), appPage), "btAppDelete");
    ab->addWidget(appAdd);
    ab->addWidget(appDel);
    ab->addStretch();
    apl->addLayout(ab);
    connect(appAdd, &QPushButton::clicked, this, [this] {
        auto* item = new QListWidgetItem(QString(), apps_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        apps_->setCurrentItem(item);
        apps_->editItem(item);
    });
    connect(appDel, &QPushButton::clicked, this, [this] {
        if (apps_->currentRow() >= 0 && AskUser(GetItem(QStringLiteral("DeleteSelectedRecord")), false))
            delete apps_->takeItem(apps_->currentRow());
    });
    const auto appsEnabled = [this, appAdd, appDel](bool on) {
        apps_->setEnabled(on);
        appAdd->setEnabled(on);
        appDel->setEnabled(on);
    };
    appsEnabled(options.KickAllWhileExecutedApp);
    connect(kickWhileApp_, &QCheckBox::toggled, this, appsEnabled);
    pages_->addTab(appPage, GetItem(QStringLiteral("Applications")));
    pages_->setCurrentIndex(std::clamp(options.CfgPage, 0, pages_->count() - 1));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TSentrelOptionsForm::AddKickRow(const TKick& kick)
{
    const int row = kicks_->rowCount();
    kicks_->insertRow(row);
    auto* computer = new QTableWidgetItem(MaskText(kick.AnyComputer, kick.Computer));
    computer->setFlags(computer->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    computer->setCheckState(kick.Use ? Qt::Checked : Qt::Unchecked);
    computer->setData(Qt::UserRole, kick.Computer);
    auto* user = new QTableWidgetItem(MaskText(kick.AnyUser, kick.User));
    user->setData(Qt::UserRole, kick.User);
    kicks_->setItem(row, 0, computer);
    kicks_->setItem(row, 1, user);
}

TSentrelOptions TSentrelOptionsForm::Values() const
{
    TSentrelOptions o = options_;
    o.RefreshRate = RefreshRateFromText(QString::number(refresh_->value(), 'f', 1));
    o.ConnectionsToRemember = connections_->value();
    o.FilesToRemember = files_->value();
    o.RememberWithFilesOnly = withFilesOnly_->isChecked();
    o.SoundOnConnection = onConnection_->isChecked();
    o.SoundOnFirstShareOpened = onFirstShare_->isChecked();
    o.SoundOnAnyShareOpened = onAnyShare_->isChecked();
    o.SoundOnFirstFileOpened = onFirstFile_->isChecked();
    o.SoundOnAnyFileOpened = onAnyFile_->isChecked();
    o.AccordingToKicklick = onlyKickList_->isChecked();
    o.PlaySound = playSound_->isChecked();
    o.SoundFileName = soundFile_->text();
    o.Balloon = balloon_->isChecked();
    o.Popup = popup_->isChecked();
    o.IsWhiteList = white_->isChecked();
    o.KickStatus = kickEverybody_->isChecked() ? TKickStatus::Everybody
                   : kickList_->isChecked()    ? TKickStatus::KickList
                                               : TKickStatus::Nobody;
    o.Kicks.clear();
    for (int row = 0; row < kicks_->rowCount(); ++row) {
        TKick kick;
        const QTableWidgetItem* computer = kicks_->item(row, 0);
        const QTableWidgetItem* user = kicks_->item(row, 1);
        kick.Use = computer->checkState() == Qt::Checked;
        kick.Computer = computer->data(Qt::UserRole).toString();
        kick.User = user ? user->data(Qt::UserRole).toString() : QString();
        MaskFrom(computer->text(), kick.AnyComputer, kick.Computer);
        MaskFrom(user ? user->text() : QString(), kick.AnyUser, kick.User);
        o.Kicks.push_back(std::move(kick));
    }
    o.KickAllWhileExecutedApp = kickWhileApp_->isChecked();
    o.AppList.clear();
    for (int i = 0; i < apps_->count(); ++i)
        if (!apps_->item(i)->text().trimmed().isEmpty())
            o.AppList << apps_->item(i)->text().trimmed();
    o.CfgPage = pages_->currentIndex();
    return o;
}

void RegisterSentrelOptionsLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::WatcherOptions, OptionsFormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TSentrelOptionsForm>(TSentrelOptions{})); },
                       false});
}

} // namespace corvix
