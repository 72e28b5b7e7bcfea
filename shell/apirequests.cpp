#include "shell/apirequests.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filenames.h"
#include "discovery/devicefind.h"
#include "map/clipboard.h"
#include "map/devicetypes.h"
#include "map/linkedmaps.h"
#include "map/maps.h"
#include "monitor/pluginlookup.h"

#include <algorithm>
#include <limits>

namespace corvix {

// One request being parsed and answered.
class TApiRequests::TCall {
public:
    TCall(int command, const QString& text) : Command(command), text_(text) {}

    const int Command;
    QString Answer;
    QString Error;

    bool Fail(const QString& reason)
    {
        Error = reason;
        return false;
    }
    bool Ok(const QString& answer = {})
    {
        Answer = answer;
        return true;
    }
    bool Ok(int number) { return Ok(QString::number(number)); }
    bool Ok(bool value) { return Ok(value ? QStringLiteral("1") : QStringLiteral("0")); }

    // The next argument, up to the next "#"; `last` takes the whole rest.
    bool Field(QString& field, bool last, const char* what)
    {
        if (pos_ > text_.size())
            return Fail(QStringLiteral("The request lacks the %1.").arg(QLatin1StringView(what)));
        const qsizetype end = last ? -1 : text_.indexOf(u'#', pos_);
        if (!last && end < 0) {
            field = text_.mid(pos_);
            pos_ = text_.size() + 1;
            return Fail(QStringLiteral("The request lacks an argument after the %1.").arg(QLatin1StringView(what)));
        }
        field = end < 0 ? text_.mid(pos_) : text_.mid(pos_, end - pos_);
        pos_ = end < 0 ? text_.size() + 1 : end + 1;
        return true;
    }
    bool Number(int& value, bool last, const char* what)
    {
        QString field;
        if (!Field(field, last, what))
            return false;
        bool ok = false;
        value = field.toInt(&ok);
        if (!ok || field.trimmed() != field)
            return Fail(QStringLiteral("The %1 \"%2\" is not a number.").arg(QLatin1StringView(what), field));
        return true;
    }
    bool Boolean(bool& value)
    {
        QString field;
        if (!Field(field, true, "value"))
            return false;
        if (field != QLatin1StringView("1") && field != QLatin1StringView("0"))
            return Fail(QStringLiteral("The value \"%1\" is not a boolean (1 or 0).").arg(field));
        value = field == QLatin1StringView("1");
        return true;
    }
    bool Text(QString& value) { return Field(value, true, "value"); }
    bool Index(int& index, int count, bool last)
    {
        if (!Number(index, last, "index"))
            return false;
        if (index < 0 || index >= count)
            return Fail(count == 0 ? QStringLiteral("Index %1 is out of range: the list is empty.").arg(index)
                                   : QStringLiteral("Index %1 is out of range (0 to %2).").arg(index).arg(count - 1));
        return true;
    }
    bool NoArguments()
    {
        if (!text_.isEmpty())
            return Fail(QStringLiteral("Command %1 takes no arguments.").arg(Command));
        return true;
    }

    TGroup* Type(bool last)
    {
        int id = 0;
        if (!Number(id, last, "device type ID"))
            return nullptr;
        TGroup* type = DeviceTypes().Find(id);
        if (!type)
            Fail(QStringLiteral("There is no device type with ID %1.").arg(id));
        return type;
    }
    TMap* Map(bool last)
    {
        int id = 0;
        if (!Number(id, last, "map ID"))
            return nullptr;
        TMap* map = Maps().Find(id);
        if (!map)
            Fail(QStringLiteral("There is no open map with ID %1.").arg(id));
        return map;
    }
    TDevice* Device(TMap& map, bool last)
    {
        int id = 0;
        if (!Number(id, last, "device ID"))
            return nullptr;
        TDevice* device = map.Devices.FindById(id);
        if (!device)
            Fail(QStringLiteral("There is no device with ID %1 on the map %2.").arg(id).arg(map.MapId));
        return device;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

namespace {

// A "set" command that compares: true when the value really changed.
template <class T>
bool Assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

bool ValidPollMode(int mode)
{
    return mode == TGroup::PollAlwaysOn || mode == TGroup::PollBind || mode == TGroup::PollCheck;
}

// A device that may take part in a binding: its type is checked or bound.
bool Bindable(const TDevice& device) { return device.IsPolled(); }

// "alive LF x LF y LF address" of an extra address.
QString AddressText(const TAddress& address)
{
    return QStringLiteral("%1\n%2\n%3\n%4").arg(address.Alive ? 1 : 0).arg(address.X).arg(address.Y).arg(address.Address);
}

// Commands that change a device type or a map (the program's lock refuses
// them); answers, "apply", the status text and the selection change neither.
bool ChangesDocument(int command)
{
    static const std::set<int> changing{1,  3,  5,  7,  9,  11, 13, 15, 17, 21, 22, 28, 29, 61, 63,
                                        65, 67, 69, 71, 73, 75, 77, 78, 81, 83, 85, 88, 89, 92, 93};
    return changing.count(command) > 0;
}

// Why the program's lock refuses the command now; empty when it does not.
QString LockRefusal(int command)
{
    const TLockSettings& lock = Config().Lock;
    if (!lock.Locked || !ChangesDocument(command))
        return {};
    const bool moves = command == 83 || command == 85;
    if (lock.LockMode == TLockSettings::ForbidMoving && !moves)
        return {};
    return QStringLiteral("Corvix is locked against changes: command %1 is refused until it is unlocked.").arg(command);
}

// Refreshes the devices of every map after their types changed, like the
// device type dialog does.
void RefreshDeviceTypes()
{
    for (const auto& map : Maps()) {
        for (const auto& device : map->Devices)
            device->Refresh(DeviceTypes());
        if (MapHooks().AggregateBoundStates)
            MapHooks().AggregateBoundStates(*map);
    }
    UpdateMaps();
}

} // namespace

TChannelAnswer TApiRequests::Handle(const TChannelRequest& request)
{
    switch (request.Message) {
    case ApiRequestMessage:
        return ProcessAPIRequest(request.Param, request.Text);
    case AddressQueryMessage:
        return GetInfoByAddress(request.Text);
    default:
        return {};
    }
}

TChannelAnswer TApiRequests::ProcessAPIRequest(int command, const QString& text)
{
    Checkpoint("APIU.PAPIRProcessAPIRequest");
    TChannelAnswer answer;
    if (text.size() >= ApiBlockSize) {
        answer.Text = QStringLiteral("The request is longer than %1 characters.").arg(ApiBlockSize - 1);
        return answer;
    }
    TCall call(command, text);
    if (Execute(call)) {
        answer.Result = 1;
        answer.Text = call.Answer.left(ApiBlockSize - 1);
    } else {
        answer.Text = call.Error;
    }
    return answer;
}

bool TApiRequests::Execute(TCall& call)
{
    const int c = call.Command;
    if (const QString refused = LockRefusal(c); !refused.isEmpty())
        return call.Fail(refused);
    if (c >= 1 && c <= 23)
        return TypeCommand(call);
    if (c >= 24 && c <= 31)
        return MapCommand(call);
    if (c >= 60 && c <= 97)
        return DeviceCommand(call);
    return call.Fail(QStringLiteral("Unknown command %1.").arg(c));
}

bool TApiRequests::TypeCommand(TCall& call)
{
    const int c = call.Command;
    switch (c) {
    case 19:
        return call.NoArguments() && call.Ok(DeviceTypes().Count());
    case 20: {
        int i = 0;
        return call.Index(i, DeviceTypes().Count(), true) && call.Ok(DeviceTypes().Get(i)->Id);
    }
    case 21: {
        if (!call.NoArguments())
            return false;
        auto created = std::make_unique<TGroup>();
        created->Id = DeviceTypes().NewId();
        const int id = created->Id;
        DeviceTypes().Add(std::move(created));
        DeviceTypes().Sort();
        return call.Ok(id);
    }
    case 23:
        if (!call.NoArguments())
            return false;
        Apply();
        return call.Ok();
    default:
        break;
    }

    // The rest name a type first; odd numbers set, even ones answer.
    const bool sets = c % 2 == 1 && c != 22;
    TGroup* type = call.Type(!sets);
    if (!type)
        return false;
    if (c == 22) {
        std::unique_ptr<TGroup> gone = DeviceTypes().Extract(DeviceTypes().IndexOf(type));
        // No device keeps a pointer to the freed type.
        RefreshDeviceTypes();
        host_.TypesChanged();
        return call.Ok();
    }
    if (!sets) {
        switch (c) {
        case 2: return call.Ok(type->Name);
        case 4: return call.Ok(type->PingImageFileName());
        case 6: return call.Ok(type->MainImageFileName());
        case 8: return call.Ok(int(type->PollMode));
        case 10: {
            const TPluginLookup plugins = PluginLookup();
            return call.Ok(type->Plugin && plugins.FileName ? plugins.FileName(type->Plugin) : QString());
        }
        case 12: return call.Ok(type->ShowNameOnToTheRight);
        case 14: return call.Ok(type->OpenAnotherMapByDblClick);
        case 16: return call.Ok(type->ParticipatesInScanning);
        case 18: return call.Ok(type->ShowHints);
        default: return call.Fail(QStringLiteral("Unknown command %1.").arg(c));
        }
    }
    if (c >= 11) {
        bool value = false;
        if (!call.Boolean(value))
            return false;
        switch (c) {
        case 11: type->ShowNameOnToTheRight = value; break;
        case 13: type->OpenAnotherMapByDblClick = value; break;
        case 15: type->ParticipatesInScanning = value; break;
        case 17: type->ShowHints = value; break;
        default: return call.Fail(QStringLiteral("Unknown command %1.").arg(c));
        }
        return call.Ok();
    }
    if (c == 7) {
        int mode = 0;
        if (!call.Number(mode, true, "polling mode"))
            return false;
        if (!ValidPollMode(mode))
            return call.Fail(QStringLiteral("The polling mode %1 is not 0, 1 or 2.").arg(mode));
        type->PollMode = static_cast<unsigned char>(mode);
        return call.Ok();
    }
    QString value;
    if (!call.Text(value))
        return false;
    switch (c) {
    case 1: type->Name = value; break;
    case 3: type->SetPingImageFileName(value); break;
    case 5: type->SetMainImageFileName(value); break;
    case 9: {
        const TPluginLookup plugins = PluginLookup();
        type->Plugin = plugins.Find && !value.isEmpty() ? plugins.Find(value) : nullptr;
        type->PluginName = type->Plugin && plugins.FileName ? plugins.FileName(type->Plugin) : QString();
        break;
    }
    default: return call.Fail(QStringLiteral("Unknown command %1.").arg(c));
    }
    return call.Ok();
}

bool TApiRequests::MapCommand(TCall& call)
{
    switch (call.Command) {
    case 24: {
        if (!call.NoArguments())
            return false;
        const TMap* map = CurrentMap();
        return map ? call.Ok(map->MapId) : call.Fail(QStringLiteral("No map is shown."));
    }
    case 30: {
        int i = 0;
        return call.Index(i, Maps().Count(), true) && call.Ok(Maps().Get(i)->MapId);
    }
    case 31:
        return call.NoArguments() && call.Ok(Maps().Count());
    default:
        break;
    }
    TMap* map = call.Map(call.Command != 25 && call.Command != 29);
    if (!map)
        return false;
    switch (call.Command) {
    case 25: {
        int i = 0;
        return call.Index(i, map->Devices.Count(), true) && call.Ok(map->Devices.Get(i)->Id);
    }
    case 26: return call.Ok(map->FileName);
    case 27: return call.Ok(map->Devices.Count());
    case 28: {
        auto created = std::make_unique<TDevice>();
        created->Id = map->Devices.NewId();
        const int id = created->Id;
        map->Devices.Add(std::move(created))->Refresh(DeviceTypes());
        MarkChanged(*map);
        host_.DevicesChanged(*map);
        return call.Ok(id);
    }
    case 29: {
        TDevice* device = call.Device(*map, true);
        if (!device)
            return false;
        // The editor's delete: bindings and attached line nodes released,
        // then the rules are linked anew and the view forgets the device.
        DeleteDevice(*map, *device);
        if (MapHooks().AggregateBoundStates)
            MapHooks().AggregateBoundStates(*map);
        MarkChanged(*map);
        host_.DevicesChanged(*map);
        return call.Ok();
    }
    default:
        return call.Fail(QStringLiteral("Unknown command %1.").arg(call.Command));
    }
}

bool TApiRequests::DeviceCommand(TCall& call)
{
    const int c = call.Command;
    // Commands that answer take "M#D"; the others "M#D#argument".
    static const std::set<int> answers{60, 62, 64, 66, 68, 70, 72, 74, 76, 79, 80, 82, 84, 86, 90, 94, 96};
    const bool answering = answers.count(c) > 0;
    TMap* map = call.Map(false);
    if (!map)
        return false;
    TDevice* device = call.Device(*map, answering);
    if (!device)
        return false;
    switch (c) {
    case 60: return call.Ok(device->GroupId);
    case 62: return call.Ok(device->Name);
    case 64: return call.Ok(device->HintText);
    case 66: return call.Ok(device->ImageFileName);
    case 68: return call.Ok(device->MapFile);
    case 70: return call.Ok(device->Address);
    case 72: return call.Ok(int(device->Port));
    case 74: return call.Ok(device->UserName);
    case 76: return call.Ok(device->Params);
    case 79: return call.Ok(device->Status.Alive);
    case 80: return call.Ok(device->Status.Suspended);
    case 82: return call.Ok(device->Left);
    case 84: return call.Ok(device->Top);
    case 86: return call.Ok(int(device->BoundDevices.size()));
    case 90: return call.Ok(device->ExtraAddresses.Count());
    case 94: return call.Ok(device->Status.Text);
    case 96: return call.Ok(device->Selected);
    default: break;
    }

    switch (c) {
    case 61: {
        int id = 0;
        if (!call.Number(id, true, "device type ID"))
            return false;
        // A device never refers to a type that does not exist.
        if (!DeviceTypes().Find(id))
            return call.Fail(QStringLiteral("There is no device type with ID %1.").arg(id));
        if (Assign(device->GroupId, id)) {
            device->Refresh(DeviceTypes());
            MarkChanged(*map);
        }
        return call.Ok();
    }
    case 63: case 65: case 67: case 69: case 71: case 75: case 77: case 78: {
        QString value;
        if (!call.Text(value))
            return false;
        QString* field = c == 63 ? &device->Name
                       : c == 65 ? &device->HintText
                       : c == 67 ? &device->ImageFileName
                       : c == 69 ? &device->MapFile
                       : c == 71 ? &device->Address
                       : c == 75 ? &device->UserName
                       : c == 77 ? &device->Params
                                 : &device->Password;
        if (!Assign(*field, value))
            return call.Ok();
        MarkChanged(*map);
        if (c == 63)
            device->Refresh(DeviceTypes());
        else if (c == 69)
            UpdateMaps(); // the linked map is loaded (and monitored) now
        return call.Ok();
    }
    case 73: {
        int port = 0;
        if (!call.Number(port, true, "port"))
            return false;
        if (port < 0 || port > std::numeric_limits<std::uint16_t>::max())
            return call.Fail(QStringLiteral("The port %1 is not between 0 and 65535.").arg(port));
        if (Assign(device->Port, std::uint16_t(port)))
            MarkChanged(*map);
        return call.Ok();
    }
    case 81: case 97: {
        bool value = false;
        if (!call.Boolean(value))
            return false;
        if (c == 81)
            device->Status.Suspended = value && device->IsPolled();
        else
            device->SetSelected(value);
        return call.Ok();
    }
    case 83: case 85: {
        int value = 0;
        if (!call.Number(value, true, "position"))
            return false;
        if (value < -TMap::MaxCoordinate || value > TMap::MaxCoordinate)
            return call.Fail(QStringLiteral("The position %1 is out of range.").arg(value));
        const int x = c == 83 ? value : device->Left;
        const int y = c == 85 ? value : device->Top;
        if (x != device->Left || y != device->Top) {
            device->SetPosition(x, y);
            MarkChanged(*map);
        }
        return call.Ok();
    }
    case 87: {
        int i = 0;
        return call.Index(i, int(device->BoundDevices.size()), true) && call.Ok(device->BoundDevices[size_t(i)]->Id);
    }
    case 88: case 89: {
        TDevice* other = call.Device(*map, true);
        if (!other)
            return false;
        if (other == device)
            return call.Fail(QStringLiteral("A device cannot be bound to itself."));
        auto& mine = device->BoundDevices;
        auto& theirs = other->BoundDevices;
        const auto has = [](const std::vector<TDevice*>& list, TDevice* d) {
            return std::find(list.begin(), list.end(), d) != list.end();
        };
        if (c == 88) {
            if (!Bindable(*device) || !Bindable(*other))
                return call.Fail(QStringLiteral("Only devices of checked or bound types can be bound."));
            if (!has(mine, other))
                mine.push_back(other);
            if (!has(theirs, device))
                theirs.push_back(device);
        } else {
            std::erase(mine, other);
            std::erase(theirs, device);
        }
        map->Devices.UpdateShownAsBound();
        if (MapHooks().AggregateBoundStates)
            MapHooks().AggregateBoundStates(*map);
        MarkChanged(*map);
        host_.DevicesChanged(*map);
        return call.Ok();
    }
    case 91: {
        int i = 0;
        return call.Index(i, device->ExtraAddresses.Count(), true)
            && call.Ok(AddressText(*device->ExtraAddresses.Get(i)));
    }
    case 92: {
        QString value;
        if (!call.Text(value))
            return false;
        // Up to four parts; a missing or malformed number keeps 0.
        const QStringList parts = value.split(u'\n');
        const auto part = [&parts](int i) { return i < parts.size() ? parts[i] : QString(); };
        QString address = parts.size() >= 4 ? QStringList(parts.mid(3)).join(u'\n') : QString();
        address = address.trimmed();
        if (address.isEmpty())
            return call.Fail(QStringLiteral("The address text names no address (alive, x, y and address on four lines)."));
        const auto number = [](const QString& text) {
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            return ok && n >= -TMap::MaxCoordinate && n <= TMap::MaxCoordinate ? n : 0;
        };
        TAddress* added = device->ExtraAddresses.AddAddress(address, number(part(1)), number(part(2)));
        added->Alive = part(0).trimmed() == QLatin1StringView("1");
        MarkChanged(*map);
        host_.DevicesChanged(*map);
        return call.Ok();
    }
    case 93: {
        int i = 0;
        if (!call.Index(i, device->ExtraAddresses.Count(), true))
            return false;
        device->ExtraAddresses.Delete(i);
        MarkChanged(*map);
        host_.DevicesChanged(*map);
        return call.Ok();
    }
    case 95: {
        QString value;
        if (!call.Text(value))
            return false;
        device->Status.Text = value;
        return call.Ok();
    }
    default:
        return call.Fail(QStringLiteral("Unknown command %1.").arg(c));
    }
}

void TApiRequests::MarkChanged(const TMap& map)
{
    changedMaps_.insert(map.MapId);
    everChanged_.insert(map.MapId);
}

bool TApiRequests::IsMarkedChanged(const TMap& map) const { return changedMaps_.count(map.MapId) > 0; }

bool TApiRequests::ChangedSinceStart(const TMap& map) const { return everChanged_.count(map.MapId) > 0; }

void TApiRequests::ApplyPendingChanges()
{
    if (!changedMaps_.empty())
        Apply();
}

void TApiRequests::Apply()
{
    Checkpoint("APIU.AApply");
    RefreshDeviceTypes();
    for (const auto& map : Maps()) {
        if (changedMaps_.count(map->MapId) == 0)
            continue;
        map->Devices.UpdateShownAsBound();
        OnChanged(*map); // one undo step for the whole series
    }
    changedMaps_.clear();
    host_.TypesChanged();
}

TChannelAnswer TApiRequests::GetInfoByAddress(const QString& address)
{
    Checkpoint("M.TTMF.OnGetInfoByAddressMessage");
    TChannelAnswer answer;
    const QString text = address.trimmed();
    if (text.isEmpty() || text.size() >= ApiBlockSize) {
        answer.Text = QStringLiteral("No address given.");
        return answer;
    }
    TDevice* found = nullptr;
    if (const TMap* current = CurrentMap())
        found = GetDeviceByAddress(*current, text);
    for (qsizetype i = 0; !found && i < Maps().Count(); ++i)
        if (Maps().Get(int(i)) != CurrentMap())
            found = GetDeviceByAddress(*Maps().Get(int(i)), text);
    if (!found) {
        answer.Text = QStringLiteral("No device has the address %1.").arg(text);
        return answer;
    }
    QString picture = found->ImageFileName;
    if (picture.isEmpty() && found->DeviceType)
        picture = found->Status.Alive ? found->DeviceType->PingImageFileName() : found->DeviceType->MainImageFileName();
    answer.Result = 1;
    answer.Text = QString(AbsoluteFileName(picture) + QStringLiteral("\r\n") + found->HintText).left(ApiBlockSize - 1);
    return answer;
}

} // namespace corvix
