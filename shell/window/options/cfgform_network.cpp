// The Ping, TraceRoute, Export and E-Mail pages of the options dialog.
#include "shell/window/options/cfgform.h"

#include "core/configpages.h"
#include "shell/window/options/cfgwidgets.h"
#include "shell/window/options/emailpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvix {

namespace {

QLabel* Label(const QString& name, const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QSpinBox* SecondsBox(const QString& name, int minimum, int maximum, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setMinimumWidth(90);
    return box;
}

QLabel* Note(const QString& name, const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    return note;
}

// Esc in a number box closes the dialog (the box would otherwise keep it).
class TEscCloses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window()))
                dialog->reject();
            return true;
        }
        return false;
    }
};

} // namespace

QWidget* TCfgForm::BuildPingPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsPing"));
    edPingPeriod_ = SecondsBox(QStringLiteral("edPingPeriod"), TConfigLimits::MinPingSeconds,
                               TConfigLimits::MaxPingSeconds, page);
    edPingTimeOut_ = SecondsBox(QStringLiteral("edPingTimeOut"), TConfigLimits::MinPingSeconds,
                                TConfigLimits::MaxPingSeconds, page);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("lbPingPeriod"), QStringLiteral("Ping &period:"), edPingPeriod_, page), 0, 0);
    grid->addWidget(edPingPeriod_, 0, 1);
    grid->addWidget(Label(QStringLiteral("lbPingPeriodSec"), QStringLiteral("sec."), nullptr, page), 0, 2);
    grid->addWidget(Label(QStringLiteral("lbPingTimeOut"), QStringLiteral("Ping &timeout:"), edPingTimeOut_, page), 1, 0);
    grid->addWidget(edPingTimeOut_, 1, 1);
    grid->addWidget(Label(QStringLiteral("lbPingTimeOutSec"), QStringLiteral("sec."), nullptr, page), 1, 2);
    edEchoRetries_ = SecondsBox(QStringLiteral("edEchoRetries"), 0, TConfigLimits::MaxEchoRetries, page);
    grid->addWidget(Label(QStringLiteral("lbEchoRetries"), QStringLiteral("Echo &retries:"), edEchoRetries_, page), 2, 0);
    grid->addWidget(edEchoRetries_, 2, 1);
    grid->addWidget(Note(QStringLiteral("lbEchoRetriesNote"),
                         QStringLiteral("a device is down only when every retry went unanswered"), page),
                    2, 2, 1, 2);
    grid->setColumnStretch(3, 1);

    auto* method = new QGroupBox(QStringLiteral("Echo method"), page);
    method->setObjectName(QStringLiteral("gbEchoMethod"));
    rbEchoService_ = new QRadioButton(QStringLiteral("&Standard echo requests (ICMP datagram socket)"), method);
    rbEchoService_->setObjectName(QStringLiteral("rbEchoService"));
    rbRawSocket_ = new QRadioButton(QStringLiteral("&Raw socket"), method);
    rbRawSocket_->setObjectName(QStringLiteral("rbRawSocket"));
    auto* methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(rbEchoService_);
    methodLayout->addWidget(rbRawSocket_);

    cbEconomyMode_ = new QCheckBox(QStringLiteral("&Economical mode: while minimized, check only devices with "
                                                  "notifications"),
                                   page);
    cbEconomyMode_->setObjectName(QStringLiteral("cbEconomyMode"));

    // What the checks leave behind: the verdict history and the metrics endpoint.
    auto* stored = new QGroupBox(QStringLiteral("History and metrics"), page);
    stored->setObjectName(QStringLiteral("gbHistoryMetrics"));
    edHistoryDays_ = SecondsBox(QStringLiteral("edHistoryDays"), TConfigLimits::MinHistoryDays,
                                TConfigLimits::MaxHistoryDays, stored);
    edMetricsListen_ = new QLineEdit(stored);
    edMetricsListen_->setObjectName(QStringLiteral("edMetricsListen"));
    edMetricsListen_->setPlaceholderText(QStringLiteral("127.0.0.1:9464"));
    auto* dataGrid = new QGridLayout(stored);
    dataGrid->addWidget(Label(QStringLiteral("lbHistoryDays"), QStringLiteral("Keep &history for:"), edHistoryDays_, stored), 0, 0);
    dataGrid->addWidget(edHistoryDays_, 0, 1);
    dataGrid->addWidget(Label(QStringLiteral("lbHistoryDaysUnit"), QStringLiteral("days"), nullptr, stored), 0, 2);
    dataGrid->addWidget(Label(QStringLiteral("lbMetricsListen"), QStringLiteral("&Metrics endpoint:"), edMetricsListen_, stored), 1, 0);
    dataGrid->addWidget(edMetricsListen_, 1, 1, 1, 2);
    dataGrid->addWidget(Note(QStringLiteral("lbMetricsListenNote"),
                             QStringLiteral("port or address:port; empty: off; loopback unless an address is named"),
                             stored),
                        2, 1, 1, 3);
    dataGrid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(method);
    layout->addWidget(cbEconomyMode_);
    layout->addWidget(stored);
    layout->addStretch(1);

    connect(edPingTimeOut_, &QSpinBox::valueChanged, this, &TCfgForm::PingTimeOutChanged);
    auto* esc = new TEscCloses(page);
    edPingPeriod_->installEventFilter(esc);
    edPingTimeOut_->installEventFilter(esc);
    edEchoRetries_->installEventFilter(esc);
    edHistoryDays_->installEventFilter(esc);
    return page;
}

void TCfgForm::PingTimeOutChanged(int value)
{
    const TPingValues values = ApplyPingTimeOut({edPingPeriod_->value(), edPingTimeOut_->value()}, value);
    edPingPeriod_->setMinimum(MinPingPeriod(values.PingTimeOut));
    edPingPeriod_->setValue(values.PingPeriod);
}

QWidget* TCfgForm::BuildTraceRoutePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsTraceRoute"));
    cbUpdateTrace_ = new QCheckBox(QStringLiteral("&Update trace every"), page);
    cbUpdateTrace_->setObjectName(QStringLiteral("cbUpdateTrace"));
    edTracePeriod_ = SecondsBox(QStringLiteral("edTracePeriod"), TConfigLimits::MinTracePeriod,
                                TConfigLimits::MaxTracePeriod, page);
    auto* sec = Label(QStringLiteral("lbTracePeriodSec"), QStringLiteral("sec."), edTracePeriod_, page);
    cbLogTrace_ = new QCheckBox(QStringLiteral("&Log trace to file"), page);
    cbLogTrace_->setObjectName(QStringLiteral("cbLogTrace"));
    edTraceLogFile_ = new QLineEdit(page);
    edTraceLogFile_->setObjectName(QStringLiteral("edTraceLogFile"));
    cbResolveNames_ = new QCheckBox(QStringLiteral("&Resolve host names"), page);
    cbResolveNames_->setObjectName(QStringLiteral("cbResolveNames"));

    auto* grid = new QGridLayout(page);
    grid->addWidget(cbUpdateTrace_, 0, 0);
    grid->addWidget(edTracePeriod_, 0, 1);
    grid->addWidget(sec, 0, 2);
    grid->addWidget(cbLogTrace_, 1, 0);
    grid->addWidget(edTraceLogFile_, 1, 1, 1, 3);
    grid->addWidget(cbResolveNames_, 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);

    connect(cbUpdateTrace_, &QCheckBox::toggled, this, &TCfgForm::UpdateTraceEnabled);
    connect(cbLogTrace_, &QCheckBox::toggled, this, &TCfgForm::UpdateTraceEnabled);
    return page;
}

void TCfgForm::UpdateTraceEnabled()
{
    SetEnabledWithLabel(edTracePeriod_, cbUpdateTrace_->isChecked());
    edTraceLogFile_->setEnabled(cbLogTrace_->isChecked());
}

QWidget* TCfgForm::BuildExportPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsExport"));
    cbExportToBitmap_ = new QCheckBox(QStringLiteral("Export to &bitmap file"), page);
    cbExportToBitmap_->setObjectName(QStringLiteral("cbExportToBitmap"));
    edBitmapFileName_ = new QLineEdit(page);
    edBitmapFileName_->setObjectName(QStringLiteral("edBitmapFileName"));
    cbUpdateDesktop_ = new QCheckBox(QStringLiteral("&Update desktop after saving"), page);
    cbUpdateDesktop_->setObjectName(QStringLiteral("cbUpdateDesktop"));
    cbExportToGif_ = new QCheckBox(QStringLiteral("&Export to gif or png file"), page);
    cbExportToGif_->setObjectName(QStringLiteral("cbExportToGif"));
    edGifFileName_ = new QLineEdit(page);
    edGifFileName_->setObjectName(QStringLiteral("edGifFileName"));
    cbExportBackground_ = new QCheckBox(QStringLiteral("E&xport background image"), page);
    cbExportBackground_->setObjectName(QStringLiteral("cbExportBackground"));

    auto* grid = new QGridLayout;
    grid->addWidget(cbExportToBitmap_, 0, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 20);
    grid->addWidget(Label(QStringLiteral("lbBitmapFileName"), QStringLiteral("File name:"), edBitmapFileName_, page),
                    1, 1);
    grid->addWidget(edBitmapFileName_, 1, 2);
    grid->addWidget(cbUpdateDesktop_, 2, 1, 1, 2);
    grid->setRowMinimumHeight(3, 10);
    grid->addWidget(cbExportToGif_, 4, 0, 1, 3);
    grid->addWidget(Label(QStringLiteral("lbGifFileName"), QStringLiteral("File name:"), edGifFileName_, page), 5, 1);
    grid->addWidget(edGifFileName_, 5, 2);
    grid->addWidget(cbExportBackground_, 6, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addWidget(Note(QStringLiteral("lbExportInfo"),
                           QStringLiteral("Corvix saves the current map as a picture after every check. Use a "
                                          "bitmap file as the desktop wallpaper, or put the gif or png file on "
                                          "a web page to show the state of your network."),
                           page));
    layout->addStretch(1);

    connect(cbExportToBitmap_, &QCheckBox::toggled, this, &TCfgForm::UpdateExportEnabled);
    connect(cbExportToGif_, &QCheckBox::toggled, this, &TCfgForm::UpdateExportEnabled);
    return page;
}

void TCfgForm::UpdateExportEnabled()
{
    const bool bitmap = cbExportToBitmap_->isChecked();
    SetEnabledWithLabel(edBitmapFileName_, bitmap);
    cbUpdateDesktop_->setEnabled(bitmap);
    const bool gif = cbExportToGif_->isChecked();
    SetEnabledWithLabel(edGifFileName_, gif);
    cbExportBackground_->setEnabled(gif);
}

QWidget* TCfgForm::BuildEMailPage()
{
    email_ = new TEMailPage;
    return email_;
}

} // namespace corvix
