// The Mouse, Service and Other pages of the options dialog.
#include "shell/window/options/cfgform.h"

#include "core/checkpoint.h"
#include "core/userinterface.h"
#include "shell/window/options/optionshost.h"
#include "shell/window/options/serviceactions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

QCheckBox* CheckBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

QWidget* TCfgForm::BuildMousePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMouse"));
    auto* group = new QGroupBox(QStringLiteral("Double click on a device"), page);
    group->setObjectName(QStringLiteral("gbDoubleClick"));
    auto* groupLayout = new QVBoxLayout(group);
    const std::array<std::pair<const char*, const char*>, 5> buttons{{
        {"rbRunFirstCommand", "&Run the first external command"},
        {"rbProperties", "Open the object's &properties"},
        {"rbFileExplorer", "Open in the &file manager"},
        {"rbTwoPanel", "Open in the &two-panel file manager"},
        {"rbConsole", "Open in the &console file manager"},
    }};
    for (size_t i = 0; i < buttons.size(); ++i) {
        rbDoubleClick_[i] = new QRadioButton(QString::fromLatin1(buttons[i].second), group);
        rbDoubleClick_[i]->setObjectName(QString::fromLatin1(buttons[i].first));
        groupLayout->addWidget(rbDoubleClick_[i]);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TCfgForm::BuildServicePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsService"));
    auto* install = new QPushButton(QStringLiteral("Install as service"), page);
    install->setObjectName(QStringLiteral("btInstallService"));
    auto* uninstall = new QPushButton(QStringLiteral("Uninstall from services"), page);
    uninstall->setObjectName(QStringLiteral("btUninstallService"));
    auto* view = new QPushButton(QStringLiteral("View services"), page);
    view->setObjectName(QStringLiteral("btViewServices"));
    auto* note = new QLabel(QStringLiteral("As a service, Corvix checks the devices of its maps without a window, "
                                           "also while nobody is logged on. The service is a systemd unit."),
                            page);
    note->setObjectName(QStringLiteral("lbServiceInfo"));
    note->setWordWrap(true);

    auto* column = new QVBoxLayout;
    for (QPushButton* b : {install, uninstall, view}) {
        b->setMinimumWidth(200);
        column->addWidget(b);
    }
    auto* row = new QHBoxLayout;
    row->addLayout(column);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    layout->addSpacing(8);
    layout->addLayout(row);
    layout->addStretch(1);

    serviceButtons_ = {install, uninstall, view};
    connect(install, &QPushButton::clicked, this, [this] { InstallService(true); });
    connect(uninstall, &QPushButton::clicked, this, [this] { InstallService(false); });
    connect(view, &QPushButton::clicked, this, &TCfgForm::ViewServices);
    return page;
}

void TCfgForm::InstallService(bool install)
{
    Checkpoint(install ? "CFU.TCF.btInstallClick" : "CFU.TCF.btUninstallClick");
    RunServiceInstall(host_, install, cbLaunchOnStartup_, cbLaunchAsMinimized_, cbShowTrayIcon_);
}

void TCfgForm::ViewServices()
{
    Checkpoint("CFU.TCF.btViewServicesClick");
    ShowServiceStatus(host_);
}

QWidget* TCfgForm::BuildOtherPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsOther"));
    edHotKey_ = new QKeySequenceEdit(page);
    edHotKey_->setObjectName(QStringLiteral("edHotKey"));
    edHotKey_->setMaximumWidth(180);
    auto* hotKeyLabel = new QLabel(QStringLiteral("&Hot key:"), page);
    hotKeyLabel->setObjectName(QStringLiteral("lbHotKey"));
    hotKeyLabel->setBuddy(edHotKey_);
    auto* hotKeyRow = new QHBoxLayout;
    hotKeyRow->addWidget(hotKeyLabel);
    hotKeyRow->addWidget(edHotKey_);
    hotKeyRow->addStretch(1);

    auto* window = new QGroupBox(QStringLiteral("Window"), page);
    window->setObjectName(QStringLiteral("gbWindow"));
    cbMinimizeByESC_ = CheckBox(QStringLiteral("cbMinimizeByESC"), QStringLiteral("&Minimize by Esc"), window);
    cbMinimizeOnClose_ = CheckBox(QStringLiteral("cbMinimizeOnClose"), QStringLiteral("Minimize on &close"), window);
    cbShowTrayIcon_ = CheckBox(QStringLiteral("cbShowTrayIcon"), QStringLiteral("&Show icon in system tray"), window);
    cbMinimizeInTray_ = CheckBox(QStringLiteral("cbMinimizeInTray"), QStringLiteral("Minimize &to system tray"), window);
    auto* windowLayout = new QVBoxLayout(window);
    for (QCheckBox* b : {cbMinimizeByESC_, cbMinimizeOnClose_, cbShowTrayIcon_, cbMinimizeInTray_})
        windowLayout->addWidget(b);

    auto* start = new QGroupBox(QStringLiteral("Start"), page);
    start->setObjectName(QStringLiteral("gbStart"));
    cbLaunchOnStartup_ = CheckBox(QStringLiteral("cbLaunchOnStartup"), QStringLiteral("&Launch at logon"), start);
    cbLaunchAsMinimized_ = CheckBox(QStringLiteral("cbLaunchAsMinimized"), QStringLiteral("Launch &as minimized"), start);
    cbAllowOnlyOneCopy_ = CheckBox(QStringLiteral("cbAllowOnlyOneCopy"), QStringLiteral("Allow &only one copy"), start);
    cbCheckNewVersion_ = CheckBox(QStringLiteral("cbCheckNewVersion"), QStringLiteral("Check for a &new version"), start);
    auto* startLayout = new QVBoxLayout(start);
    for (QCheckBox* b : {cbLaunchOnStartup_, cbLaunchAsMinimized_, cbAllowOnlyOneCopy_, cbCheckNewVersion_})
        startLayout->addWidget(b);

    auto* groups = new QHBoxLayout;
    groups->addWidget(window);
    groups->addWidget(start);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(hotKeyRow);
    layout->addLayout(groups);
    layout->addStretch(1);
    return page;
}

} // namespace corvix
