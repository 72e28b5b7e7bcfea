#pragma once

#include "core/hintdata.h"
#include "map/addresses.h"
#include "map/grobject.h"
#include "map/objectlist.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace corvix {

class TMyIniFile;
class TGroup;
class TGroups;
class TMap;          // map document (map file module)
class TNotification; // notification rule (notify)
class TMyAnimator;
class TDevices;
class TLines;
struct TAppearance;
class TPolyLine;
class TGrLabel;

// A selected line node or label corner that lies on a device picture
// (by owner and index, so that editing the line cannot leave it dangling).
struct THandleRef {
    const TPolyLine* Line = nullptr;
    int Node = -1;
};
struct TLabelCornerRef {
    const TGrLabel* Label = nullptr;
    int Corner = 0;
};

// Turns a password into its stored form and back (the map file module
// provides the real transform).
using TPasswordCodec = std::function<QString(const QString&)>;

// The parts of a device that belong to the subsystems around the document:
// each is owned by the device but written only by its subsystem.

// Monitoring state (the monitor writes it, Status.dat keeps it).
struct TDeviceStatus {
    bool Alive = false;
    QString Text;              // the last check's status text
    unsigned char Phase = 0;   // 0 no result, 1 steady, 2 verifying, 3 notification due
    int VerifyCounter = 0;     // cycles the current change has been verified
    bool Suspended = false;    // monitoring paused by the user
    unsigned char Visited = 0; // scratch mark of the bound-state aggregation
};

// Links to notification rules (not owned; cleared before a rule is freed).
struct TDeviceNotify {
    std::vector<TNotification*> Rules;
    TNotification* PendingRule = nullptr; // the rule whose action waits for verification
};

// What the map view caches about the device; rebuilt on demand, never saved.
struct TDeviceViewCache {
    // Line nodes and label corners lying on the picture (HandlesUnderImage).
    bool HandlesCacheValid = false;
    bool HasHandles = false;
    std::unique_ptr<std::vector<THandleRef>> HandleNodes;
    std::unique_ptr<std::vector<TLabelCornerRef>> HandleLabels;
    bool ShownAsBound = false; // framed in red: bound to the one selected bind device
};

// A monitored thing on a map, drawn as its type's picture with a caption.
class TDevice : public TGrObject {
public:
    static constexpr std::uint16_t DefaultPort = 139;

    TDevice();
    ~TDevice() override;

    int Left = 0, Top = 0;
    int Width = 20, Height = 20; // image box: picture + 6, or 20 x 20
    QRect NameFrame;             // caption rectangle (left, top, width, height)
    TGroup* DeviceType = nullptr;
    int GroupId = -1;
    int Id = -1;
    QString Name; // may hold line breaks and "%Address"
    QString DisplayName;
    QString Address;
    QString HintText;
    QString ImageFileName;
    QString MapFile;
    TAddresses ExtraAddresses;
    TMap* Map = nullptr; // the loaded map of MapFile, not owned
    std::uint16_t Port = DefaultPort;
    QString UserName;
    QString Params;
    std::vector<TDevice*> BoundDevices; // not owned
    QString BoundIdsText;               // raw "Binded" until ResolveBindings
    // "DependsOn": IDs of devices of the same map this one is reached
    // through (";"-separated); a goes-down event may be suppressed while
    // one of them is down.
    QString DependsOn;
    QString Password; // plain in memory only

    TDeviceStatus Status;
    TDeviceNotify Notify;
    TDeviceViewCache View;

    // The appearance used to measure and paint (the owning map's); null
    // means the default appearance.
    const TAppearance* Appearance = nullptr;

    // TGrObject
    void SetLeft(int x) override;
    void SetTop(int y) override;
    int GetWidth() const override { return Width; }
    int GetHeight() const override { return Height; }
    int GetLeft() const override { return Left; }
    int GetTop() const override { return Top; }
    void Assign(const TGrObject& source) override;
    std::unique_ptr<TGrObject> NewCopy() const override;
    void Move(int dx, int dy) override;
    int FullLeft() const override;
    int FullWidth() const override;
    int FullHeight() const override;
    void OnSelect(int left, int top, int right, int bottom, bool toggle) override;
    void AlignCenterHor(int x, TLines* linkedLines) override;
    void AlignCenterVert(int y, TLines* linkedLines) override;
    void AlignTop(int y, TLines* linkedLines) override;
    void AlignBottom(int y, TLines* linkedLines) override;
    void AlignLeft(int x, TLines* linkedLines) override;
    void AlignRight(int x, TLines* linkedLines) override;

    // Moves the device; with lines given (the "LinkLines" option on), every
    // node attached to this device moves by the same delta.
    void SetPosition(int x, int y, TLines* linkedLines = nullptr);
    void SetFullLeft(int x, TLines* linkedLines = nullptr);
    void SetFullTop(int y, TLines* linkedLines = nullptr);
    void SetLeftTop(int x, int y) { Left = x, Top = y; } // no re-measuring
    void SetBounds(int x, int y);

    // Predicates on the type's poll mode.
    bool HasPingableAddress() const;
    bool HasExtraAddresses() const;
    bool IsBindType() const;
    bool IsPolled() const;
    bool IsCheckable() const;
    bool IsWatchable() const;
    bool IsScannable(bool any) const;
    bool OpensMap() const;
    bool CanOpen() const { return HasPingableAddress() || OpensMap(); }
    bool IsWebAddress() const;
    bool CanOpenInFileManager() const { return HasPingableAddress() && !IsWebAddress(); }

    void UpdateDisplayName();
    // Looks the type up by GroupId; a device without type, of an always-on
    // type or without address is alive and settled.
    void ResolveType(const TGroups& types);
    void ResolveType();
    void Refresh(const TGroups& types);
    void Refresh();
    // Image box from the current picture, caption rectangle from the name.
    void UpdateSize();
    // The type's picture for the current state; null when none is loaded.
    TMyAnimator* CurrentPicture() const;
    const TAppearance& GetAppearance() const;

    // Painting onto any QPainter (map view, export, tests): frame when
    // selected or shown as bound, caption, picture, suspended glyph.
    // Nothing is drawn when the device lies outside the painter's reach.
    void PaintTo(QPainter& painter, int dx, int dy) const;
    void DrawExtraAddresses(QPainter& painter, int dx, int dy) const;
    void DrawExtraAddress(QPainter& painter, int i) const;

    THintData GetHintData(const std::function<QString(const QString&)>& resolveIp = {}) const;
    QString GetHint(const std::function<QString(const QString&)>& resolveIp = {}) const;
    QString OneLineName() const;
    QString NameWithAddress() const;

    bool PointOnImage(const QPoint& p) const;
    bool PointInDevice(int x, int y) const;
    // Index of the first extra-address circle under the point, else -1.
    int PointOnExtraAddress(int x, int y) const;

    QString BoundIdsAsText() const;
    void ResolveBindings(const TDevices& devices);

    // The keys of one "Device" + n section, in file order.  Load reads
    // Left/Top without re-measuring; ResolveType and status are the map's.
    void Save(TMyIniFile& ini, const TPasswordCodec& encodePassword) const;
    void Load(const TMyIniFile& ini, const TPasswordCodec& decodePassword);
};

// The devices of a map, sorted by ascending Id.
class TDevices : public TObjectList<TDevice> {
public:
    int NextDeviceId = 0;
    bool IdsChanged = false;

    // The appearance given to devices added from now on (the map's own).
    void SetAppearance(const TAppearance* appearance) { appearance_ = appearance; }
    const TAppearance* Appearance() const { return appearance_; }

    TDevice* Add(std::unique_ptr<TDevice> device);
    int NewId() { return NextDeviceId++; }
    void SortById();
    TDevice* FindById(int id) const;
    // Fresh identifiers for -1 and duplicates, sorted afterwards.
    void NormalizeIds();
    // Removes a device and every binding to it.
    std::unique_ptr<TDevice> ExtractDevice(TDevice* device);
    // Binding by Alt-click: adds or removes other in device's list, and the
    // reverse when other is itself a bind type.
    static void ToggleBinding(TDevice& device, TDevice& other);
    // After each selection change: exactly one selected bind-type device
    // shows its bound devices framed in red.
    void UpdateShownAsBound();

    // Identifiers above this are treated as missing when a map is read, so
    // that fresh identifiers never overflow.
    static constexpr int MaxId = 1'000'000'000;

private:
    const TAppearance* appearance_ = nullptr;
};

// The 9 x 9 mark on a suspended device's picture.
const QImage& SuspendedGlyph();

} // namespace corvix
