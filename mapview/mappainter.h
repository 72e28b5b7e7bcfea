#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace corvix {

class TMap;
class TDevice;
class TPolyLine;
class TGrLabel;

// What DrawOnBitmap paints besides the objects.
struct TMapPaintOptions {
    // 0: background picture (or colour); 1: colour only; 2: white (printing).
    int BackgroundMode = 0;
    bool ShowExtraAddresses = true;
    bool ShowTraceRoute = true;
};

// The rectangle the user drags out to select objects (maintained by the
// mouse editing code; painted last).
struct TRubberBand {
    bool Active = false;
    QPoint A, B;
};

// How many objects the last paints handed to their painting functions;
// tests and benchmarks read them to check that only visible objects cost.
struct TPaintCounters {
    int Labels = 0;
    int Lines = 0;
    int Devices = 0;
    int ExtraAddresses = 0; // devices whose circles were drawn
    int Handles = 0;        // selected lines and labels whose squares were drawn
    void Reset() { *this = TPaintCounters{}; }
};

// The part of the map each object can paint on (map coordinates), used to
// skip objects outside the area being painted.
QRect DevicePaintRect(const TDevice& device);
QRect DevicePictureRect(const TDevice& device);
QRect ExtraAddressesRect(const TDevice& device);
QRect LinePaintRect(const TPolyLine& line);
QRect LabelPaintRect(const TGrLabel& label);

// Paints a map in layers: background, labels, lines, alive devices, devices
// that are not alive, extra-address circles, trace route, selection handles
// and the rubber band.  Only objects whose painted area meets the target
// area are painted, so the cost follows the area, not the map.
class TMapPainter {
public:
    // Loads the background picture of the map's appearance (resolved against
    // the program folder); empty when the map has none or it cannot be read.
    // A picture that is there but too large or unreadable gets one
    // error-list entry, not one per map switch.
    void UpdateBackGroundImage(const TMap* map);
    const QImage& BackgroundImage() const { return background_; }
    void SetBackgroundImage(const QImage& image) { background_ = image; }

    // Paints into a target whose top-left corner is map point (-dx, -dy) and
    // whose size is size.  Used by the view, export and printing.
    void DrawOnBitmap(QPainter& painter, QSize size, TMap& map, int dx, int dy,
                      const TMapPaintOptions& options = {});
    void DrawOnBitmap(QImage& image, TMap& map, int dx, int dy, const TMapPaintOptions& options = {});

    TRubberBand RubberBand;
    // The trace route layer, installed by the trace-route window.
    std::function<void(QPainter& painter, int dx, int dy)> TraceRoutePainter;

    TPaintCounters Counters;

private:
    void DrawBackground(QPainter& painter, const QRect& area, const TMap& map, int dx, int dy, int mode) const;

    QImage background_;
    QString reportedBackground_; // the last picture reported as not loadable
    std::vector<const TDevice*> visibleDevices_; // scratch lists, kept to spare allocations
    std::vector<const TDevice*> withCircles_;
};

} // namespace corvix
