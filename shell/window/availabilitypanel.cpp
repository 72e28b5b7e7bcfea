#include "shell/window/availabilitypanel.h"

#include "core/checkpoint.h"
#include "map/device.h"
#include "map/map.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvix {

TAvailabilityPanel::TAvailabilityPanel(QWidget* parent, const TMap* map, QString file)
    : QWidget(parent), file_(std::move(file))
{
    auto* laPeriod = new QLabel(QStringLiteral("A&vailability over:"), this);
    laPeriod->setObjectName(QStringLiteral("laAvailabilityPeriod"));
    cbPeriod_ = new QComboBox(this);
    cbPeriod_->setObjectName(QStringLiteral("cbAvailabilityPeriod"));
    cbPeriod_->addItems({QStringLiteral("Last hour"), QStringLiteral("Last day"), QStringLiteral("Last week"),
                         QStringLiteral("Last month")});
    cbPeriod_->setCurrentIndex(int(THistoryPeriod::Day));
    laPeriod->setBuddy(cbPeriod_);
    lvAvailability_ = new QTreeWidget(this);
    lvAvailability_->setObjectName(QStringLiteral("lvAvailability"));
    lvAvailability_->setRootIsDecorated(false);
    lvAvailability_->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Address"), QStringLiteral("Availability")});
    lvAvailability_->header()->setStretchLastSection(false);
    lvAvailability_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvAvailability_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvAvailability_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    auto* top = new QHBoxLayout;
    top->addWidget(laPeriod);
    top->addWidget(cbPeriod_);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(lvAvailability_, 1);

    if (map) {
        map_ = map->FileName;
        for (const auto& device : map->Devices)
            if (device->IsCheckable())
                rows_.push_back({device->Id,
                                 (device->DisplayName.isEmpty() ? device->Name : device->DisplayName).simplified(),
                                 device->Address});
        Reload();
    }
    connect(cbPeriod_, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
}

void TAvailabilityPanel::SetPeriod(THistoryPeriod period) { cbPeriod_->setCurrentIndex(int(period)); }

void TAvailabilityPanel::Reload()
{
    Checkpoint("MIU.TAP.Reload");
    if (map_.isEmpty())
        return;
    const int generation = ++generation_;
    const qint64 to = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = to - HistoryPeriodMs(THistoryPeriod(std::clamp(cbPeriod_->currentIndex(), 0, 3)));
    QPointer<TAvailabilityPanel> self(this);
    QThreadPool::globalInstance()->start([self, generation, file = file_, map = map_, from, to] {
        std::map<int, double> availability = ReadAvailability(file, map, from, to);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, availability = std::move(availability)] {
                if (self && self->generation_ == generation)
                    self->Show(availability);
            },
            Qt::QueuedConnection);
    });
}

void TAvailabilityPanel::Show(const std::map<int, double>& availability)
{
    lvAvailability_->clear();
    for (const TRow& row : rows_) {
        const auto found = availability.find(row.Id);
        const QString value = found == availability.end()
                                  ? QStringLiteral("-")
                                  : QLocale::system().toString(found->second * 100, 'f', 2) + QStringLiteral(" %");
        auto* item = new QTreeWidgetItem(lvAvailability_, {row.Name, row.Address, value});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    loaded_ = true;
    Q_EMIT Loaded();
}

} // namespace corvix
