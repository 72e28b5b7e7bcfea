#include "shell/window/traceroutecommand.h"

#include "core/checkpoint.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "discovery/devicefind.h"
#include "discovery/tracearrow.h"
#include "discovery/tracelog.h"
#include "map/device.h"
#include "map/map.h"
#include "map/maps.h"
#include "mapview/mapview.h"
#include "monitor/addresscache.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace corvix {

namespace {

const QString TraceHint = QStringLiteral(
    "Traces the selected device to obtain the list of gateways between the local computer and the device");

// The panel's close button hides the trace route like "&Hide".
class TTracePanel : public QDockWidget {
public:
    TTracePanel(QWidget* parent, std::function<void()> onClose) : QDockWidget(parent), onClose_(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QDockWidget::closeEvent(event);
        if (event->isAccepted())
            onClose_();
    }

private:
    std::function<void()> onClose_;
};

} // namespace

TTraceRouteCommand::TTraceRouteCommand(QMainWindow& form, IClock& clock, THooks hooks)
    : QObject(&form), form_(form), hooks_(std::move(hooks))
{
    qRegisterMetaType<corvix::TTraceRouteData>();
    actTraceRoute_ = new QAction(QStringLiteral("&TraceRoute"), &form);
    actTraceRoute_->setObjectName(QStringLiteral("actTraceRoute"));
    actTraceRoute_->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    actTraceRoute_->setStatusTip(TraceHint);
    actTraceRoute_->setEnabled(false);
    connect(actTraceRoute_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actTraceRouteDeviceExecute");
        UpdateState();
        if (!actTraceRoute_->isEnabled())
            return;
        if (TMap* map = CurrentMap())
            for (const auto& d : map->Devices)
                if (d->Selected)
                    return TraceDevice(*d);
    });

    trace_ = new TTraceRoute(this);
    connect(trace_, &TTraceRoute::Line, this, &TTraceRouteCommand::OnTraceRouteStatus);
    connect(trace_, &TTraceRoute::Finished, this, &TTraceRouteCommand::UpdateTraceRouteTimer);
    timer_ = clock.CreateTimer(IClock::TimerKind::SingleShot, [this] { TimerTraceRouteTimer(); });
    BuildPanel(form);

    if (TMapView* view = hooks_.View ? hooks_.View() : nullptr)
        view->Painter().TraceRoutePainter = [self = QPointer<TTraceRouteCommand>(this)](QPainter& p, int dx, int dy) {
            if (self)
                self->DrawTraceRoute(p, dx, dy);
        };
}

TTraceRouteCommand::~TTraceRouteCommand() = default;

void TTraceRouteCommand::BuildPanel(QMainWindow& form)
{
    panel_ = new TTracePanel(&form, [this] { HideTraceRoute(); });
    panel_->setObjectName(QStringLiteral("PanelTraceRoute"));
    panel_->setWindowTitle(QStringLiteral("TraceRoute"));
    panel_->setFeatures(QDockWidget::DockWidgetClosable);
    list_ = new QListWidget(panel_);
    list_->setObjectName(QStringLiteral("edTraceRoute"));
    list_->setFont(QFont(QStringLiteral("Monospace")));
    // Coloured lines on black, as a console shows them; the selected line
    // in the selection colours.
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, Qt::black);
    list_->setPalette(palette);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    panel_->setWidget(list_);
    form.addDockWidget(Qt::BottomDockWidgetArea, panel_);
    panel_->hide();

    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        TMap* map = CurrentMap();
        TDevice* device = LineDevice(list_->row(item));
        if (!map || !device)
            return;
        map->Objects().ClearSelected();
        device->SetSelected(true);
        Repaint();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { SelectOnMap(list_->row(item)); });
    connect(list_, &QWidget::customContextMenuRequested, this, &TTraceRouteCommand::ShowListPopup);

    listPopup_ = new QMenu(list_);
    listPopup_->setObjectName(QStringLiteral("menuTraceRoutePopup"));
    const auto add = [this](const char* name, const QString& text, auto slot) {
        QAction* a = listPopup_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const auto row = [this] { return list_->currentRow(); };
    const auto copy = [](const QString& text) { QApplication::clipboard()->setText(text); };
    add("SelectonMap1", QStringLiteral("&Select on Map"), [this, row] { SelectOnMap(row()); });
    add("CopyIPAddress1", QStringLiteral("Copy IP &Address"),
        [this, row, copy] { if (row() >= 0) copy(lines_[std::size_t(row())].Data.IPText); });
    add("CopyHostName1", QStringLiteral("Copy Host &Name"),
        [this, row, copy] { if (row() >= 0) copy(lines_[std::size_t(row())].Data.HostName); });
    add("CopyLine1", QStringLiteral("Copy &Line"),
        [this, row, copy] { if (row() >= 0) copy(lines_[std::size_t(row())].Data.LineText); });
    add("CopyAll1", QStringLiteral("&Copy All"), [this, copy] {
        QStringList all;
        for (const TLine& line : lines_)
            all << line.Data.LineText;
        copy(all.join(QLatin1Char('\n')));
    });
    listPopup_->addSeparator();
    add("Hide1", QStringLiteral("&Hide"), [this] { HideTraceRoute(); });
}

void TTraceRouteCommand::AddToDevicePopup(QMenu& popup)
{
    auto* item = popup.addAction(QStringLiteral("&TraceRoute"));
    item->setObjectName(QStringLiteral("menuTraceRoute1"));
    item->setStatusTip(QStringLiteral(
        "Traces the selected address to obtain the list of gateways between the local computer and the device"));
    connect(&popup, &QMenu::aboutToShow, this, [this, item] {
        TDevice* device = hooks_.PopupTarget ? hooks_.PopupTarget() : nullptr;
        item->setEnabled(device && device->IsCheckable());
    });
    connect(item, &QAction::triggered, this, [this] {
        if (TDevice* device = hooks_.PopupTarget ? hooks_.PopupTarget() : nullptr; device && device->IsCheckable())
            TraceDevice(*device);
    });
}

void TTraceRouteCommand::AddToExtraAddressPopup(QMenu& popup)
{
    auto* item = popup.addAction(QStringLiteral("&TraceRoute"));
    item->setObjectName(QStringLiteral("menuTraceRoute2"));
    item->setStatusTip(QStringLiteral(
        "Traces the selected address to obtain the list of gateways between the local computer and the device"));
    connect(item, &QAction::triggered, this, [this] {
        TDevice* device = hooks_.PopupTarget ? hooks_.PopupTarget() : nullptr;
        const int extra = hooks_.PopupExtraAddress ? hooks_.PopupExtraAddress() : -1;
        if (device && extra >= 0)
            TraceDevice(*device, extra);
    });
}

void TTraceRouteCommand::UpdateState()
{
    const TMap* map = CurrentMap();
    int selected = 0;
    const TDevice* device = nullptr;
    if (map)
        for (const auto& d : map->Devices)
            if (d->Selected && selected++ == 0)
                device = d.get();
    actTraceRoute_->setEnabled(selected == 1 && device->IsCheckable());
}

void TTraceRouteCommand::TraceDevice(TDevice& device, int extraAddress)
{
    if (extraAddress >= 0 && extraAddress < device.ExtraAddresses.Count())
        TraceAddress(device.ExtraAddresses[extraAddress]->Address);
    else
        TraceAddress(device.Address);
}

void TTraceRouteCommand::TraceAddress(const QString& target)
{
    Checkpoint("M.TTMF.TraceAddress");
    if (hooks_.Ready && !hooks_.Ready())
        return;
    if (!shown_) {
        panel_->show();
        form_.resizeDocks({panel_}, {150}, Qt::Vertical); // the map keeps most of the window
    }
    shown_ = true;
    ClearTraceRoute();
    target_ = target;
    const TConfig& config = Config();
    TTraceRouteOptions options;
    options.Target = target;
    options.ResolveNames = config.TraceRoute.ResolveTraceRouteHostNames;
    options.TimeOutMs = std::max(1, config.PingTimeOut) * 1000;
    trace_->Start(options);
    UpdateTraceRouteTimer();
}

void TTraceRouteCommand::OnTraceRouteStatus(const TTraceRouteData& data)
{
    Checkpoint("M.TTMF.OnTraceRouteStatus");
    TLine line{data};
    UpdateTraceRouteDevice(line);
    const TTraceRouteSettings& settings = Config().TraceRoute;
    if (settings.LogTraceRoute)
        AppendTraceLog(TraceLogPath(settings.TraceRouteLogFile), data.LineText, data.Header,
                       QDateTime::currentDateTime());
    auto* item = new QListWidgetItem(data.LineText, list_);
    item->setForeground(ToQColor(data.Color));
    lines_.push_back(std::move(line));
    Repaint();
}

void TTraceRouteCommand::UpdateTraceRouteDevice(TLine& line) const
{
    line.DeviceId = -1;
    line.AddressIndex = -1;
    const TMap* map = CurrentMap();
    if (!map || line.Data.DeviceAddresses.isEmpty())
        return;
    TDevice* device = FindDeviceByAddresses(*map, line.Data.DeviceAddresses, true);
    if (!device)
        return;
    line.DeviceId = device->Id;
    // An extra address of the device when its main address is none of them.
    const auto matches = [&](const QString& address) {
        return std::any_of(line.Data.DeviceAddresses.begin(), line.Data.DeviceAddresses.end(),
                           [&](const QString& text) {
                               return !text.isEmpty() && !address.isEmpty() && AddressCache().Compare(address, text);
                           });
    };
    if (matches(device->Address))
        return;
    for (int i = 0; i < device->ExtraAddresses.Count(); ++i)
        if (matches(device->ExtraAddresses[i]->Address)) {
            line.AddressIndex = i;
            return;
        }
}

void TTraceRouteCommand::UpdateTraceRouteDevices()
{
    for (TLine& line : lines_)
        UpdateTraceRouteDevice(line);
    Repaint();
}

void TTraceRouteCommand::ClearTraceRoute()
{
    trace_->Cancel(); // its later lines are dropped
    lines_.clear();
    list_->clear();
    Repaint();
}

void TTraceRouteCommand::HideTraceRoute()
{
    Checkpoint("M.TTMF.HideTraceRoute");
    panel_->hide();
    ClearTraceRoute();
    timer_->Stop();
    shown_ = false;
    UpdateTraceRouteTimer();
}

// Armed only once a trace has ended: a trace slowed by silent hops is never
// cut short by its own repeat.
void TTraceRouteCommand::UpdateTraceRouteTimer()
{
    timer_->Stop();
    const TTraceRouteSettings& settings = Config().TraceRoute;
    if (shown_ && settings.UpdateTraceRoute && !trace_->IsRunning())
        timer_->Start(qint64(std::max(1, settings.TraceRouteUpdatePeriod)) * 1000);
}

void TTraceRouteCommand::TimerTraceRouteTimer()
{
    if ((hooks_.Ready && !hooks_.Ready()) || !shown_ || target_.isEmpty())
        return;
    TraceAddress(target_);
}

bool TTraceRouteCommand::LinePoint(const TLine& line, QPoint& point) const
{
    const TMap* map = CurrentMap();
    const TDevice* device = map && line.DeviceId >= 0 ? map->Devices.FindById(line.DeviceId) : nullptr;
    if (!device)
        return false;
    if (line.AddressIndex >= 0 && line.AddressIndex < device->ExtraAddresses.Count()) {
        const TAddress& a = *device->ExtraAddresses[line.AddressIndex];
        point = QPoint(device->Left + a.X + 2, device->Top + a.Y + 2);
    } else {
        point = QPoint(device->Left + device->Width / 2, device->Top + device->Height / 2);
    }
    return true;
}

void TTraceRouteCommand::DrawTraceRoute(QPainter& painter, int dx, int dy) const
{
    if (!shown_)
        return;
    painter.save();
    painter.setBrush(QColor(255, 0, 0));
    painter.setPen(QPen(Qt::black, 1));
    bool havePrevious = false;
    QPoint previous;
    for (const TLine& line : lines_) {
        QPoint next;
        if (!LinePoint(line, next))
            continue;
        if (havePrevious) {
            const QPolygon arrow = TraceArrow(previous, next, QPoint(dx, dy));
            if (!arrow.isEmpty())
                painter.drawPolygon(arrow);
        }
        previous = next;
        havePrevious = true;
    }
    painter.restore();
}

TDevice* TTraceRouteCommand::LineDevice(int row) const
{
    const TMap* map = CurrentMap();
    if (!map || row < 0 || row >= int(lines_.size()) || lines_[std::size_t(row)].DeviceId < 0)
        return nullptr;
    return map->Devices.FindById(lines_[std::size_t(row)].DeviceId);
}

void TTraceRouteCommand::SelectOnMap(int row)
{
    if (row < 0)
        return;
    TDevice* device = LineDevice(row);
    TMapView* view = hooks_.View ? hooks_.View() : nullptr;
    if (device && view)
        view->SuperSelectDevice(device, true);
    else if (!device)
        ShowMessage(MessageKind::Information, GetItem(QStringLiteral("DeviceNotFound")));
}

void TTraceRouteCommand::ShowListPopup(const QPoint& pos)
{
    // A press selects the line under the pointer, so the menu acts on it.
    if (QListWidgetItem* item = list_->itemAt(pos))
        list_->setCurrentItem(item);
    const int row = list_->currentRow();
    const TTraceRouteData* data = row >= 0 && row < int(lines_.size()) ? &lines_[std::size_t(row)].Data : nullptr;
    const auto enable = [this](const char* name, bool on) {
        if (auto* a = listPopup_->findChild<QAction*>(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    enable("SelectonMap1", data != nullptr);
    enable("CopyIPAddress1", data && !data->IPText.isEmpty());
    enable("CopyHostName1", data && !data->HostName.isEmpty());
    enable("CopyLine1", data != nullptr);
    listPopup_->popup(list_->viewport()->mapToGlobal(pos));
}

void TTraceRouteCommand::Repaint() const
{
    if (TMapView* view = hooks_.View ? hooks_.View() : nullptr)
        view->RepaintDeviceWindow();
}

} // namespace corvix
