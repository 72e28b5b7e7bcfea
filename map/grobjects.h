#pragma once

#include "map/device.h"
#include "map/grlabel.h"
#include "map/polyline.h"

#include <memory>

namespace corvix {

// One indexed view over a map's three object lists in the combined order:
// devices, then lines, then labels, each in list order.  Selection, moving,
// aligning, copying and undo snapshots loop over this order.  It holds no
// data of its own: build one over the lists of the map being edited.
class TGrObjects {
public:
    TGrObjects(TDevices& devices, TLines& lines, TGrLabels& labels)
        : devices_(devices), lines_(lines), labels_(labels) {}

    TDevices& Devices() const { return devices_; }
    TLines& Lines() const { return lines_; }
    TGrLabels& GrLabels() const { return labels_; }

    int Count() const;
    // 0 <= i < Count(); no further range check.
    TGrObject* Get(int i) const;
    // To the list matching the object's class (anything else is a label).
    TGrObject* Add(std::unique_ptr<TGrObject> object);
    bool SelectionExist() const;
    void ClearSelected() const;
    // The object becomes the only selected one; one not on the map clears the selection.
    void SelectObject(const TGrObject* object) const;
    void FreeItems() const;

    // Removes a device from the map: it leaves every binding list and every
    // line node attached to it is detached.  Returns the device.
    std::unique_ptr<TDevice> ExtractDevice(TDevice* device) const;

private:
    TDevices& devices_;
    TLines& lines_;
    TGrLabels& labels_;
};

// Selected objects of one kind, in list order (rebuilt before each repaint).
std::vector<TPolyLine*> SelectedLines(const TLines& lines);
std::vector<TGrLabel*> SelectedGrLabels(const TGrLabels& labels);
int CountSelectedDevices(const TDevices& devices);
TDevice* FirstSelectedDevice(const TDevices& devices);

} // namespace corvix
