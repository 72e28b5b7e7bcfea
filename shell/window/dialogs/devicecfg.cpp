#include "shell/window/dialogs/devicecfg.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/regularfile.h"
#include "core/strholder.h"
#include "core/textlines.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/linkedmaps.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/maphooks.h"
#include "map/undo.h"
#include "monitor/plugin.h"

#include <limits>

namespace corvix {

TDeviceCfgRows DeviceCfgRows(const TGroup* type)
{
    TDeviceCfgRows rows;
    if (!type)
        return rows;
    const bool bind = type->PollMode == TGroup::PollBind;
    const TPlugin* plugin = bind ? nullptr : type->Plugin;
    rows.Address = !bind;
    rows.MapFile = type->OpenAnotherMapByDblClick;
    rows.ExtraAddresses = rows.Address;
    rows.Port = plugin && plugin->PortRequired();
    rows.UserName = plugin && plugin->UserNameRequired();
    rows.Password = plugin && plugin->PasswordRequired();
    rows.Params = plugin && plugin->ParamsRequired();
    rows.Bind = bind;
    return rows;
}

namespace {

// The digits at the end of the trimmed text; empty when there are none.
QStringView TrailingDigits(QStringView text)
{
    text = text.trimmed();
    qsizetype start = text.size();
    while (start > 0 && text[start - 1].isDigit() && text[start - 1].unicode() < 128)
        --start;
    return text.mid(start);
}

} // namespace

int TextToPort(const QString& text)
{
    const QStringView digits = TrailingDigits(text);
    if (digits.isEmpty())
        return 139;
    // Leading zeros do not count; a longer run is beyond every port.
    QStringView significant = digits;
    while (significant.size() > 1 && significant[0] == u'0')
        significant = significant.mid(1);
    if (significant.size() > 9)
        return std::numeric_limits<int>::max();
    return significant.toInt();
}

bool ParsePortText(const QString& text, quint16& port, QString& error)
{
    const int value = TextToPort(text);
    if (value < 1 || value > 65535) {
        error = FormatMessage(GetItem(QStringLiteral("PortOutOfRange")), {text.trimmed()});
        return false;
    }
    port = static_cast<quint16>(value);
    return true;
}

QString PortToText(quint16 port, const QStringList& serviceLines)
{
    for (const QString& line : serviceLines)
        if (!TrailingDigits(line).isEmpty() && TextToPort(line) == port)
            return line;
    return QString::number(port);
}

QStringList ReadServiceLines()
{
    QByteArray bytes;
    QString error;
    constexpr qint64 MaxBytes = 1 << 20; // a list of services, not a data file
    if (!ReadRegularFile(AbsoluteFileName(QStringLiteral("Plugins\\Connect\\Services.txt")), MaxBytes, bytes, error))
        return {};
    return NonEmptyLines(bytes);
}

TDeviceCfgValues TDeviceCfg::Read(const TDevice& device, const QStringList& serviceLines)
{
    TDeviceCfgValues values;
    values.Name = device.Name;
    values.HintText = device.HintText;
    values.ImageFileName = device.ImageFileName;
    values.GroupId = device.DeviceType ? device.DeviceType->Id : device.GroupId;
    values.Address = device.Address;
    values.MapFile = device.MapFile;
    values.AddressesText = device.ExtraAddresses.GetAddressesAsStr();
    for (const auto& address : device.ExtraAddresses)
        values.Positions.emplace_back(address->X, address->Y);
    values.PortText = PortToText(device.Port, serviceLines);
    values.UserName = device.UserName;
    values.Params = device.Params;
    return values;
}

QString TDeviceCfg::Check(const TDeviceCfgValues& values, const TGroups& types)
{
    if (DeviceCfgRows(types.Find(values.GroupId)).Port) {
        quint16 port = 0;
        QString error;
        if (!ParsePortText(values.PortText, port, error))
            return error;
    }
    return {};
}

void TDeviceCfg::Apply(TMap& map, TDevice& device, const TDeviceCfgValues& values, const TGroups& types)
{
    Checkpoint("DCU.TDC.Apply");
    device.Name = values.Name.trimmed();
    device.ImageFileName = values.ImageFileName.trimmed();
    device.HintText = values.HintText.trimmed();
    device.GroupId = values.GroupId;
    device.Address = values.Address.trimmed();
    device.MapFile = values.MapFile.trimmed();
    // The extra addresses keep their live state when they stay listed.
    const TAddresses old = device.ExtraAddresses;
    device.ExtraAddresses.SetAddressesFromStr(values.AddressesText);
    for (int i = 0; i < device.ExtraAddresses.Count(); ++i) {
        TAddress& address = *device.ExtraAddresses[i];
        if (i < static_cast<int>(values.Positions.size())) {
            address.X = values.Positions[static_cast<size_t>(i)].x();
            address.Y = values.Positions[static_cast<size_t>(i)].y();
        }
        for (const auto& previous : old)
            if (previous->Address.compare(address.Address, Qt::CaseInsensitive) == 0) {
                address.Alive = previous->Alive;
                address.StatusText = previous->StatusText;
            }
    }
    // A hidden port field keeps the device's port.
    quint16 port = device.Port;
    QString error;
    if (DeviceCfgRows(types.Find(values.GroupId)).Port && ParsePortText(values.PortText, port, error))
        device.Port = port;
    device.UserName = values.UserName;
    if (!values.NewPassword.isEmpty())
        device.Password = values.NewPassword;
    device.Params = values.Params;

    device.Refresh(types);
    UpdateDeviceMap(device);
    if (MapHooks().AggregateBoundStates)
        MapHooks().AggregateBoundStates(map);
    OnChanged(map);
}

void AfterDeviceTypeChanged(TMap* current)
{
    Checkpoint("DCU.ADTCAfterDeviceTypeChanged");
    for (const auto& map : Maps()) {
        for (const auto& device : map->Devices)
            if (map.get() == current)
                device->Refresh(DeviceTypes());
            else
                device->ResolveType(DeviceTypes());
        if (MapHooks().AggregateBoundStates)
            MapHooks().AggregateBoundStates(*map);
    }
    UpdateMaps();
}

} // namespace corvix
