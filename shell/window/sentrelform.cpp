#include "shell/window/sentrelform.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/lngwindows.h"
#include "core/hintdata.h"
#include "core/ui/helptopic.h"
#include "core/userinterface.h"
#include "map/device.h"
#include "mapview/hintcontroller.h"
#include "notify/programstart.h"
#include "shell/filemanagers.h"
#include "shell/window/helpcommands.h"
#include "shell/window/sentrelreport.h"

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHostInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvix {

namespace {

const QString SentrelFormName = QStringLiteral("SentrelForm");
const QString Caption = QStringLiteral("Brannoch");

enum Role { RoleConnection = Qt::UserRole, RoleShare, RoleFile, RoleKey };

// "mm:ss", with "hh:" before when hours are present and "dd " before days.
QString Duration(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds / 3600 % 24;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text = two(seconds / 60 % 60) + u':' + two(seconds % 60);
    if (hours > 0 || days > 0)
        text = two(hours) + u':' + text;
    if (days > 0)
        text = two(days) + u' ' + text;
    return text;
}

QString LocalIp()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}

} // namespace

TSentrelForm::TSentrelForm(TSentrel* sentrel, QWidget* parent) : QDialog(parent), sentrel_(sentrel)
{
    setObjectName(SentrelFormName);
    setWindowTitle(Caption);
    resize(640, 420);
    openFolder_ = [](const QString& folder) { OpenDocument(folder, true); };
    openReport_ = [this](const QString& file) {
        OpenSentrelReport(file, sentrel_ && sentrel_->Options().OpenReportsInWord);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);

    QMenu* menuConnections = bar->addMenu(QStringLiteral("&Connections"));
    menuConnections->setObjectName(QStringLiteral("menuConnections"));
    QAction* refresh = AddAction(menuConnections, "actRefresh", QStringLiteral("&Refresh"), Qt::Key_F5);
    connect(refresh, &QAction::triggered, this, [this] {
        if (sentrel_)
            sentrel_->Refresh();
    });
    actKick_ = AddAction(menuConnections, "actKick", QStringLiteral("&Kick"), Qt::Key_Delete);
    connect(actKick_, &QAction::triggered, this, &TSentrelForm::KickSelected);
    QAction* clear = AddAction(menuConnections, "actClearHistory", QStringLiteral("Clear History"), Qt::Key_F8);
    connect(clear, &QAction::triggered, this, &TSentrelForm::ClearHistory);
    QAction* options = AddAction(menuConnections, "actOptions", QStringLiteral("&Options..."), Qt::Key_F9);
    connect(options, &QAction::triggered, this, &TSentrelForm::OptionsRequested);
    menuConnections->addSeparator();
    QAction* exit = AddAction(menuConnections, "actExit", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_X));
    exit->setStatusTip(QStringLiteral("Closes Sentrel"));
    connect(exit, &QAction::triggered, this, &QDialog::close);

    QMenu* menuKick = bar->addMenu(QStringLiteral("&Kick"));
    menuKick->setObjectName(QStringLiteral("menuKick"));
    menuKick->addAction(actKick_);
    QAction* add = AddAction(menuKick, "actAddToKickList", QStringLiteral("&Add to Kicklist"),
                             QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(add, &QAction::triggered, this, &TSentrelForm::AddToKickList);
    QAction* del = AddAction(menuKick, "actDeleteFromKickList", QStringLiteral("&Delete From Kicklist"),
                             QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(del, &QAction::triggered, this, &TSentrelForm::DeleteFromKickList);
    menuKick->addAction(options);
    menuKick->addSeparator();
    auto* group = new QActionGroup(this);
    actEverybody_ = AddAction(menuKick, "actKickEverybody", QStringLiteral("Kick &Everybody"), QKeySequence(Qt::CTRL | Qt::Key_1));
    actKickList_ = AddAction(menuKick, "actKickAccordingToKickList", QStringLiteral("Kick According to &Kicklist"),
                             QKeySequence(Qt::CTRL | Qt::Key_2));
    actNobody_ = AddAction(menuKick, "actKickNobody", QStringLiteral("Kick &Nobody"), QKeySequence(Qt::CTRL | Qt::Key_3));
    for (QAction* a : {actEverybody_, actKickList_, actNobody_}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    connect(actEverybody_, &QAction::triggered, this, [this] { SetKickMode(TKickStatus::Everybody); });
    connect(actKickList_, &QAction::triggered, this, [this] { SetKickMode(TKickStatus::KickList); });
    connect(actNobody_, &QAction::triggered, this, [this] { SetKickMode(TKickStatus::Nobody); });

    QMenu* menuHelp = bar->addMenu(QStringLiteral("&Help"));
    menuHelp->setObjectName(QStringLiteral("menuHelp"));
    AddHelpItems(*this, *menuHelp, QStringLiteral("Connections"), QStringLiteral("FAQConnections"));

    // The pop-up menu of the trees.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("pmConnections"));
    actOpenComputer_ = AddAction(popup_, "actOpenComputer", QStringLiteral("&Open Computer"),
                                 QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(actOpenComputer_, &QAction::triggered, this, &TSentrelForm::OpenComputer);
    actTwoPanel_ = AddAction(popup_, "actOpenInTotalCmd", QStringLiteral("Open in Double Commander"),
                             QKeySequence(Qt::CTRL | Qt::Key_T));
    actConsole_ = AddAction(popup_, "actOpenInFAR", QStringLiteral("Open in Midnight Commander"),
                            QKeySequence(Qt::CTRL | Qt::Key_F));
    for (QAction* manager : {actTwoPanel_, actConsole_})
        connect(manager, &QAction::triggered, this, [this, manager] {
            Checkpoint(manager == actTwoPanel_ ? "SF.TSF.actOpenInTotalCmdExecute" : "SF.TSF.actOpenInFARExecute");
            if (const TWatchConnection* c = SelectedConnection())
                OpenInFileManager(manager == actTwoPanel_ ? TFileManager::TwoPanel : TFileManager::Console,
                                  c->Ip.isEmpty() ? c->Computer : c->Ip);
        });
    actSelectOnMap_ = AddAction(popup_, "actSelectOnMap", QStringLiteral("&Select on the Map"),
                                QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(actSelectOnMap_, &QAction::triggered, this, &TSentrelForm::SelectOnMap);
    actOpenFile_ = AddAction(popup_, "actOpenFile", QStringLiteral("Open &File"), Qt::Key_Return);
    connect(actOpenFile_, &QAction::triggered, this, &TSentrelForm::OpenFile);
    QAction* report = AddAction(popup_, "actGenerateReport", QStringLiteral("Generate Report"), QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(report, &QAction::triggered, this, &TSentrelForm::GenerateReport);
    // "Open &File" sits after the report in the menu.
    popup_->removeAction(actOpenFile_);
    popup_->addAction(actOpenFile_);
    popup_->addSeparator();
    popup_->addAction(actKick_);
    popup_->addAction(add);
    popup_->addAction(del);

    auto* splitter = new QSplitter(this);
    tabs_ = new QTabWidget(splitter);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    for (QTreeWidget** tree : {&tvCurrent_, &tvFormer_}) {
        *tree = new QTreeWidget(tabs_);
        (*tree)->setHeaderHidden(true);
        (*tree)->setContextMenuPolicy(Qt::CustomContextMenu);
        // A double click runs the default command instead of folding the item.
        (*tree)->setExpandsOnDoubleClick(false);
        connect(*tree, &QTreeWidget::customContextMenuRequested, this,
                [this, t = *tree](const QPoint& at) { popup_->popup(t->viewport()->mapToGlobal(at)); });
        connect(*tree, &QTreeWidget::currentItemChanged, this, &TSentrelForm::UpdatePanel);
        connect(*tree, &QTreeWidget::itemActivated, this, &TSentrelForm::RunDefault);
        new THintController((*tree)->viewport(), [this, t = *tree](QPoint pos) { return HintAt(t, pos); }, this);
    }
    tvCurrent_->setObjectName(QStringLiteral("tvCurrent"));
    tvFormer_->setObjectName(QStringLiteral("tvFormer"));
    tabs_->addTab(tvCurrent_, QStringLiteral("C&urrent Connections"));
    tabs_->addTab(tvFormer_, QStringLiteral("&Former Connections"));
    connect(tabs_, &QTabWidget::currentChanged, this, &TSentrelForm::UpdatePanel);

    auto* info = new QWidget(splitter);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(4, 4, 4, 4);
    auto* infoLabel = new QLabel(QStringLiteral("Information"), info);
    infoLabel->setObjectName(QStringLiteral("lbInformation"));
    panel_ = new QPlainTextEdit(info);
    panel_->setObjectName(QStringLiteral("mmInformation"));
    panel_->setReadOnly(true);
    connected_ = new QLabel(info);
    connected_->setObjectName(QStringLiteral("lbConnected"));
    infoLayout->addWidget(infoLabel);
    infoLayout->addWidget(panel_);
    infoLayout->addWidget(connected_);
    connectedTimer_ = new QTimer(this);
    connectedTimer_->setInterval(1000);
    connect(connectedTimer_, &QTimer::timeout, this, &TSentrelForm::UpdateConnected);
    connectedTimer_->start();
    splitter->addWidget(tabs_);
    splitter->addWidget(info);
    const int panelWidth = sentrel_ ? sentrel_->Options().PanelWidth : 217;
    splitter->setSizes({width() - panelWidth, panelWidth});
    connect(splitter, &QSplitter::splitterMoved, this, [this, splitter] {
        if (sentrel_)
            sentrel_->Options().PanelWidth = splitter->sizes().value(1);
    });
    layout->addWidget(splitter, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(status_);

    if (sentrel_) {
        connect(sentrel_, &TSentrel::Refreshed, this, &TSentrelForm::ShowLists);
        sentrel_->SetShowErrors(true);
        sentrel_->SetAttended(true);
        if (sentrel_->Options().Remote && !sentrel_->Options().RemoteComputer.isEmpty())
            setWindowTitle(Caption + QStringLiteral(" [") + sentrel_->Options().RemoteComputer + u']');
    }
    UpdateKickMode();
    ShowLists();
}

TSentrelForm::~TSentrelForm()
{
    if (sentrel_) {
        sentrel_->SetShowErrors(false);
        sentrel_->SetAttended(false);
    }
}

QAction* TSentrelForm::AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    menu->addAction(action);
    return action;
}

QTreeWidget* TSentrelForm::ActiveTree() const
{
    return tabs_->currentIndex() == 1 ? tvFormer_ : tvCurrent_;
}

const TWatchConnection* TSentrelForm::SelectedConnection() const
{
    if (!sentrel_)
        return nullptr;
    const QTreeWidgetItem* item = ActiveTree()->currentItem();
    if (!item)
        return nullptr;
    const TWatchConnections& list = ActiveTree() == tvFormer_ ? sentrel_->History() : sentrel_->Current();
    const int c = item->data(0, RoleConnection).toInt();
    return c >= 0 && c < static_cast<int>(list.size()) ? &list[static_cast<size_t>(c)] : nullptr;
}

void TSentrelForm::FillTree(QTreeWidget* tree, const TWatchConnections& list)
{
    const QString selected = tree->currentItem() ? tree->currentItem()->data(0, RoleKey).toString() : QString();
    tree->clear();
    QTreeWidgetItem* reselect = nullptr;
    for (size_t c = 0; c < list.size(); ++c) {
        const TWatchConnection& connection = list[c];
        auto* top = new QTreeWidgetItem(tree, {StripControl(connection.Comment())});
        const QString key = connection.Comment();
        top->setData(0, RoleConnection, static_cast<int>(c));
        top->setData(0, RoleShare, -1);
        top->setData(0, RoleFile, -1);
        top->setData(0, RoleKey, key);
        if (key == selected)
            reselect = top;
        for (size_t s = 0; s < connection.Shares.size(); ++s) {
            const TWatchShare& share = connection.Shares[s];
            auto* shareItem = new QTreeWidgetItem(top, {StripControl(share.Name)});
            shareItem->setData(0, RoleConnection, static_cast<int>(c));
            shareItem->setData(0, RoleShare, static_cast<int>(s));
            shareItem->setData(0, RoleFile, -1);
            shareItem->setData(0, RoleKey, QString(key + u'\n' + share.Name));
            if (shareItem->data(0, RoleKey).toString() == selected)
                reselect = shareItem;
            for (size_t f = 0; f < share.Files.size(); ++f) {
                auto* fileItem = new QTreeWidgetItem(shareItem, {StripControl(share.Files[f].Path)});
                fileItem->setData(0, RoleConnection, static_cast<int>(c));
                fileItem->setData(0, RoleShare, static_cast<int>(s));
                fileItem->setData(0, RoleFile, static_cast<int>(f));
                fileItem->setData(0, RoleKey, QString(key + u'\n' + share.Name + u'\n' + share.Files[f].Path));
                if (fileItem->data(0, RoleKey).toString() == selected)
                    reselect = fileItem;
            }
        }
    }
    tree->expandAll();
    if (reselect)
        tree->setCurrentItem(reselect);
}

void TSentrelForm::ShowLists()
{
    if (!sentrel_)
        return;
    FillTree(tvCurrent_, sentrel_->Current());
    FillTree(tvFormer_, sentrel_->History());
    const TWatchCounts counts = CountItems(sentrel_->Current());
    status_->setText(FormatMessage(GetItem(QStringLiteral("SentrelStatus")),
                                   {QString::number(counts.Connections), QString::number(counts.Shares),
                                    QString::number(counts.Files)}));
    UpdatePanel();
}

QString TSentrelForm::StatusText() const
{
    return status_->text();
}

QString TSentrelForm::InformationText() const
{
    return panel_->toPlainText();
}

QString TSentrelForm::ConnectedText() const
{
    return connected_->text();
}

TSentrelViewState TSentrelForm::ViewState() const
{
    TSentrelViewState state;
    state.Geometry = geometry();
    state.Tab = tabs_->currentIndex();
    for (int i = 0; i < 2; ++i) {
        const QTreeWidget* tree = i == 0 ? tvCurrent_ : tvFormer_;
        if (const QTreeWidgetItem* item = tree->currentItem())
            state.Selected[i] = item->data(0, RoleKey).toString();
    }
    return state;
}

void TSentrelForm::RestoreViewState(const TSentrelViewState& state)
{
    if (state.Geometry.isValid())
        setGeometry(state.Geometry);
    tabs_->setCurrentIndex(state.Tab);
    for (int i = 0; i < 2; ++i) {
        QTreeWidget* tree = i == 0 ? tvCurrent_ : tvFormer_;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, RoleKey).toString() == state.Selected[i]) {
                tree->setCurrentItem(*it);
                break;
            }
        // Nothing remembered: the first connection, so that the panel tells something.
        if (!tree->currentItem() && tree->topLevelItemCount() > 0)
            tree->setCurrentItem(tree->topLevelItem(0));
    }
    UpdatePanel();
}

void TSentrelForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Closed once the state change is over.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Checkpoint("SF.TSF.FormMinimize");
                close();
                Q_EMIT Minimized();
            },
            Qt::QueuedConnection);
    }
}

void TSentrelForm::SetMapHooks(TSentrelMapHooks hooks)
{
    mapHooks_ = std::move(hooks);
    UpdatePanel();
}

TDevice* TSentrelForm::DeviceOf(const TWatchConnection& connection) const
{
    return mapHooks_.FindDevice ? mapHooks_.FindDevice(connection) : nullptr;
}

QString TSentrelForm::HintAt(QTreeWidget* tree, const QPoint& pos) const
{
    const QTreeWidgetItem* item = tree->itemAt(pos);
    if (!sentrel_ || !item || item->parent())
        return {};
    const TWatchConnections& list = tree == tvFormer_ ? sentrel_->History() : sentrel_->Current();
    const int c = item->data(0, RoleConnection).toInt();
    if (c < 0 || c >= static_cast<int>(list.size()))
        return {};
    const TDevice* device = DeviceOf(list[static_cast<size_t>(c)]);
    return device ? device->GetHint() : QString();
}

void TSentrelForm::UpdateConnected()
{
    // Now minus the first-seen time as a time of day: whole days drop out.
    QString text;
    const QTreeWidgetItem* item = tvCurrent_->currentItem();
    const TWatchConnection* c = ActiveTree() == tvCurrent_ ? SelectedConnection() : nullptr;
    if (c && item) {
        QString time = c->Time;
        const int s = item->data(0, RoleShare).toInt();
        const int f = item->data(0, RoleFile).toInt();
        if (s >= 0 && s < static_cast<int>(c->Shares.size())) {
            const TWatchShare& share = c->Shares[static_cast<size_t>(s)];
            time = share.Time;
            if (f >= 0 && f < static_cast<int>(share.Files.size()))
                time = share.Files[static_cast<size_t>(f)].Time;
        }
        const QDateTime since = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (since.isValid()) {
            const qint64 seconds = std::max<qint64>(0, since.secsTo(QDateTime::currentDateTime())) % 86400;
            QString format = QLocale::system().timeFormat(QLocale::LongFormat);
            format.remove(u't'); // the time zone means nothing for a duration
            text = QStringLiteral("Connected: ")
                   + QLocale::system().toString(QTime(0, 0).addSecs(static_cast<int>(seconds)), format.trimmed());
        }
    }
    connected_->setText(text);
}

void TSentrelForm::UpdatePanel()
{
    const TWatchConnection* c = SelectedConnection();
    actKick_->setEnabled(c && ActiveTree() == tvCurrent_);
    const QTreeWidgetItem* item = ActiveTree()->currentItem();
    actOpenFile_->setEnabled(c && item && item->data(0, RoleShare).toInt() >= 0);
    const TDevice* device = c ? DeviceOf(*c) : nullptr;
    actSelectOnMap_->setEnabled(device != nullptr);
    actSelectOnMap_->setStatusTip(device ? device->GetHintData().Text : QString());
    actSelectOnMap_->setToolTip(device ? device->NameWithAddress() : actSelectOnMap_->text());
    popup_->setDefaultAction(actOpenFile_->isEnabled() ? actOpenFile_ : actSelectOnMap_);
    actOpenComputer_->setEnabled(c && !ShareHost(c->Ip.isEmpty() ? c->Computer : c->Ip).isEmpty());
    for (QAction* manager : {actTwoPanel_, actConsole_}) {
        manager->setVisible(
            FileManagerExists(manager == actTwoPanel_ ? TFileManager::TwoPanel : TFileManager::Console));
        manager->setEnabled(actOpenComputer_->isEnabled());
    }
    UpdateConnected();
    if (!c) {
        panel_->clear();
        return;
    }
    QStringList lines;
    lines << QStringLiteral("Session") << QStringLiteral("  Name: ") + StripControl(c->Computer)
          << QStringLiteral("  IP: ") + (c->Ip.isEmpty() ? GetItem(QStringLiteral("Resolving")) : StripControl(c->Ip))
          << QStringLiteral("  User: ") + StripControl(c->User) << QStringLiteral("  OS: ") + StripControl(c->Os)
          << QStringLiteral("  Time: ") + Duration(c->SessionTime) << QStringLiteral("  Idle: ") + Duration(c->IdleTime);
    QString time = c->Time;
    const int s = item->data(0, RoleShare).toInt();
    const int f = item->data(0, RoleFile).toInt();
    if (s >= 0 && s < static_cast<int>(c->Shares.size())) {
        const TWatchShare& share = c->Shares[static_cast<size_t>(s)];
        lines << QStringLiteral("Share") << QStringLiteral("  Name: ") + StripControl(share.Name)
              << QStringLiteral("  Path: ") + StripControl(share.Path);
        time = share.Time;
        if (f >= 0 && f < static_cast<int>(share.Files.size())) {
            const TWatchFile& file = share.Files[static_cast<size_t>(f)];
            lines << QStringLiteral("File") << QStringLiteral("  Path: ") + StripControl(file.Path)
                  << QStringLiteral("  Rights: ") + PermissionText(file.Permissions);
            time = file.Time;
        }
    }
    lines << QStringLiteral("Time: ") + time;
    panel_->setPlainText(lines.join(u'\n'));
}

void TSentrelForm::OptionsChanged()
{
    UpdateKickMode();
    ShowLists();
}

void TSentrelForm::UpdateKickMode()
{
    if (!sentrel_)
        return;
    const TKickStatus status = sentrel_->Options().KickStatus;
    actEverybody_->setChecked(status == TKickStatus::Everybody);
    actKickList_->setChecked(status == TKickStatus::KickList);
    actNobody_->setChecked(status == TKickStatus::Nobody);
}

void TSentrelForm::SetKickMode(TKickStatus status)
{
    Checkpoint("SF.TSF.actKickModeExecute");
    if (!sentrel_)
        return;
    // Choosing the mode in force again (everybody, kick list) turns kicking off.
    TKickStatus& mode = sentrel_->Options().KickStatus;
    mode = (mode == status && status != TKickStatus::Nobody) ? TKickStatus::Nobody : status;
    UpdateKickMode();
    sentrel_->Refresh();
}

void TSentrelForm::OpenFile()
{
    Checkpoint("SF.TSF.actOpenFileExecute");
    const TWatchConnection* c = SelectedConnection();
    const QTreeWidgetItem* item = ActiveTree()->currentItem();
    if (!c || !item)
        return;
    const int s = item->data(0, RoleShare).toInt();
    const int f = item->data(0, RoleFile).toInt();
    if (s < 0 || s >= static_cast<int>(c->Shares.size()))
        return;
    const TWatchShare& share = c->Shares[static_cast<size_t>(s)];
    QString folder = share.Path;
    if (f >= 0 && f < static_cast<int>(share.Files.size())) {
        // A remote user chose the file: never run it, open the folder it is in.
        const QFileInfo file(share.Files[static_cast<size_t>(f)].Path);
        folder = file.isDir() ? file.absoluteFilePath() : file.absolutePath();
    }
    if (QFileInfo(folder).isDir())
        openFolder_(folder);
}

void TSentrelForm::GenerateReport()
{
    Checkpoint("SF.TSF.actGenerateReportExecute");
    const TWatchConnection* c = SelectedConnection();
    if (!c)
        return;
    TTemplateParts parts;
    QString error;
    if (!GetSubString(SentrelTemplateName(), QStringLiteral("<!--ITEM_BEGIN-->"), QStringLiteral("<!--ITEM_END-->"),
                      parts, error)) {
        ShowMessage(MessageKind::Error, error);
        return;
    }
    const TReportLocal local{QHostInfo::localHostName(), LocalIp(),
                             QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)};
    const QString html = BuildSentrelReport(parts, *c, local);
    if (!ShowReport(html, reportFolder_, openReport_, error))
        ShowMessage(MessageKind::Error, error);
}

void TSentrelForm::KickSelected()
{
    Checkpoint("SF.TSF.actKickExecute");
    const TWatchConnection* c = SelectedConnection();
    if (c && ActiveTree() == tvCurrent_)
        sentrel_->Kick(*c);
}

void TSentrelForm::AddToKickList()
{
    Checkpoint("SF.TSF.actAddToKickListExecute");
    if (const TWatchConnection* c = SelectedConnection())
        sentrel_->AddToKickList(TWatchConnection(*c));
}

void TSentrelForm::DeleteFromKickList()
{
    Checkpoint("SF.TSF.actDeleteFromKickListExecute");
    if (const TWatchConnection* c = SelectedConnection())
        sentrel_->DeleteFromKickList(TWatchConnection(*c));
}

void TSentrelForm::RunDefault()
{
    if (actOpenFile_->isEnabled())
        OpenFile();
    else
        SelectOnMap();
}

void TSentrelForm::SelectOnMap()
{
    Checkpoint("SF.TSF.actSelectOnMapExecute");
    const TWatchConnection* c = SelectedConnection();
    if (!c)
        return;
    TDevice* device = DeviceOf(*c);
    if (!device || !mapHooks_.SelectDevice) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("DeviceNotFound")));
        return;
    }
    mapHooks_.SelectDevice(*device);
    close();
}

void TSentrelForm::OpenComputer()
{
    Checkpoint("SF.TSF.actOpenComputerExecute");
    const TWatchConnection* c = SelectedConnection();
    if (!c)
        return;
    // The remote computer's shares; the host is checked before it reaches
    // another program.
    const QString host = ShareHost(c->Ip.isEmpty() ? c->Computer : c->Ip);
    if (!host.isEmpty())
        openFolder_(QStringLiteral("smb://") + host + u'/');
}

void TSentrelForm::ClearHistory()
{
    Checkpoint("SF.TSF.actClearHistoryExecute");
    if (!sentrel_ || AskQuestion(GetItem(QStringLiteral("Clear")), QuestionButtons::YesNo, Answer::No) != Answer::Yes)
        return;
    sentrel_->ClearHistory();
    ShowLists();
}

void RegisterSentrelLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::Watcher, SentrelFormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TSentrelForm>(nullptr)); }, false});
}

} // namespace corvix
