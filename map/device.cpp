#include "map/device.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/ftpaddress.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "map/appearance.h"
#include "map/devicetypes.h"
#include "map/geometry.h"
#include "map/polyline.h"

#include <algorithm>

namespace corvix {

TDevice::TDevice() = default;
TDevice::~TDevice() = default;

const TAppearance& TDevice::GetAppearance() const
{
    return Appearance ? *Appearance : DefaultAppearance();
}

void TDevice::SetLeft(int x)
{
    Left = x;
    UpdateSize();
}

void TDevice::SetTop(int y)
{
    Top = y;
    UpdateSize();
}

void TDevice::Assign(const TGrObject& source)
{
    if (const auto* d = dynamic_cast<const TDevice*>(&source); d && d != this) {
        DeviceType = d->DeviceType;
        GroupId = d->GroupId;
        Id = d->Id;
        Name = d->Name;
        DisplayName = d->DisplayName;
        Address = d->Address;
        HintText = d->HintText;
        ImageFileName = d->ImageFileName;
        MapFile = d->MapFile;
        ExtraAddresses.Assign(d->ExtraAddresses);
        Port = d->Port;
        UserName = d->UserName;
        Params = d->Params;
        Password = d->Password;
        Left = d->Left;
        Top = d->Top;
        Width = d->Width;
        Height = d->Height;
        NameFrame = d->NameFrame;
        Notify.Rules = d->Notify.Rules;
        BoundDevices = d->BoundDevices;
        Status.Alive = d->Status.Alive;
        Status.Text = d->Status.Text;
        View.ShownAsBound = d->View.ShownAsBound;
        Status.Suspended = d->Status.Suspended;
        BoundIdsText = d->BoundIdsText;
        DependsOn = d->DependsOn;
        Appearance = d->Appearance;
    }
    TGrObject::Assign(source);
}

std::unique_ptr<TGrObject> TDevice::NewCopy() const
{
    auto copy = std::make_unique<TDevice>();
    copy->Assign(*this);
    return copy;
}

void TDevice::Move(int dx, int dy)
{
    Left += dx;
    Top += dy;
    NameFrame.translate(dx, dy);
}

namespace {
bool NameToTheRight(const TGroup* type)
{
    return type && type->ShowNameOnToTheRight;
}
} // namespace

int TDevice::FullLeft() const
{
    return std::min(NameFrame.left(), Left);
}

int TDevice::FullWidth() const
{
    if (NameToTheRight(DeviceType))
        return NameFrame.left() + NameFrame.width() - Left;
    return std::max(NameFrame.width(), Width);
}

int TDevice::FullHeight() const
{
    const int captionBottom = NameFrame.top() + NameFrame.height() - Top;
    return NameToTheRight(DeviceType) ? std::max(captionBottom, Height) : captionBottom;
}

void TDevice::OnSelect(int left, int top, int right, int bottom, bool toggle)
{
    const bool inside = Left >= left && Top >= top && Left + Width <= right && Top + Height <= bottom;
    if (!toggle)
        SetSelected(inside);
    else if (inside)
        SetSelected(!Selected);
}

void TDevice::AlignCenterHor(int x, TLines* linkedLines) { SetPosition(x - Width / 2, Top, linkedLines); }
void TDevice::AlignCenterVert(int y, TLines* linkedLines) { SetPosition(Left, y - Height / 2, linkedLines); }
void TDevice::AlignTop(int y, TLines* linkedLines) { SetPosition(Left, y, linkedLines); }
void TDevice::AlignBottom(int y, TLines* linkedLines) { SetPosition(Left, y - Height, linkedLines); }
void TDevice::AlignLeft(int x, TLines* linkedLines) { SetPosition(x, Top, linkedLines); }
void TDevice::AlignRight(int x, TLines* linkedLines) { SetPosition(x - Width, Top, linkedLines); }

void TDevice::SetPosition(int x, int y, TLines* linkedLines)
{
    const int dx = x - Left;
    const int dy = y - Top;
    SetLeft(x);
    SetTop(y);
    if (!linkedLines || (dx == 0 && dy == 0))
        return;
    for (const auto& line : *linkedLines)
        for (TNode& node : line->Nodes)
            if (node.AttachedDevice == this) {
                node.X += dx;
                node.Y += dy;
            }
}

void TDevice::SetFullLeft(int x, TLines* linkedLines)
{
    if (NameFrame.left() < Left)
        SetPosition(Left + x - NameFrame.left(), Top, linkedLines);
    else
        SetPosition(x, Top, linkedLines);
}

void TDevice::SetFullTop(int y, TLines* linkedLines)
{
    SetPosition(Left, y, linkedLines);
}

void TDevice::SetBounds(int x, int y)
{
    Left = x;
    Top = y;
    UpdateSize();
}

bool TDevice::HasPingableAddress() const
{
    return DeviceType && DeviceType->PollMode != TGroup::PollBind && !Address.isEmpty();
}

bool TDevice::HasExtraAddresses() const
{
    return !ExtraAddresses.IsEmpty() && DeviceType && DeviceType->PollMode != TGroup::PollBind;
}

bool TDevice::IsBindType() const
{
    return DeviceType && DeviceType->PollMode == TGroup::PollBind;
}

bool TDevice::IsPolled() const
{
    return DeviceType && DeviceType->PollMode != TGroup::PollAlwaysOn;
}

bool TDevice::IsCheckable() const
{
    return DeviceType && DeviceType->PollMode == TGroup::PollCheck && !Address.isEmpty() && !Status.Suspended;
}

bool TDevice::IsWatchable() const
{
    return DeviceType && ((DeviceType->PollMode == TGroup::PollCheck && !Address.isEmpty()) ||
                          DeviceType->PollMode == TGroup::PollBind);
}

bool TDevice::IsScannable(bool any) const
{
    return HasPingableAddress() && DeviceType->ParticipatesInScanning && (any || Status.Alive);
}

bool TDevice::OpensMap() const
{
    return DeviceType && DeviceType->OpenAnotherMapByDblClick && !MapFile.isEmpty();
}

bool TDevice::IsWebAddress() const
{
    return Address.contains(u':') || Address.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

void TDevice::UpdateDisplayName()
{
    DisplayName = Name;
    DisplayName.replace(QStringLiteral("%Address"), HasPingableAddress() ? Address : QString());
}

void TDevice::ResolveType(const TGroups& types)
{
    DeviceType = types.Find(GroupId);
    UpdateDisplayName();
    if (!DeviceType || DeviceType->PollMode == TGroup::PollAlwaysOn || Address.isEmpty()) {
        Status.Alive = true;
        Status.Phase = 1;
    }
    if (!IsPolled())
        Status.Suspended = false;
}

void TDevice::ResolveType() { ResolveType(DeviceTypes()); }

void TDevice::Refresh(const TGroups& types)
{
    ResolveType(types);
    UpdateSize();
}

void TDevice::Refresh() { Refresh(DeviceTypes()); }

TMyAnimator* TDevice::CurrentPicture() const
{
    if (!DeviceType)
        return nullptr;
    TMyAnimator* picture = Status.Alive ? DeviceType->GetGifPing() : DeviceType->GetGifMain();
    return picture && !picture->IsEmpty() ? picture : nullptr;
}

void TDevice::UpdateSize()
{
    const TAppearance& appearance = GetAppearance();
    const QSize caption = appearance.NameWidths.Measure(appearance.NameFont, DisplayName);
    Width = Height = 20;
    if (const TMyAnimator* picture = CurrentPicture()) {
        Width = picture->Width() + 6;
        Height = picture->Height() + 6;
    }
    int left = 0;
    int top = 0;
    if (NameToTheRight(DeviceType)) {
        left = Left + Width + appearance.Indent - 3;
        top = Top + Height / 2 - caption.height() / 2;
    } else {
        left = Left + Width / 2 - caption.width() / 2;
        top = Top + Height + appearance.Indent - 3;
    }
    NameFrame = QRect(left, top, caption.width(), caption.height());
}

THintData TDevice::GetHintData(const std::function<QString(const QString&)>& resolveIp) const
{
    THintData hint;
    if (DeviceType && !DeviceType->ShowHints)
        return hint;
    hint.ImageFileName = ImageFileName;
    hint.Error = !Status.Alive;
    if (DeviceType && DeviceType->PollMode == TGroup::PollCheck) {
        const QString status = GetItem(QStringLiteral("Status"));
        if (DeviceType->Plugin) {
            hint.Status = Status.Text;
            hint.Status.replace(QStringLiteral("%Status"), status);
            hint.Status.replace(QStringLiteral("%Address"), Address);
            hint.Status.replace(QStringLiteral("%Name"), DisplayName);
            if (hint.Status.contains(QStringLiteral("%IP")))
                hint.Status.replace(QStringLiteral("%IP"), resolveIp ? resolveIp(Address) : QString());
        } else {
            hint.Status = QStringLiteral("<b>") + status + u' ' + Address + QStringLiteral(":</b> ") + Status.Text;
        }
    }
    hint.Text = HintText.isEmpty() ? DisplayName : HintText;
    return hint;
}

QString TDevice::GetHint(const std::function<QString(const QString&)>& resolveIp) const
{
    if (DeviceType && !DeviceType->ShowHints)
        return {};
    return GetHintData(resolveIp).ToText();
}

QString TDevice::OneLineName() const
{
    QStringList parts;
    for (const QString& line : SplitLines(DisplayName)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(QStringLiteral("; "));
}

QString TDevice::NameWithAddress() const
{
    const QString name = OneLineName();
    if (!Address.isEmpty() && !IsBindType() && name != Address)
        return name + QStringLiteral(" (") + Address + u')';
    return name;
}

bool TDevice::PointOnImage(const QPoint& p) const
{
    return p.x() >= Left + 3 && p.y() >= Top + 3 && p.x() <= Left + Width - 3 && p.y() <= Top + Height - 3;
}

bool TDevice::PointInDevice(int x, int y) const
{
    return x >= Left && y >= Top && x <= Left + Width && y <= Top + Height;
}

int TDevice::PointOnExtraAddress(int x, int y) const
{
    if (!HasExtraAddresses())
        return -1;
    for (int i = 0; i < ExtraAddresses.Count(); ++i) {
        const TAddress* a = ExtraAddresses.Get(i);
        const qint64 ex = qint64(Left) + a->X - x + 3;
        const qint64 ey = qint64(Top) + a->Y - y + 3;
        if (ex * ex + ey * ey < 16)
            return i;
    }
    return -1;
}

QString TDevice::BoundIdsAsText() const
{
    QStringList ids;
    for (const TDevice* d : BoundDevices)
        ids.append(QString::number(d->Id));
    return ids.join(u';');
}

void TDevice::ResolveBindings(const TDevices& devices)
{
    BoundDevices.clear();
    const QStringList entries = SplitListValue(BoundIdsText);
    BoundIdsText.clear();
    for (const QString& entry : entries) {
        TDevice* found = devices.FindById(StrToIntDef(entry, -1));
        // Itself, unknown identifiers and a device named twice ("3;03") are dropped.
        if (found && found != this && std::find(BoundDevices.begin(), BoundDevices.end(), found) == BoundDevices.end())
            BoundDevices.push_back(found);
    }
}

void TDevice::Save(TMyIniFile& ini, const TPasswordCodec& encodePassword) const
{
    Checkpoint("DU.TD.Save");
    ini.WriteText(QStringLiteral("Name"), Name);
    ini.WriteInteger(QStringLiteral("Left"), Left);
    ini.WriteInteger(QStringLiteral("Top"), Top);
    ini.WriteInteger(QStringLiteral("Group"), GroupId);
    ini.WriteInteger(QStringLiteral("ID"), Id);
    ini.WriteStringDef(QStringLiteral("Address"), Address, QString());
    ini.WriteIntegerDef(QStringLiteral("Port"), Port, DefaultPort);
    ini.WriteStringDef(QStringLiteral("UserName"), UserName, QString());
    if (!Password.isEmpty() && encodePassword)
        ini.WriteString(QStringLiteral("Password"), encodePassword(Password));
    ini.WriteStringDef(QStringLiteral("Params"), Params, QString());
    ini.WriteStringDef(QStringLiteral("MapFile"), MapFile, QString());
    if (!BoundDevices.empty())
        ini.WriteString(QStringLiteral("Binded"), BoundIdsAsText());
    ini.WriteStringDef(QStringLiteral("DependsOn"), DependsOn, QString());
    if (!ExtraAddresses.IsEmpty()) {
        ini.WriteString(QStringLiteral("Addresses"), ExtraAddresses.GetAddressesAsStr());
        ini.WriteString(QStringLiteral("AddressesPos"), ExtraAddresses.GetPositionsAsStr());
    }
    ini.WriteStringDef(QStringLiteral("Image"), ImageFileName, QString());
    ini.WriteText(QStringLiteral("Hint"), HintText);
}

void TDevice::Load(const TMyIniFile& ini, const TPasswordCodec& decodePassword)
{
    Checkpoint("DU.TD.Load");
    Name = ini.ReadText(QStringLiteral("Name"));
    SetLeftTop(ClampCoord(ini.ReadInteger(QStringLiteral("Left"), 0)),
               ClampCoord(ini.ReadInteger(QStringLiteral("Top"), 0)));
    GroupId = ini.ReadInteger(QStringLiteral("Group"), -1);
    Id = ini.ReadInteger(QStringLiteral("ID"), -1);
    if (Id > TDevices::MaxId)
        Id = -1; // gets a fresh identifier from NormalizeIds
    Address = ini.ReadString(QStringLiteral("Address"));
    // Kept in 16 bits, as the port field of a check request is.
    Port = static_cast<std::uint16_t>(ini.ReadInteger(QStringLiteral("Port"), DefaultPort));
    UserName = ini.ReadString(QStringLiteral("UserName"));
    Password.clear();
    if (const QString stored = ini.ReadString(QStringLiteral("Password")); !stored.isEmpty() && decodePassword) {
        try {
            Password = decodePassword(stored);
        } catch (const std::exception&) {
            const QString section = ini.CurrentSection() ? ini.CurrentSection()->Name : QString();
            AddError(QStringLiteral("Invalid value of \"Password\" in [%1] of %2; the password is left empty")
                         .arg(section, RedactFtpPassword(ini.FileName())));
        }
    }
    Params = ini.ReadString(QStringLiteral("Params"));
    MapFile = ini.ReadString(QStringLiteral("MapFile"));
    BoundIdsText = ini.ReadString(QStringLiteral("Binded"));
    DependsOn = ini.ReadString(QStringLiteral("DependsOn"));
    ExtraAddresses.SetAddressesFromStr(ini.ReadString(QStringLiteral("Addresses")));
    if (!ExtraAddresses.IsEmpty())
        ExtraAddresses.SetPositionsFromStr(ini.ReadString(QStringLiteral("AddressesPos")));
    for (const auto& a : ExtraAddresses) {
        a->X = ClampCoord(a->X);
        a->Y = ClampCoord(a->Y);
    }
    ImageFileName = ini.ReadString(QStringLiteral("Image"));
    HintText = ini.ReadText(QStringLiteral("Hint"));
}

} // namespace corvix
