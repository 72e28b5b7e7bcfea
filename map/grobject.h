#pragma once

#include <memory>

namespace corvix {

class TLines;

// The base of everything drawn on a map: devices, lines and labels.
// Get* describe the object's own body; Full* everything it paints (a
// device's caption included).  Coordinates are map pixels, Y downwards.
class TGrObject {
public:
    TGrObject() = default;
    TGrObject(const TGrObject&) = delete;
    TGrObject& operator=(const TGrObject&) = delete;
    virtual ~TGrObject() = default;

    // Read freely; change through SetSelected (lines also select their nodes).
    bool Selected = false;

    virtual void SetSelected(bool value) { Selected = value; }
    virtual void SetLeft(int x) = 0;
    virtual void SetTop(int y) = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetLeft() const = 0;
    virtual int GetTop() const = 0;
    // Copies Selected; subclasses copy their own fields first.
    virtual void Assign(const TGrObject& source) { SetSelected(source.Selected); }
    virtual std::unique_ptr<TGrObject> NewCopy() const = 0;
    virtual void Move(int dx, int dy) = 0;
    virtual int FullLeft() const { return GetLeft(); }
    virtual int FullWidth() const { return GetWidth(); }
    virtual int FullTop() const { return GetTop(); }
    virtual int FullHeight() const { return GetHeight(); }
    // Rubber-band selection: without toggle the object is selected exactly
    // when it lies inside; with toggle an object inside flips its selection.
    virtual void OnSelect(int left, int top, int right, int bottom, bool toggle) = 0;
    virtual bool CanAlign() const { return Selected; }
    // Alignment moves the object; a device given its map's lines (the
    // "LinkLines" option on) takes the line nodes attached to it along.
    virtual void AlignCenterHor(int x, TLines* linkedLines) = 0;
    virtual void AlignCenterVert(int y, TLines* linkedLines) = 0;
    virtual void AlignTop(int y, TLines* linkedLines) = 0;
    virtual void AlignBottom(int y, TLines* linkedLines) = 0;
    virtual void AlignLeft(int x, TLines* linkedLines) = 0;
    virtual void AlignRight(int x, TLines* linkedLines) = 0;

    int FullRight() const { return FullLeft() + FullWidth(); }
    int FullBottom() const { return FullTop() + FullHeight(); }
};

} // namespace corvix
