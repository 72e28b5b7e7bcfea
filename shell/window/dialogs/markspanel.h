#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace corvix {

class TDevice;
class TMap;

// The preview of the device dialog: the map around the device, centred on
// it, with one mark per extra address that the user drags into place.
// Mark positions are kept relative to the device's top-left corner.
class TMarksPanel : public QWidget {
public:
    TMarksPanel(TMap* map, TDevice* device, QWidget* parent);
    // Keeps the marks of addresses still listed, gives new ones a mark on
    // the device's corner and drops the others.
    void SetAddresses(const QStringList& addresses);
    void SetPositions(const std::vector<QPoint>& positions); // in address order
    std::vector<QPoint> Positions() const;
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // The device's top-left corner in the panel.
    QPoint Origin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct TMark {
        QString Address;
        QPoint Pos;
    };
    int MarkAt(QPoint point) const;
    TMap* map_;
    TDevice* device_;
    std::vector<TMark> marks_;
    bool readOnly_ = false;
    int dragged_ = -1;
    QPoint dragOffset_;
};

} // namespace corvix
