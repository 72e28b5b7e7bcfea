#include "shell/window/scanform.h"

#include "core/ui/helptopic.h"
#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "discovery/portimage.h"
#include "discovery/portscanner.h"
#include "map/map.h"
#include "map/maps.h"
#include "notify/commandline.h"
#include "notify/programstart.h"
#include "shell/window/porteditor.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvix {

namespace {

const QString ScanFormName = QStringLiteral("ScanForm");

// The program and parameters of a result's command: a leading quoted part is
// the program, otherwise the text up to the first blank.
void SplitCommand(const QString& command, QString& program, QString& parameters)
{
    const QString text = command.trimmed();
    if (text.startsWith(QLatin1Char('"'))) {
        const qsizetype end = text.indexOf(QLatin1Char('"'), 1);
        if (end > 0) {
            program = text.mid(1, end - 1);
            parameters = text.mid(end + 1).trimmed();
            return;
        }
    }
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    program = blank < 0 ? text : text.left(blank);
    parameters = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
}

} // namespace

TScanForm::TScanForm(QWidget* parent) : QDialog(parent), scanner_(std::make_unique<TPortScanner>())
{
    Checkpoint("SF.TSF.FormCreate");
    setObjectName(ScanFormName);
    setWindowTitle(GetItem(QStringLiteral("Scan")));
    resize(560, 400);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcPages"));

    auto* scanPage = new QWidget(pages_);
    scanPage->setObjectName(QStringLiteral("tsScan"));
    lvResults_ = new QTreeWidget(scanPage);
    lvResults_->setObjectName(QStringLiteral("lvResults"));
    lvResults_->setRootIsDecorated(false);
    lvResults_->setHeaderLabels({GetItem(QStringLiteral("Service")), GetItem(QStringLiteral("Computer")),
                                 GetItem(QStringLiteral("CommandForOpen"))});
    lbStatus_ = new QLabel(scanPage);
    lbStatus_->setObjectName(QStringLiteral("lbStatus"));
    lbCounts_ = new QLabel(scanPage);
    lbCounts_->setObjectName(QStringLiteral("lbCounts"));
    pbProgress_ = new QProgressBar(scanPage);
    pbProgress_->setObjectName(QStringLiteral("pbProgress"));
    btStop_ = new QPushButton(QStringLiteral("&Stop"), scanPage);
    btStop_->setObjectName(QStringLiteral("btStop"));
    btRescan_ = new QPushButton(QStringLiteral("&Rescan"), scanPage);
    btRescan_->setObjectName(QStringLiteral("btRescan"));
    auto* scanLayout = new QVBoxLayout(scanPage);
    scanLayout->addWidget(lvResults_);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(lbStatus_, 1);
    statusRow->addWidget(lbCounts_);
    scanLayout->addLayout(statusRow);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(pbProgress_, 1);
    progressRow->addWidget(btStop_);
    progressRow->addWidget(btRescan_);
    scanLayout->addLayout(progressRow);
    pages_->addTab(scanPage, QStringLiteral("&Scan"));

    auto* optionsPage = new QWidget(pages_);
    optionsPage->setObjectName(QStringLiteral("tsOptions"));
    edPortsList_ = new QListWidget(optionsPage);
    edPortsList_->setObjectName(QStringLiteral("edPortsList"));
    auto* computers = new QGroupBox(optionsPage);
    computers->setObjectName(QStringLiteral("gbComputers"));
    rbActive_ = new QRadioButton(QStringLiteral("Only active computers"), computers);
    rbActive_->setObjectName(QStringLiteral("rbActive"));
    rbAll_ = new QRadioButton(QStringLiteral("All computers"), computers);
    rbAll_->setObjectName(QStringLiteral("rbAll"));
    auto* computersLayout = new QVBoxLayout(computers);
    computersLayout->addWidget(rbActive_);
    computersLayout->addWidget(rbAll_);
    portEditor_ = new TPortEditor(*edPortsList_, ports_.Ports, optionsPage);
    auto* optionsLayout = new QVBoxLayout(optionsPage);
    auto* portsRow = new QHBoxLayout;
    portsRow->addWidget(edPortsList_, 1);
    portsRow->addWidget(portEditor_, 1);
    optionsLayout->addLayout(portsRow);
    optionsLayout->addWidget(computers);
    pages_->addTab(optionsPage, QStringLiteral("&Options"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* btOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btOk->setObjectName(QStringLiteral("btOk"));
    QPushButton* btCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    QPushButton* btHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    // The options page has a topic of its own.
    const auto topic = [this, optionsPage] {
        return pages_->currentWidget() == optionsPage ? QStringLiteral("ScanOptions") : QStringLiteral("Scan");
    };
    connect(btHelp, &QPushButton::clicked, this, [topic] { ShowHelpTopic(topic()); });
    SetHelpTopic(*this, topic);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);

    connect(btStop_, &QPushButton::clicked, this, &TScanForm::OnStop);
    connect(btRescan_, &QPushButton::clicked, this, &TScanForm::Scan);
    connect(btOk, &QPushButton::clicked, this, &TScanForm::Accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            OnStop(); // the options change what a scan probes
            setWindowTitle(GetItem(QStringLiteral("ScanOptions")));
        } else {
            setWindowTitle(GetItem(QStringLiteral("Scan")));
        }
    });
    connect(lvResults_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { RunCommand(item); });
    connect(scanner_.get(), &TPortScanner::ProbeFinished, this, &TScanForm::OnProbe);
    connect(edPortsList_, &QListWidget::itemChanged, this, [this] { ApplyPortChecks(); });

    ports_ = LoadScanConfig();
    FillPorts();
    btStop_->hide();
    Process(this);
}

TScanForm::~TScanForm() = default;

void TScanForm::FillPorts()
{
    const QSignalBlocker block(edPortsList_);
    edPortsList_->clear();
    for (const TPortInfo& port : ports_.Ports) {
        auto* item = new QListWidgetItem(port.Name, edPortsList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(port.Scan ? Qt::Checked : Qt::Unchecked);
    }
    if (edPortsList_->count() > 0)
        edPortsList_->setCurrentRow(0);
    (ports_.ScanAll ? rbAll_ : rbActive_)->setChecked(true);
    if (portEditor_)
        portEditor_->SelectPort();
}

void TScanForm::ApplyPortChecks()
{
    for (int i = 0; i < edPortsList_->count() && i < static_cast<int>(ports_.Ports.size()); ++i)
        ports_.Ports[static_cast<std::size_t>(i)].Scan = edPortsList_->item(i)->checkState() == Qt::Checked;
}

void TScanForm::Open(bool scanNow)
{
    pages_->setCurrentIndex(scanNow ? 0 : 1);
    show();
    raise();
    activateWindow();
    if (scanNow)
        Scan();
}

bool TScanForm::IsScanning() const
{
    return scanner_->IsRunning();
}

void TScanForm::Scan()
{
    Checkpoint("SF.TSF.Scan");
    scanner_->Stop();
    pages_->setCurrentIndex(0);
    ApplyPortChecks();
    ports_.ScanAll = rbAll_->isChecked();
    lvResults_->clear();
    done_ = 0;
    found_ = 0;
    exhaustionReported_ = false;
    const TMap* map = CurrentMap();
    probes_ = map ? BuildScanProbes(map->Devices, ports_.Ports, ports_.ScanAll) : std::vector<TScanProbe>{};
    QFont font = lbStatus_->font();
    if (probes_.empty()) {
        pbProgress_->setValue(0);
        font.setBold(true);
        lbStatus_->setFont(font);
        lbStatus_->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
        lbStatus_->setText(GetItem(QStringLiteral("NoScanning")));
        UpdateCounts();
        return;
    }
    font.setBold(false);
    lbStatus_->setFont(font);
    lbStatus_->setStyleSheet({});
    lbStatus_->setText(GetItem(QStringLiteral("Scanning")));
    FillImages();
    pbProgress_->setRange(0, static_cast<int>(probes_.size()));
    pbProgress_->setValue(0);
    UpdateCounts();
    btStop_->show();
    btRescan_->hide();
    scanner_->Start(ScanTargets(probes_, ports_.Ports),
                    {.MaxInFlight = ports_.MaxConnections, .ConnectTimeoutMs = ports_.ConnectTimeoutMs});
}

void TScanForm::OnProbe(quint64, int index, TProbeOutcome outcome)
{
    if (index < 0 || index >= static_cast<int>(probes_.size()))
        return;
    const TScanProbe& probe = probes_[static_cast<std::size_t>(index)];
    const TPortInfo& port = ports_.Ports[static_cast<std::size_t>(probe.PortIndex)];
    if (outcome == TProbeOutcome::Open) {
        const TScanResult result = ScanResultFor(probe, port);
        auto* item = new QTreeWidgetItem(lvResults_, {result.Service, result.Computer, result.Command});
        item->setData(0, Qt::UserRole, index);
        if (probe.PortIndex >= 0 && probe.PortIndex < int(images_.size()))
            item->setIcon(0, images_[std::size_t(probe.PortIndex)]);
        ++found_;
    } else if (outcome == TProbeOutcome::NoDescriptors && !exhaustionReported_) {
        // Not a finding about the device: the program ran out of sockets.
        exhaustionReported_ = true;
        AddError(QStringLiteral("Network scan: %1 (%2, port %3)")
                     .arg(ProbeOutcomeText(outcome), probe.Address, QString::number(port.Port)));
    }
    IncProgressBar();
}

// The pictures of the ports taking part, read once per scan.
void TScanForm::FillImages()
{
    images_.assign(ports_.Ports.size(), QIcon());
    for (std::size_t i = 0; i < ports_.Ports.size(); ++i) {
        TPortInfo& port = ports_.Ports[i];
        const QImage image = port.Scan ? LoadPortImage(port.Image) : QImage();
        port.ImageIndex = image.isNull() ? -1 : int(i);
        if (!image.isNull())
            images_[i] = QIcon(QPixmap::fromImage(image));
    }
}

void TScanForm::IncProgressBar()
{
    ++done_;
    pbProgress_->setValue(done_);
    UpdateCounts();
    if (done_ >= static_cast<int>(probes_.size()))
        OnStop();
}

void TScanForm::UpdateCounts()
{
    lbCounts_->setText(QStringLiteral("%1 / %2 (%3)")
                           .arg(QString::number(done_), QString::number(probes_.size()), QString::number(found_)));
}

void TScanForm::OnStop()
{
    Checkpoint("SF.TSF.OnStop");
    const bool wasRunning = !btStop_->isHidden() || scanner_->IsRunning();
    scanner_->Stop();
    if (!wasRunning)
        return;
    QFont font = lbStatus_->font();
    font.setBold(true);
    lbStatus_->setFont(font);
    lbStatus_->setStyleSheet({});
    lbStatus_->setText(GetItem(QStringLiteral("ScanninComplete")));
    pbProgress_->setValue(0);
    btStop_->hide();
    btRescan_->show();
}

void TScanForm::RunCommand(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(probes_.size()))
        return;
    const TScanProbe& probe = probes_[static_cast<std::size_t>(index)];
    const TPortInfo& port = ports_.Ports[static_cast<std::size_t>(probe.PortIndex)];
    if (port.Command.trimmed().isEmpty())
        return;
    // The template is split first and the device's values fill whole
    // arguments afterwards: an address never reaches a shell.
    QString program, parameters;
    SplitCommand(port.Command, program, parameters);
    const QHash<QString, QString> values{{QStringLiteral("IP"), probe.IpText},
                                         {QStringLiteral("Address"), probe.Address},
                                         {QStringLiteral("Port"), QString::number(port.Port)}};
    ExecuteProgram(BuildCommandLine(program, parameters, values));
}

void TScanForm::Accept()
{
    Checkpoint("SF.TSF.OK");
    OnStop();
    ApplyPortChecks();
    ports_.ScanAll = rbAll_->isChecked();
    SaveScanConfig(ports_);
    accept();
}

void TScanForm::closeEvent(QCloseEvent* event)
{
    OnStop();
    QDialog::closeEvent(event);
}

TScanForm* ShowScanForm(QWidget* mainWindow, bool scanNow)
{
    auto* form = mainWindow->findChild<TScanForm*>(ScanFormName, Qt::FindDirectChildrenOnly);
    if (!form) {
        form = new TScanForm(mainWindow);
        form->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(form, &QDialog::finished, form, [form] { form->OnStop(); });
    }
    form->Open(scanNow);
    return form;
}

void AddScanActions(QWidget& mainWindow, QMenu& menu, std::function<bool()> ready)
{
    auto* actScan = new QAction(QStringLiteral("&Scan..."), &mainWindow);
    actScan->setObjectName(QStringLiteral("actScan"));
    auto* actScanOptions = new QAction(QStringLiteral("Scan &Options..."), &mainWindow);
    actScanOptions->setObjectName(QStringLiteral("actScanOptions"));
    QObject::connect(actScan, &QAction::triggered, &mainWindow, [&mainWindow, ready] {
        Checkpoint("SF.TSF.actScanExecute");
        if (ready())
            ShowScanForm(&mainWindow, true);
    });
    QObject::connect(actScanOptions, &QAction::triggered, &mainWindow, [&mainWindow, ready] {
        Checkpoint("SF.TSF.actScanOptionsExecute");
        if (ready())
            ShowScanForm(&mainWindow, false);
    });
    menu.addAction(actScan);
    menu.addAction(actScanOptions);
}

void RegisterScanLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::Scan, ScanFormName,
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TScanForm>()); }, false});
}

} // namespace corvix
