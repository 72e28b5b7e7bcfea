#include "shell/window/options/cfgform.h"
#include "shell/window/options/groupcfgform.h"
#include "shell/window/options/pluginchooser.h"
#include "shell/window/options/ftpform.h"

#include "core/checkpoint.h"
#include "core/configpages.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/ui/formtranslator.h"
#include "core/ui/helptopic.h"
#include "core/ui/lngwindows.h"
#include "core/ui/pagedframe.h"
#include "core/userinterface.h"
#include "map/configio.h"
#include "map/device.h"
#include "map/maps.h"
#include "notify/externalcommand.h"
#include "notify/smtpconfig.h"
#include "platform/autostart.h"
#include "shell/window/options/commandspage.h"
#include "shell/window/options/emailpage.h"
#include "shell/window/options/languagecfg.h"
#include "shell/window/options/optionshost.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvix {

TCfgForm::TCfgForm(QWidget* parent, IOptionsHost* host) : QDialog(parent)
{
    Checkpoint("CFU.TCF.FormCreate");
    setObjectName(QStringLiteral("CfgForm"));
    setWindowTitle(QStringLiteral("Options"));

    TPagedFrame frame(*this);
    tvPages_ = frame.Tree();
    header_ = frame.Header();
    pages_ = frame.Pages();
    const std::array<QWidget* (TCfgForm::*)(), CfgPageCount - 1> builders{
        &TCfgForm::BuildAppearancePage, &TCfgForm::BuildMapsPage,    &TCfgForm::BuildDevicesPage,
        &TCfgForm::BuildLinesPage,      &TCfgForm::BuildCommandsPage, &TCfgForm::BuildPingPage,
        &TCfgForm::BuildTraceRoutePage, &TCfgForm::BuildExportPage,  &TCfgForm::BuildEMailPage,
        &TCfgForm::BuildMousePage,      &TCfgForm::BuildServicePage, &TCfgForm::BuildOtherPage,
    };
    for (size_t i = 0; i < builders.size(); ++i)
        frame.AddPage((this->*builders[i])(), QString::fromLatin1(CfgPages().at(i).TreeText));
    languages_ = new TLanguageCfg(this);
    languages_->setObjectName(QStringLiteral("tsLanguages"));
    frame.AddPage(languages_, QString::fromLatin1(CfgPages().at(cpLanguages).TreeText));

    // OK passes the program's lock check first (the password while changes
    // are forbidden); a cancelled prompt keeps the dialog open.
    connect(frame.Ok(), &QPushButton::clicked, this, [this] {
        if (!host_ || host_->CheckCanClose(this))
            accept();
    });
    connect(frame.Cancel(), &QPushButton::clicked, this, &TCfgForm::reject);
    connect(frame.Help(), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(QString::fromLatin1(CfgPages().at(CurrentPage()).HelpTopic)); });
    SetHelpTopic(*this, [this] { return QString::fromLatin1(CfgPages().at(CurrentPage()).HelpTopic); });

    resize(640, 440);
    SetHost(host);
    ShowPage(cpAppearance);
    Process(this);
}

TCfgForm::~TCfgForm() = default;

void TCfgForm::ShowPage(int page)
{
    tvPages_->setCurrentItem(tvPages_->topLevelItem(PageToShow(page)));
}

int TCfgForm::CurrentPage() const { return pages_->currentIndex(); }

void TCfgForm::TranslatePages()
{
    for (int i = 0; i < CfgPageCount; ++i)
        if (const QString text = GetItem(QString::fromLatin1(CfgPages().at(i).MessageKey)); !text.isEmpty())
            tvPages_->topLevelItem(i)->setText(0, text);
    if (const QTreeWidgetItem* item = tvPages_->currentItem())
        header_->setText(item->text(0) + u' ');
}

void TCfgForm::showEvent(QShowEvent* event)
{
    TranslatePages();
    QDialog::showEvent(event);
}

void TCfgForm::SetHost(IOptionsHost* host)
{
    host_ = host;
    for (QPushButton* button : serviceButtons_)
        button->setEnabled(host_ != nullptr);
}

void TCfgForm::LoadFromSettings()
{
    Checkpoint("CFU.TCF.LoadFromSettings");
    loading_ = true;
    const TConfig& c = Config();
    LoadAppearance();
    LoadMaps();

    deviceTypes_ = CopyDeviceTypes(DeviceTypes());
    RefreshDeviceList(0);
    lineTypes_.Clear();
    for (const auto& type : LineTypes()) {
        auto copy = std::make_unique<TLineType>();
        copy->Name = type->Name;
        copy->Id = type->Id;
        lineTypes_.NoteId(type->Id);
        lineTypes_.Add(std::move(copy));
    }
    RefreshLineList(0);
    commands_->Load(ExternalCommands());
    cbMenuForExtCmds_->setChecked(c.MenuForExtCmds);
    email_->Load(EMailCfg(), host_ ? host_->StdRecipients() : QStringList());

    edPingTimeOut_->setValue(c.PingTimeOut);
    edEchoRetries_->setValue(c.EchoRetries);
    edPingPeriod_->setMinimum(MinPingPeriod(c.PingTimeOut));
    edPingPeriod_->setValue(c.PingPeriod);
    (c.EasyPingMode ? rbRawSocket_ : rbEchoService_)->setChecked(true);
    cbEconomyMode_->setChecked(c.EcomonyPingMode);
    edHistoryDays_->setValue(c.HistoryDays);
    edMetricsListen_->setText(c.MetricsListen);

    cbUpdateTrace_->setChecked(c.TraceRoute.UpdateTraceRoute);
    edTracePeriod_->setValue(c.TraceRoute.TraceRouteUpdatePeriod);
    cbLogTrace_->setChecked(c.TraceRoute.LogTraceRoute);
    edTraceLogFile_->setText(c.TraceRoute.TraceRouteLogFile);
    cbResolveNames_->setChecked(c.TraceRoute.ResolveTraceRouteHostNames);
    UpdateTraceEnabled();

    cbExportToBitmap_->setChecked(c.Export.ExportToBitmap);
    edBitmapFileName_->setText(c.Export.BitmapFileName);
    cbUpdateDesktop_->setChecked(c.Export.UpdateDesktop);
    cbExportToGif_->setChecked(c.Export.ExportToGif);
    edGifFileName_->setText(c.Export.GifFileName);
    cbExportBackground_->setChecked(c.Export.ExportBackground);
    UpdateExportEnabled();

    if (c.OnDoubleClickAction >= 0 && c.OnDoubleClickAction < int(rbDoubleClick_.size()))
        rbDoubleClick_[c.OnDoubleClickAction]->setChecked(true);

    edHotKey_->setKeySequence(QKeySequence(c.HotKey, QKeySequence::PortableText));
    cbMinimizeByESC_->setChecked(c.MinimizeByESC);
    cbMinimizeOnClose_->setChecked(c.MinimizeOnClose);
    cbShowTrayIcon_->setChecked(c.ShowTrayIcon);
    cbMinimizeInTray_->setChecked(c.MinimizeInTray);
    cbLaunchOnStartup_->setChecked(c.LaunchOnStartup);
    cbLaunchAsMinimized_->setChecked(c.LaunchAsMinimized);
    cbAllowOnlyOneCopy_->setChecked(c.AllowOnlyOneCopy);
    cbCheckNewVersion_->setChecked(c.CheckNewVersion);

    languages_->Fill();
    ShowPage(PageToShow(c.LastCfgPage));
    loading_ = false;
}

void TCfgForm::StoreToSettings()
{
    Checkpoint("CFU.TCF.StoreToSettings");
    TConfig& c = Config();
    StoreAppearance();
    TMapsPage maps;
    maps.UpdateOnOpen = cbUpdateOnOpen_->isChecked();
    maps.CopyOnSave = cbCopyOnSave_->isChecked();
    maps.SameFolder = cbSameFolder_->isChecked();
    maps.Confirm = cbConfirmUpdate_->isChecked();
    maps.UpdateFolder = FolderText(edUpdateFolder_);
    maps.UploadFolder = FolderText(edUploadFolder_);
    c.MapsServer = MapsPageToSettings(maps);

    ReplaceDeviceTypes(DeviceTypes(), std::move(deviceTypes_));
    deviceTypes_ = TGroups();
    // Devices point at their type: bind them to the new objects (a device
    // whose type was deleted has none).
    for (const auto& map : Maps())
        for (const auto& device : map->Devices)
            device->Refresh();
    LineTypes() = std::move(lineTypes_);
    lineTypes_ = TLineTypes();
    commands_->Store(ExternalCommands());
    c.MenuForExtCmds = cbMenuForExtCmds_->isChecked();
    EMailCfg() = email_->Settings();
    if (host_)
        host_->SetStdRecipients(email_->StdRecipients());

    c.PingPeriod = edPingPeriod_->value();
    c.PingTimeOut = edPingTimeOut_->value();
    c.EchoRetries = edEchoRetries_->value();
    c.EasyPingMode = rbRawSocket_->isChecked();
    c.EcomonyPingMode = cbEconomyMode_->isChecked();
    c.HistoryDays = edHistoryDays_->value();
    c.MetricsListen = edMetricsListen_->text().trimmed();

    c.TraceRoute.UpdateTraceRoute = cbUpdateTrace_->isChecked();
    c.TraceRoute.TraceRouteUpdatePeriod = edTracePeriod_->value();
    c.TraceRoute.LogTraceRoute = cbLogTrace_->isChecked();
    c.TraceRoute.TraceRouteLogFile = edTraceLogFile_->text();
    c.TraceRoute.ResolveTraceRouteHostNames = cbResolveNames_->isChecked();

    c.Export.ExportToBitmap = cbExportToBitmap_->isChecked();
    c.Export.BitmapFileName = edBitmapFileName_->text();
    c.Export.UpdateDesktop = cbUpdateDesktop_->isChecked();
    c.Export.ExportToGif = cbExportToGif_->isChecked();
    c.Export.GifFileName = edGifFileName_->text();
    c.Export.ExportBackground = cbExportBackground_->isChecked();

    std::array<bool, 5> checked{};
    for (size_t i = 0; i < checked.size(); ++i)
        checked[i] = rbDoubleClick_[i]->isChecked();
    c.OnDoubleClickAction = DoubleClickActionFromButtons(checked, c.OnDoubleClickAction);

    c.HotKey = edHotKey_->keySequence().toString(QKeySequence::PortableText);
    c.MinimizeByESC = cbMinimizeByESC_->isChecked();
    c.MinimizeOnClose = cbMinimizeOnClose_->isChecked();
    c.ShowTrayIcon = cbShowTrayIcon_->isChecked();
    c.MinimizeInTray = cbMinimizeInTray_->isChecked();
    c.LaunchOnStartup = cbLaunchOnStartup_->isChecked();
    c.LaunchAsMinimized = cbLaunchAsMinimized_->isChecked();
    c.AllowOnlyOneCopy = cbAllowOnlyOneCopy_->isChecked();
    c.CheckNewVersion = cbCheckNewVersion_->isChecked();

    c.LastCfgPage = CurrentPage();
}

void TCfgForm::accept()
{
    Checkpoint("CFU.TCF.btOKClick");
    const QString listen = edMetricsListen_->text().trimmed();
    if (const QString error = host_ ? host_->MetricsListenError(listen) : QString(); !error.isEmpty()) {
        ShowPage(cpPing);
        edMetricsListen_->setFocus();
        edMetricsListen_->selectAll();
        ShowMessage(MessageKind::Error, FormatMessage(GetItem(QStringLiteral("BadMetricsListen")), {listen, error}));
        return;
    }
    StoreToSettings();
    SaveConfig();
    SetLaunchOnStartup(Config().LaunchOnStartup); // a failure leaves the setting as chosen
    // The mail server settings live in Notification.ini, which the program
    // writes with its rules.
    if (host_)
        host_->SaveNotificationSettings();
    QDialog::accept();
}

bool ChangeData(IOptionsHost& host, QWidget* parent, int page)
{
    Checkpoint("C.CDChangeData");
    TCfgForm form(parent, &host);
    form.LoadFromSettings();
    if (page >= 0)
        form.ShowPage(page);
    return form.exec() == QDialog::Accepted;
}

void RegisterOptionsLngWindow()
{
    RegisterCfgGroupLngWindow();
    RegisterPluginChooserLngWindow();
    RegisterFtpLngWindows();
    RegisterLngWindow({TLngWindowOrder::Options, QStringLiteral("CfgForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TCfgForm>()); }, false});
}

} // namespace corvix
