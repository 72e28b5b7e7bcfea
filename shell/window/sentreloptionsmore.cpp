// The Remote, Report, Service and Other pages of "Sentrel Options".
#include "shell/window/sentreloptionsform.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filenames.h"
#include "core/ui/dialogparts.h"
#include "core/userinterface.h"
#include "shell/window/options/optionshost.h"
#include "shell/window/options/serviceactions.h"
#include "watcher/sentrel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace corvix {

namespace {

QLabel* Note(QWidget* parent, const char* name, const QString& text)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

QWidget* TSentrelOptionsForm::BuildRemotePage()
{
    auto* page = Named(new QWidget, "tsRemote");
    auto* layout = new QVBoxLayout(page);
    remote_ = Named(new QCheckBox(QStringLiteral("&View connections of another computer"), page), "cbRemote");
    remote_->setChecked(options_.Remote);
    remoteComputer_ = Named(new QLineEdit(options_.RemoteComputer, page), "edRemoteComputer");
    browse_ = Named(new QPushButton(QStringLiteral("&Browse"), page), "btBrowse");
    auto* row = new QHBoxLayout;
    row->addWidget(BuddyLabel("lbRemoteComputer", QStringLiteral("&Computer"), remoteComputer_, page));
    row->addWidget(remoteComputer_, 1);
    row->addWidget(browse_);
    layout->addWidget(remote_);
    layout->addLayout(row);
    layout->addWidget(Note(page, "lbRemoteNote",
                           QStringLiteral("The watcher reads the status of the Samba server on this computer. "
                                          "Samba offers no way to list the sessions and open files of another "
                                          "server, so the connections of another computer cannot be shown; "
                                          "run Corvalis on that computer instead.")));
    layout->addStretch(1);
    connect(remote_, &QCheckBox::toggled, this, &TSentrelOptionsForm::UpdateRemoteEnabled);
    connect(browse_, &QPushButton::clicked, this, [this] {
        Checkpoint("SOU.TSOD.btBrowseClick");
        ShowMessage(MessageKind::Information, RemoteWatchUnavailable(remoteComputer_->text().trimmed()));
    });
    UpdateRemoteEnabled();
    return page;
}

void TSentrelOptionsForm::UpdateRemoteEnabled()
{
    const bool on = remote_->isChecked();
    EnableWithLabel(remoteComputer_, on);
    browse_->setEnabled(on);
}

QWidget* TSentrelOptionsForm::BuildReportPage()
{
    auto* page = Named(new QWidget, "tsReport");
    auto* layout = new QVBoxLayout(page);
    auto* edit = Named(new QPushButton(QStringLiteral("&Edit report template-file"), page), "btEditTemplate");
    connect(edit, &QPushButton::clicked, this, [this] {
        Checkpoint("SOU.TSOD.btEditTemplateClick");
        if (OpenTextFile)
            OpenTextFile(AbsoluteFileName(QStringLiteral("Templates\\Sentrel.htm")));
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addStretch(1);
    auto* openIn = Named(new QGroupBox(QStringLiteral("Open reports in"), page), "gbOpenReportsIn");
    auto* gl = new QVBoxLayout(openIn);
    reportInWord_ = Named(new QRadioButton(QStringLiteral("&Word processor"), openIn), "rbWord");
    reportInBrowser_ = Named(new QRadioButton(QStringLiteral("&Internet browser"), openIn), "rbBrowser");
    gl->addWidget(reportInWord_);
    gl->addWidget(reportInBrowser_);
    (options_.OpenReportsInWord ? reportInWord_ : reportInBrowser_)->setChecked(true);
    layout->addLayout(row);
    layout->addWidget(openIn);
    layout->addStretch(1);
    return page;
}

QWidget* TSentrelOptionsForm::BuildServicePage()
{
    auto* page = Named(new QWidget, "tsService");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Note(page, "lbServiceInfo",
                           QStringLiteral("As a service, Corvix checks the devices of its maps without a window, "
                                          "also while nobody is logged on. The service is a systemd unit.")));
    const std::array<std::pair<const char*, const char*>, 3> buttons{{
        {"btInstallService", "Install as service"},
        {"btUninstallService", "Uninstall from services"},
        {"btViewServices", "View services"},
    }};
    auto* column = new QVBoxLayout;
    for (const auto& [name, text] : buttons) {
        auto* b = Named(new QPushButton(QString::fromLatin1(text), page), name);
        b->setMinimumWidth(200);
        b->setEnabled(host_ != nullptr);
        column->addWidget(b);
        serviceButtons_.push_back(b);
    }
    auto* row = new QHBoxLayout;
    row->addLayout(column);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(Note(page, "lbServiceRights",
                           QStringLiteral("The watcher reads Samba's status as root or through the watcher helper "
                                          "(Corvix /install-watcher-helper); without either it shows the permission "
                                          "error once.")));
    layout->addStretch(1);
    connect(serviceButtons_[0], &QPushButton::clicked, this, [this] { InstallService(true); });
    connect(serviceButtons_[1], &QPushButton::clicked, this, [this] { InstallService(false); });
    connect(serviceButtons_[2], &QPushButton::clicked, this, &TSentrelOptionsForm::ViewServices);
    return page;
}

void TSentrelOptionsForm::InstallService(bool install)
{
    Checkpoint(install ? "SOU.TSOD.btInstallClick" : "SOU.TSOD.btUninstallClick");
    RunServiceInstall(host_, install, cbLaunchOnStartup_, cbLaunchAsMinimized_, cbShowTrayIcon_);
}

void TSentrelOptionsForm::ViewServices()
{
    Checkpoint("SOU.TSOD.btViewServicesClick");
    ShowServiceStatus(host_);
}

QWidget* TSentrelOptionsForm::BuildOtherPage()
{
    auto* page = Named(new QWidget, "tsOther");
    const TConfig& c = Config();
    auto* layout = new QVBoxLayout(page);
    auto* start = Named(new QGroupBox(QStringLiteral("Start"), page), "gbStart");
    auto* sl = new QVBoxLayout(start);
    cbLaunchOnStartup_ = AddCheckBox(start, sl, "cbLaunchOnStartup", "&Launch at logon", c.LaunchOnStartup);
    cbAllowOnlyOneCopy_ = AddCheckBox(start, sl, "cbAllowOnlyOneCopy", "Allow only &1 copy at a time", c.AllowOnlyOneCopy);
    cbLaunchAsMinimized_ = AddCheckBox(start, sl, "cbLaunchAsMinimized", "Launch &as minimized", c.LaunchAsMinimized);
    cbCheckNewVersion_ = AddCheckBox(start, sl, "cbCheckNewVersion", "Check for new version on startup", c.CheckNewVersion);
    auto* window = Named(new QGroupBox(QStringLiteral("Window"), page), "gbWindow");
    auto* wl = new QVBoxLayout(window);
    cbShowTrayIcon_ = AddCheckBox(window, wl, "cbShowTrayIcon", "&Show icon in system tray", c.ShowTrayIcon);
    cbMinimizeInTray_ = AddCheckBox(window, wl, "cbMinimizeInTray", "Minimize to system &tray", c.MinimizeInTray);
    cbMinimizeByESC_ = AddCheckBox(window, wl, "cbMinimizeByESC", "&Minimize on ESC press", c.MinimizeByESC);
    cbMinimizeOnClose_ = AddCheckBox(window, wl, "cbMinimizeOnClose", "Minimize on &close", c.MinimizeOnClose);
    auto* groups = new QHBoxLayout;
    groups->addWidget(start);
    groups->addWidget(window);

    edHotKey_ = Named(new QKeySequenceEdit(QKeySequence(options_.HotKey, QKeySequence::PortableText), page),
                      "edHotKey");
    edHotKey_->setMaximumWidth(180);
    auto* hotKeyRow = new QHBoxLayout;
    hotKeyRow->addWidget(BuddyLabel("lbHotKey", QStringLiteral("Hot &key"), edHotKey_, page));
    hotKeyRow->addWidget(edHotKey_);
    hotKeyRow->addStretch(1);
    layout->addLayout(groups);
    layout->addLayout(hotKeyRow);
    layout->addWidget(Note(page, "lbHotKeyNote",
                           QStringLiteral("The hot key opens the watcher window from any program.")));
    layout->addStretch(1);
    return page;
}

} // namespace corvix
