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

void TMapCanvas::mousePressEvent(QMouseEvent* event)
{
    if (IMapInput* input = view_.InputHandler())
        input->CanvasMousePress(*event);
}

void TMapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (IMapInput* input = view_.InputHandler())
        input->CanvasMouseMove(*event);
}

void TMapCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (IMapInput* input = view_.InputHandler())
        input->CanvasMouseRelease(*event);
}

void TMapCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (IMapInput* input = view_.InputHandler())
        input->CanvasDoubleClick(*event);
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
