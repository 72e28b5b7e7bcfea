#include "shell/window/historyform.h"

#include "core/checkpoint.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "map/device.h"
#include "map/map.h"
#include "monitor/historyrecorder.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QThreadPool>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace corvix {
namespace {

QString Duration(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TimeText(qint64 ms)
{
    return QLocale::system().toString(QDateTime::fromMSecsSinceEpoch(ms), QLocale::ShortFormat);
}

} // namespace

THistoryForm::THistoryForm(QWidget* parent, QString file, QString map, int deviceId, const QString& deviceName)
    : QDialog(parent), file_(std::move(file)), map_(std::move(map)), deviceId_(deviceId)
{
    Checkpoint("HU.THF.FormCreate");
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(QStringLiteral("History"));
    setSizeGripEnabled(true);
    setMinimumSize(480, 360);

    auto* laPeriod = new QLabel(QStringLiteral("&Period:"), this);
    laPeriod->setObjectName(QStringLiteral("laPeriod"));
    cbPeriod_ = new QComboBox(this);
    cbPeriod_->setObjectName(QStringLiteral("cbPeriod"));
    cbPeriod_->addItems({QStringLiteral("Last hour"), QStringLiteral("Last day"), QStringLiteral("Last week"),
                         QStringLiteral("Last month")});
    cbPeriod_->setCurrentIndex(int(THistoryPeriod::Day));
    laPeriod->setBuddy(cbPeriod_);
    auto* laAvailability = new QLabel(QStringLiteral("Availability:"), this);
    laAvailability->setObjectName(QStringLiteral("laAvailabilityCaption"));
    lbAvailabilityValue_ = new QLabel(this);
    lbAvailabilityValue_->setObjectName(QStringLiteral("edAvailability"));
    QFont bold = lbAvailabilityValue_->font();
    bold.setBold(true);
    lbAvailabilityValue_->setFont(bold);
    auto* laDevice = new QLabel(deviceName, this); // the device's own name, never translated
    laDevice->setObjectName(QStringLiteral("edDevice"));
    laDevice->setTextFormat(Qt::PlainText);

    // The series' names come from these labels, so that they are translated.
    lbRoundTrip_ = new QLabel(QStringLiteral("Round-trip time, ms"), this);
    lbRoundTrip_->setObjectName(QStringLiteral("lbRoundTrip"));
    lbRoundTrip_->hide();
    lbAvailability_ = new QLabel(QStringLiteral("Availability, %"), this);
    lbAvailability_->setObjectName(QStringLiteral("lbAvailability"));
    lbAvailability_->hide();
    lbNoData_ = new QLabel(QStringLiteral("No verdicts recorded in this period."), this);
    lbNoData_->setObjectName(QStringLiteral("lbNoData"));
    lbNoData_->hide();

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    chart_ = new QChartView(splitter);
    chart_->setObjectName(QStringLiteral("Chart"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(200);
    lvOutages_ = new QTreeWidget(splitter);
    lvOutages_->setObjectName(QStringLiteral("lvOutages"));
    lvOutages_->setRootIsDecorated(false);
    lvOutages_->setHeaderLabels(
        {QStringLiteral("Down since"), QStringLiteral("Up again"), QStringLiteral("Duration"), QStringLiteral("Status")});
    lvOutages_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvOutages_->header()->setStretchLastSection(true);
    splitter->addWidget(chart_);
    splitter->addWidget(lvOutages_);
    splitter->setSizes({3, 1});

    auto* btRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    btRefresh->setObjectName(QStringLiteral("btRefresh"));
    auto* btClose = new QPushButton(QStringLiteral("Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(laDevice);
    top->addStretch(1);
    top->addWidget(laAvailability);
    top->addWidget(lbAvailabilityValue_);
    top->addSpacing(16);
    top->addWidget(laPeriod);
    top->addWidget(cbPeriod_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbNoData_);
    buttons->addStretch(1);
    buttons->addWidget(btRefresh);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(760, 560);

    connect(cbPeriod_, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    connect(btRefresh, &QPushButton::clicked, this, [this] { Reload(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    if (!map_.isEmpty())
        Reload();
}

void THistoryForm::SetPeriod(THistoryPeriod period) { cbPeriod_->setCurrentIndex(int(period)); }

THistoryPeriod THistoryForm::Period() const
{
    return THistoryPeriod(std::clamp(cbPeriod_->currentIndex(), 0, int(THistoryPeriod::Month)));
}

void THistoryForm::Reload()
{
    Checkpoint("HU.THF.Reload");
    const int generation = ++generation_;
    const qint64 to = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = to - HistoryPeriodMs(Period());
    QPointer<THistoryForm> self(this);
    QThreadPool::globalInstance()->start([self, generation, file = file_, map = map_, id = deviceId_, from, to] {
        THistorySeries series = ReadHistory(file, map, id, from, to);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, series = std::move(series), from, to] {
                if (self && self->generation_ == generation)
                    self->Show(series, from, to);
            },
            Qt::QueuedConnection);
    });
}

void THistoryForm::Show(const THistorySeries& series, qint64 fromMs, qint64 toMs)
{
    Checkpoint("HU.THF.Show");
    series_ = series;
    const double availability = series.Availability();
    lbAvailabilityValue_->setText(availability < 0 ? QStringLiteral("-")
                                                   : QLocale::system().toString(availability * 100, 'f', 2) +
                                                         QStringLiteral(" %"));
    lbNoData_->setVisible(series.Verdicts == 0);

    auto* chart = new QChart;
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* rtt = new QLineSeries(chart);
    rtt->setName(lbRoundTrip_->text());
    auto* up = new QLineSeries(chart);
    up->setName(lbAvailability_->text());
    double maxRtt = 1;
    for (const THistoryBucket& bucket : series.Buckets) {
        if (bucket.RoundTripMs >= 0) {
            rtt->append(double(bucket.StartMs), bucket.RoundTripMs);
            maxRtt = std::max(maxRtt, bucket.RoundTripMs);
        }
        if (bucket.Availability >= 0)
            up->append(double(bucket.StartMs), bucket.Availability * 100);
    }
    chart->addSeries(rtt);
    chart->addSeries(up);
    auto* time = new QDateTimeAxis(chart);
    time->setFormat(toMs - fromMs <= 2 * 24 * 3600 * 1000LL ? QStringLiteral("HH:mm") : QStringLiteral("dd.MM"));
    time->setRange(QDateTime::fromMSecsSinceEpoch(fromMs), QDateTime::fromMSecsSinceEpoch(toMs));
    time->setTickCount(7);
    auto* ms = new QValueAxis(chart);
    ms->setRange(0, maxRtt * 1.1);
    ms->setLabelFormat(QStringLiteral("%.0f"));
    auto* percent = new QValueAxis(chart);
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(ms, Qt::AlignLeft);
    chart->addAxis(percent, Qt::AlignRight);
    rtt->attachAxis(time);
    rtt->attachAxis(ms);
    up->attachAxis(time);
    up->attachAxis(percent);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view gives up the chart it showed: freed here.
    const std::unique_ptr<QChart> previous(chart_->chart());
    chart_->setChart(chart);

    lvOutages_->clear();
    for (auto it = series.Outages.rbegin(); it != series.Outages.rend(); ++it) {
        const qint64 end = it->EndMs >= 0 ? it->EndMs : toMs;
        new QTreeWidgetItem(lvOutages_, {TimeText(it->StartMs), it->EndMs >= 0 ? TimeText(it->EndMs) : QString(),
                                         Duration(end - it->StartMs), it->Text});
    }
    loaded_ = true;
    Q_EMIT Loaded();
}

THistoryForm* THistoryForm::ShowHistory(QWidget* parent, const TMap& map, const TDevice& device)
{
    Checkpoint("HU.ShowHistory");
    const QString name = (device.DisplayName.isEmpty() ? device.Name : device.DisplayName).simplified();
    auto* form = new THistoryForm(parent, THistoryRecorder::DefaultFileName(), map.FileName, device.Id,
                                  device.Address.isEmpty() || name.contains(device.Address)
                                      ? name
                                      : name + QStringLiteral(" (") + device.Address + u')');
    form->setAttribute(Qt::WA_DeleteOnClose);
    Process(form);
    form->show();
    return form;
}

void RegisterHistoryLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::History, QStringLiteral("HistoryForm"), [] {
                           return std::unique_ptr<QWidget>(
                               std::make_unique<THistoryForm>(nullptr, QString(), QString(), -1, QString()));
                       }});
}

} // namespace corvix
