#include "shell/window/dialogs/markspanel.h"

#include "map/map.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace corvix {

namespace {
// A mark is drawn like the extra-address circle on the map.
constexpr int MarkSize = 8;
} // namespace

TMarksPanel::TMarksPanel(TMap* map, TDevice* device, QWidget* parent) : QWidget(parent), map_(map), device_(device)
{
    setMinimumHeight(80);
    setMouseTracking(false);
}

QPoint TMarksPanel::Origin() const
{
    if (!device_)
        return {width() / 2, height() / 2};
    const int shiftX = std::max(0, device_->Left + device_->Width / 2 - width() / 2);
    const int shiftY = std::max(0, device_->Top + device_->Height / 2 - height() / 2);
    return {device_->Left - shiftX, device_->Top - shiftY};
}

void TMarksPanel::SetAddresses(const QStringList& addresses)
{
    std::vector<TMark> marks;
    for (const QString& address : addresses) {
        const auto old = std::find_if(marks_.begin(), marks_.end(), [&](const TMark& m) {
            return m.Address.compare(address, Qt::CaseInsensitive) == 0;
        });
        marks.push_back({address, old != marks_.end() ? old->Pos : QPoint(0, 0)});
    }
    marks_ = std::move(marks);
    update();
}

void TMarksPanel::SetPositions(const std::vector<QPoint>& positions)
{
    for (size_t i = 0; i < marks_.size() && i < positions.size(); ++i)
        marks_[i].Pos = positions[i];
    update();
}

std::vector<QPoint> TMarksPanel::Positions() const
{
    std::vector<QPoint> result;
    for (const TMark& mark : marks_)
        result.push_back(mark.Pos);
    return result;
}

int TMarksPanel::MarkAt(QPoint point) const
{
    const QPoint origin = Origin();
    for (int i = static_cast<int>(marks_.size()) - 1; i >= 0; --i) {
        const QRect r(origin + marks_[static_cast<size_t>(i)].Pos - QPoint(1, 1), QSize(MarkSize, MarkSize));
        if (r.contains(point))
            return i;
    }
    return -1;
}

void TMarksPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    const QPoint origin = Origin();
    if (map_ && device_) {
        painter.fillRect(rect(), ToQColor(map_->Appearance.BackGroundColor));
        const QPoint shift = origin - QPoint(device_->Left, device_->Top);
        for (const auto& line : map_->Lines)
            line->PaintTo(painter, shift.x(), shift.y());
        painter.setFont(map_->Appearance.NameFont.ToQFont());
        for (const auto& device : map_->Devices) {
            painter.setPen(ToQColor(device->Status.Alive ? map_->Appearance.NameFont.Color
                                                         : map_->Appearance.InactiveColor));
            painter.setBrush(Qt::NoBrush);
            device->PaintTo(painter, shift.x(), shift.y());
        }
    } else {
        painter.fillRect(rect(), palette().window());
    }
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0, 255, 0));
    for (const TMark& mark : marks_)
        painter.drawEllipse(QRect(origin + mark.Pos - QPoint(1, 1), QSize(MarkSize, MarkSize)));
}

void TMarksPanel::mousePressEvent(QMouseEvent* event)
{
    dragged_ = readOnly_ || event->button() != Qt::LeftButton ? -1 : MarkAt(event->position().toPoint());
    if (dragged_ >= 0)
        dragOffset_ = event->position().toPoint() - (Origin() + marks_[static_cast<size_t>(dragged_)].Pos);
}

void TMarksPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (dragged_ < 0 || dragged_ >= static_cast<int>(marks_.size()))
        return;
    marks_[static_cast<size_t>(dragged_)].Pos = event->position().toPoint() - dragOffset_ - Origin();
    update();
}

void TMarksPanel::mouseReleaseEvent(QMouseEvent*) { dragged_ = -1; }

bool TMarksPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = MarkAt(help->pos());
        if (i >= 0)
            QToolTip::showText(help->globalPos(), marks_[static_cast<size_t>(i)].Address.toHtmlEscaped(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace corvix
