#include "mapview/mapcanvas.h"

#include "mapview/mapinput.h"
#include "mapview/mapview.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace corvix {

TMapCanvas::TMapCanvas(TMapView& view, QWidget* parent) : QWidget(parent), view_(view)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // Every pixel is painted by the view; a resize repaints only new parts.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setMouseTracking(true);
}

void TMapCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    view_.PaintCanvas(painter, event->region());
}

namespace {

// The handler gets the event at its map point: canvas pixels divided by the zoom.
template <class Handler>
void Forward(TMapView& view, QMouseEvent& event, Handler handler)
{
    IMapInput* input = view.InputHandler();
    if (!input)
        return;
    if (view.Zoom() == 1.0) {
        (input->*handler)(event);
        return;
    }
    const QPointF mapPoint(view.ToMap(event.position()));
    QMouseEvent mapped(event.type(), mapPoint, event.scenePosition(), event.globalPosition(), event.button(),
                       event.buttons(), event.modifiers(), event.pointingDevice());
    (input->*handler)(mapped);
    event.setAccepted(mapped.isAccepted());
}

} // namespace

void TMapCanvas::mousePressEvent(QMouseEvent* event) { Forward(view_, *event, &IMapInput::CanvasMousePress); }

void TMapCanvas::mouseMoveEvent(QMouseEvent* event) { Forward(view_, *event, &IMapInput::CanvasMouseMove); }

void TMapCanvas::mouseReleaseEvent(QMouseEvent* event) { Forward(view_, *event, &IMapInput::CanvasMouseRelease); }

void TMapCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    Forward(view_, *event, &IMapInput::CanvasDoubleClick);
}

void TMapCanvas::wheelEvent(QWheelEvent* event)
{
    IMapInput* input = view_.InputHandler();
    if (input && input->CanvasWheel(*event))
        event->accept();
    else
        event->ignore(); // the scroll area scrolls
}

} // namespace corvix
