#include "shell/window/sentreloptionsform.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/ui/helptopic.h"
#include "core/ui/lngwindows.h"
#include "core/ui/pagedframe.h"
#include "platform/autostart.h"
#include "platform/texteditor.h"
#include "shell/window/options/cfgwidgets.h"
#include "shell/window/options/languagecfg.h"
#include "shell/window/options/optionshost.h"
#include "shell/window/soundplayer.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace corvix {

namespace {

const QString OptionsFormName = QStringLiteral("SentrelOptionsDialog");

struct TPageInfo {
    const char* Title;      // tree text before translation
    const char* MessageKey; // its translated text
    const char* HelpTopic;
};
constexpr std::array<TPageInfo, SentrelCfgPageCount> PageInfos{{
    {"General", "General", "SentrelCfgGeneral"},
    {"Notification", "Notification", "SentrelCfgNotification"},
    {"Kicklist", "Kicklist", "SentrelCfgKickList"},
    {"Applications", "Applications", "SentrelCfgAppList"},
    {"Remote", "Remote", "SentrelCfgRemote"},
    {"Report", "Report", "SentrelCfgReport"},
    {"Language", "Language", "Lng"},
    {"Service", "Service", "Service"},
    {"Other", "Other", "System"},
}};

} // namespace

QString SentrelCfgHelpTopic(int page)
{
    return page >= 0 && page < SentrelCfgPageCount ? QString::fromLatin1(PageInfos.at(size_t(page)).HelpTopic)
                                                   : QString::fromLatin1(PageInfos[0].HelpTopic);
}

TSentrelOptionsForm::TSentrelOptionsForm(const TSentrelOptions& options, QWidget* parent, IOptionsHost* host)
    : QDialog(parent), options_(options), host_(host), language_(Config().Language)
{
    Checkpoint("SOU.TSOD.FormCreate");
    setObjectName(OptionsFormName);
    setWindowTitle(QStringLiteral("Sentrel Options"));
    OpenTextFile = [](const QString& fileName) {
        if (!OpenInTextEditor(fileName))
            QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    player_ = new TSoundPlayer(this);

    frame_ = std::make_unique<TPagedFrame>(*this);
    std::array<QWidget*, SentrelCfgPageCount> pages{};
    pages[spGeneral] = BuildGeneralPage();
    pages[spNotification] = BuildNotificationPage();
    pages[spKickList] = BuildKickListPage();
    pages[spApplications] = BuildApplicationsPage();
    pages[spRemote] = BuildRemotePage();
    pages[spReport] = BuildReportPage();
    languages_ = new TLanguageCfg(this);
    languages_->setObjectName(QStringLiteral("tsLanguages"));
    languages_->Fill();
    pages[spLanguage] = languages_;
    connect(languages_, &TLanguageCfg::LanguageSet, this, &TSentrelOptionsForm::TranslatePages);
    pages[spService] = BuildServicePage();
    pages[spOther] = BuildOtherPage();
    for (size_t i = 0; i < pages.size(); ++i)
        frame_->AddPage(pages[i], QString::fromLatin1(PageInfos[i].Title));

    connect(frame_->Ok(), &QPushButton::clicked, this, [this] {
        if (!host_ || host_->CheckCanClose(this))
            accept();
    });
    connect(frame_->Cancel(), &QPushButton::clicked, this, &QDialog::reject);
    connect(frame_->Help(), &QPushButton::clicked, this, [this] { ShowHelpTopic(SentrelCfgHelpTopic(CurrentPage())); });
    SetHelpTopic(*this, [this] { return SentrelCfgHelpTopic(CurrentPage()); });
    TranslatePages();
    resize(620, 440);
    ShowPage(options.CfgPage);
}

TSentrelOptionsForm::~TSentrelOptionsForm() = default;

void TSentrelOptionsForm::TranslatePages()
{
    Checkpoint("SOU.TSOD.TranslatePages");
    for (int i = 0; i < SentrelCfgPageCount; ++i)
        if (const QString text = GetItem(QString::fromLatin1(PageInfos.at(size_t(i)).MessageKey)); !text.isEmpty())
            frame_->SetTitle(i, text);
}

void TSentrelOptionsForm::ShowPage(int page) { frame_->ShowPage(page); }

int TSentrelOptionsForm::CurrentPage() const { return frame_->CurrentPage(); }

QWidget* TSentrelOptionsForm::BuildGeneralPage()
{
    auto* page = Named(new QWidget, "tsGeneral");
    auto* form = new QFormLayout(page);
    refresh_ = Named(new QDoubleSpinBox(page), "edRefreshRate");
    refresh_->setDecimals(1);
    refresh_->setRange(0.1, 86400);
    refresh_->setSingleStep(0.1);
    refresh_->setValue(options_.RefreshRate / 1000.0);
    connections_ = Named(new QSpinBox(page), "edConnections");
    connections_->setRange(1, 65535);
    connections_->setValue(options_.ConnectionsToRemember);
    files_ = Named(new QSpinBox(page), "edFiles");
    files_->setRange(1, 65535);
    files_->setValue(options_.FilesToRemember);
    withFilesOnly_ = Named(new QCheckBox(QStringLiteral("Remember only connections with opened files"), page),
                           "cbRememberWithFilesOnly");
    withFilesOnly_->setChecked(options_.RememberWithFilesOnly);
    form->addRow(BuddyLabel("lbRefreshRate", QStringLiteral("Refresh rate (in &seconds)"), refresh_, page), refresh_);
    form->addRow(BuddyLabel("lbConnections", QStringLiteral("Number of &connections to remember"), connections_, page),
                 connections_);
    form->addRow(
        BuddyLabel("lbFiles", QStringLiteral("Number of &files in each connection to remember"), files_, page), files_);
    form->addRow(withFilesOnly_);
    return page;
}

QWidget* TSentrelOptionsForm::BuildNotificationPage()
{
    auto* page = Named(new QWidget, "tsNotification");
    auto* nl = new QVBoxLayout(page);
    auto* notifyAt = Named(new QGroupBox(QStringLiteral("Notify at"), page), "gbNotifyAt");
    auto* al = new QVBoxLayout(notifyAt);
    onConnection_ = AddCheckBox(notifyAt, al, "cbConnection", "&Connection", options_.SoundOnConnection);
    onFirstShare_ = AddCheckBox(notifyAt, al, "cbFirstShare", "First s&hare opened", options_.SoundOnFirstShareOpened);
    onAnyShare_ = AddCheckBox(notifyAt, al, "cbAnyShare", "&Any share opened", options_.SoundOnAnyShareOpened);
    onFirstFile_ = AddCheckBox(notifyAt, al, "cbFirstFile", "First &file opened", options_.SoundOnFirstFileOpened);
    onAnyFile_ = AddCheckBox(notifyAt, al, "cbAnyFile", "A&ny file opened", options_.SoundOnAnyFileOpened);
    onlyKickList_ = AddCheckBox(notifyAt, al, "cbOnlyKickList", "Only according to kicklist", options_.AccordingToKicklick);
    auto* configure = Named(new QLabel(QStringLiteral("<a href=\"#\">Configure kicklist</a>"), notifyAt),
                            "lbConfigureKickList");
    connect(configure, &QLabel::linkActivated, this, [this] { ShowPage(spKickList); });
    al->addWidget(configure);
    nl->addWidget(notifyAt);

    auto* action = Named(new QGroupBox(QStringLiteral("Action"), page), "gbAction");
    auto* acl = new QVBoxLayout(action);
    playSound_ = AddCheckBox(action, acl, "cbPlaySound", "Play &sound file", options_.PlaySound);
    soundFile_ = Named(new QLineEdit(options_.SoundFileName), "edSoundFile");
    QToolButton* browse = nullptr;
    soundRow_ = EditWithBrowseButton(soundFile_, &browse, action);
    auto* play = Named(new QToolButton(soundRow_), "btPlaySound");
    play->setText(QStringLiteral("Play"));
    play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    soundRow_->layout()->addWidget(play);
    acl->addWidget(soundRow_);
    soundRow_->setEnabled(options_.PlaySound);
    connect(playSound_, &QCheckBox::toggled, soundRow_, &QWidget::setEnabled);
    connect(browse, &QToolButton::clicked, this, &TSentrelOptionsForm::BrowseSoundFile);
    connect(play, &QToolButton::clicked, this, &TSentrelOptionsForm::PlaySoundFile);
    balloon_ = AddCheckBox(action, acl, "cbBalloon", "&Tray balloon hint", options_.Balloon);
    popup_ = AddCheckBox(action, acl, "cbPopup", "&Popup", options_.Popup);
    nl->addWidget(action);
    nl->addStretch(1);
    return page;
}

void TSentrelOptionsForm::BrowseSoundFile()
{
    Checkpoint("SOU.TSOD.btBrowseSoundClick");
    const QString current = soundFile_->text().trimmed();
    const QString start = current.isEmpty() ? AbsoluteFolder(QStringLiteral("Sounds")) : AbsoluteFileName(current);
    const QString file = QFileDialog::getOpenFileName(this, QString(), start,
                                                      QStringLiteral("Sound files (*.wav);;All files (*)"));
    if (!file.isEmpty())
        soundFile_->setText(RelativeFileName(file));
}

void TSentrelOptionsForm::PlaySoundFile()
{
    Checkpoint("SOU.TSOD.btPlayClick");
    player_->Play(AbsoluteFileName(soundFile_->text().trimmed()));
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
    o.SoundFileName = soundFile_->text().trimmed();
    o.Balloon = balloon_->isChecked();
    o.Popup = popup_->isChecked();
    o.IsWhiteList = white_->isChecked();
    o.KickStatus = kickEverybody_->isChecked() ? TKickStatus::Everybody
                   : kickList_->isChecked()    ? TKickStatus::KickList
                                               : TKickStatus::Nobody;
    o.Kicks = kickCopies_;
    o.KickAllWhileExecutedApp = kickWhileApp_->isChecked();
    o.AppList.clear();
    for (int i = 0; i < apps_->count(); ++i)
        o.AppList << apps_->item(i)->text();
    o.Remote = remote_->isChecked();
    o.RemoteComputer = remoteComputer_->text().trimmed();
    o.OpenReportsInWord = reportInWord_->isChecked();
    o.HotKey = edHotKey_->keySequence().toString(QKeySequence::PortableText);
    o.CfgPage = CurrentPage();
    return o;
}

void TSentrelOptionsForm::accept()
{
    Checkpoint("SOU.TSOD.btOKClick");
    TConfig& c = Config();
    c.LaunchOnStartup = cbLaunchOnStartup_->isChecked();
    c.AllowOnlyOneCopy = cbAllowOnlyOneCopy_->isChecked();
    c.LaunchAsMinimized = cbLaunchAsMinimized_->isChecked();
    c.ShowTrayIcon = cbShowTrayIcon_->isChecked();
    c.MinimizeInTray = cbMinimizeInTray_->isChecked();
    c.MinimizeByESC = cbMinimizeByESC_->isChecked();
    c.MinimizeOnClose = cbMinimizeOnClose_->isChecked();
    c.CheckNewVersion = cbCheckNewVersion_->isChecked();
    SaveConfig();
    SetLaunchOnStartup(c.LaunchOnStartup); // a failure leaves the setting as chosen
    language_ = c.Language;
    QDialog::accept();
}

void TSentrelOptionsForm::done(int result)
{
    if (Config().Language != language_)
        SaveConfig();
    QDialog::done(result);
}

void RegisterSentrelOptionsLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::WatcherOptions, OptionsFormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TSentrelOptionsForm>(TSentrelOptions{})); },
                       false});
}

} // namespace corvix
