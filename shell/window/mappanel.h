#pragma once

#include <QWidget>

namespace corvix {

class TMap;

// The drawing surface of the shown map: background, lines, devices in their
// states and labels at their map coordinates.  Sized to the map's extent so
// that the scroll area around it scrolls.
class TMapPanel : public QWidget {
    Q_OBJECT
public:
    explicit TMapPanel(QWidget* parent = nullptr);

    // The map drawn; null draws the background only.
    void SetMap(TMap* map);
    TMap* Map() const { return map_; }
    // Re-measures the map's extent and repaints.
    void Refresh();

    // Paints the whole map at map coordinates (also used for pictures of it).
    static void PaintMap(QPainter& painter, TMap& map, const QRect& clip);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TMap* map_ = nullptr;
};

} // namespace corvix
