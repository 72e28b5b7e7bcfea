#pragma once

#include <QWidget>

namespace corvix {

class TMapView;

// The canvas of the map view ("PaintBox1"): as large as the map, painted by
// the view, its mouse handed to the view's input handler.
class TMapCanvas : public QWidget {
    Q_OBJECT
public:
    TMapCanvas(TMapView& view, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    TMapView& view_;
};

} // namespace corvix
