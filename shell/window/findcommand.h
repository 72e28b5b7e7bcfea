#pragma once

#include <functional>

class QMenu;
class QString;
class QWidget;

namespace corvix {

class TMapView;

// "&Find..." (Ctrl+F, actFind): asks for a text (remembered in the settings),
// clears the selection, searches the shown map and the maps opened from it
// (address, then name, name part, hint) and brings the first device found into
// view, or says "Device not found".  Acts only while ready() says so.
void AddFindAction(QWidget& mainWindow, QMenu& menu, std::function<TMapView*()> view, std::function<bool()> ready);

// The search and its outcome for a text already given.
void FindDeviceOnMap(TMapView* view, const QString& text);

} // namespace corvix
