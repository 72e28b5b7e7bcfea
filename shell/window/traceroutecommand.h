#pragma once

#include "discovery/traceroute.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDockWidget;
class QListWidget;
class QMainWindow;
class QMenu;
class QPainter;

namespace corvix {

class IClock;
class IClockTimer;
class TDevice;
class TMap;
class TMapView;

// Trace route in the main window: the command ("&TraceRoute", Ctrl+T; also
// in the device popup), the panel under the map ("PanelTraceRoute" with the
// list "edTraceRoute", coloured lines, its popup menu), the red arrows
// between the hops that are devices of the shown map (or lead to them on
// linked maps), the log and the periodic repeat, armed when a line arrives
// so that the period counts from the end of the previous trace.
class TTraceRouteCommand : public QObject {
    Q_OBJECT
public:
    struct THooks {
        std::function<TMapView*()> View;
        std::function<bool()> Ready;                // false while starting or closing
        std::function<TDevice*()> PopupTarget;      // the device the popup was opened on
        std::function<int()> PopupExtraAddress;     // its extra address under the pointer, or -1
    };
    TTraceRouteCommand(QMainWindow& form, IClock& clock, THooks hooks);
    ~TTraceRouteCommand() override;

    QAction* Action() const { return actTraceRoute_; }
    // "menuTraceRoute1" in the device popup.
    void AddToDevicePopup(QMenu& popup);
    // "menuTraceRoute2" in the popup of an extra-address mark: traces that address.
    void AddToExtraAddressPopup(QMenu& popup);
    // Enables the command for exactly one selected, checkable device.
    void UpdateState();

    // Starts a trace to the device's address (or to one of its extra addresses).
    void TraceDevice(TDevice& device, int extraAddress = -1);
    void TraceAddress(const QString& target);
    void HideTraceRoute();
    // After the options changed: the repeat timer follows the settings.
    void UpdateTraceRouteTimer();
    // The hops' devices looked up again (the shown map changed).
    void UpdateTraceRouteDevices();

    bool PanelShown() const { return shown_; }
    QDockWidget* Panel() const { return panel_; }
    QListWidget* List() const { return list_; }

private:
    struct TLine {
        TTraceRouteData Data;
        int DeviceId = -1;     // on the shown map, -1 without one
        int AddressIndex = -1; // the extra address that matched
    };
    void OnTraceRouteStatus(const TTraceRouteData& data);
    void UpdateTraceRouteDevice(TLine& line) const;
    void ClearTraceRoute();
    void TimerTraceRouteTimer();
    void DrawTraceRoute(QPainter& painter, int dx, int dy) const;
    bool LinePoint(const TLine& line, QPoint& point) const;
    TDevice* LineDevice(int row) const;
    void SelectOnMap(int row);
    void ShowListPopup(const QPoint& pos);
    void Repaint() const;
    void BuildPanel(QMainWindow& form);

    QMainWindow& form_;
    THooks hooks_;
    QAction* actTraceRoute_ = nullptr;
    QDockWidget* panel_ = nullptr;
    QListWidget* list_ = nullptr;
    QMenu* listPopup_ = nullptr;
    bool shown_ = false;
    std::vector<TLine> lines_;
    TTraceRoute* trace_ = nullptr; // child
    std::unique_ptr<IClockTimer> timer_;
    QString target_; // what the repeat traces again
};

} // namespace corvix
