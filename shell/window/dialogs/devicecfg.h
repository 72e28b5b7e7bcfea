#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

namespace corvix {

class TDevice;
class TGroup;
class TGroups;
class TMap;

// Which rows of the device dialog's "Type" page the chosen type needs.
struct TDeviceCfgRows {
    bool Address = false;
    bool MapFile = false;
    bool ExtraAddresses = false;
    bool Port = false;
    bool UserName = false;
    bool Password = false;
    bool Params = false;
    bool Bind = false;
};
// The rows for a type (none: nothing but the type list).  The plug-in
// fields follow the type's plug-in unless it binds to other devices.
TDeviceCfgRows DeviceCfgRows(const TGroup* type);

// The port field: the run of digits at the end of the trimmed text, 139
// when there is none.  Values beyond 16 bits are not ports: ParsePortText
// refuses them (and 0) with a message for the user.
int TextToPort(const QString& text);
bool ParsePortText(const QString& text, quint16& port, QString& error);
// The first line of the port list that names the port, else the number.
QString PortToText(quint16 port, const QStringList& serviceLines);
// The lines of "Plugins\Connect\Services.txt"; empty when it cannot be read.
QStringList ReadServiceLines();

// After a device type was confirmed in its dialog: every device of every
// map takes its type again and bound states are derived anew; the devices
// of the shown map are re-measured and the maps they open are loaded.
void AfterDeviceTypeChanged(TMap* current);

// What the device dialog edits, as texts of its fields.
struct TDeviceCfgValues {
    QString Name;
    QString HintText; // mini markup
    QString ImageFileName;
    int GroupId = -1;
    QString Address;
    QString MapFile;
    QString AddressesText;       // "a; b; c"
    std::vector<QPoint> Positions; // mark offsets of the extra addresses, in order
    QString PortText;
    QString UserName;
    // The stored password is never shown: the field starts empty and a
    // typed text replaces the password; an empty field keeps it.
    QString NewPassword;
    QString Params;
};

// The rules of the device dialog, free of widgets.
class TDeviceCfg {
public:
    // The fields for a device (the password field empty).
    static TDeviceCfgValues Read(const TDevice& device, const QStringList& serviceLines);
    // Empty when the values may be applied, else the message for the user.
    static QString Check(const TDeviceCfgValues& values, const TGroups& types);
    // Stores the values in the device, refreshes it (type, name, size, the
    // map it opens, bound states) and records the change for undo.  The
    // values must have passed Check.
    static void Apply(TMap& map, TDevice& device, const TDeviceCfgValues& values, const TGroups& types);
};

} // namespace corvix
