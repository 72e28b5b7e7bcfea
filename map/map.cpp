#include "map/map.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/filemessages.h"
#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "core/textcodec.h"
#include "map/laststatus.h"
#include "map/maps.h"
#include "map/mapsettings.h"
#include "map/mapshistory.h"
#include "map/password.h"
#include "map/undo.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace corvix {
namespace {

int NextMapId()
{
    static int counter = 0;
    return ++counter;
}

QString Numbered(const char* kind, int n) { return QLatin1String(kind) + QString::number(n); }

int ClampCoordinate(int value) { return std::clamp(value, -TMap::MaxCoordinate, TMap::MaxCoordinate); }

// Map files come from other computers: coordinates far outside any canvas
// are brought back so that sums of positions and sizes cannot overflow.
void ClampDevice(TDevice& device)
{
    device.SetLeftTop(ClampCoordinate(device.Left), ClampCoordinate(device.Top));
    for (const auto& address : device.ExtraAddresses) {
        address->X = ClampCoordinate(address->X);
        address->Y = ClampCoordinate(address->Y);
    }
}

void ClampLine(TPolyLine& line)
{
    for (TNode& node : line.Nodes) {
        node.X = ClampCoordinate(node.X);
        node.Y = ClampCoordinate(node.Y);
    }
}

void ClampLabel(TGrLabel& label)
{
    label.Left = ClampCoordinate(label.Left);
    label.Top = ClampCoordinate(label.Top);
    label.Width = std::clamp(label.Width, 0, TMap::MaxCoordinate);
    label.Height = std::clamp(label.Height, 0, TMap::MaxCoordinate);
}

// The stored value of a key, trying the given position first (the status
// file keeps devices in list order, so this is nearly always a hit).
QString ValueAt(const TSection& section, const QString& key, qsizetype index)
{
    if (index >= 0 && index < section.Names.size() && section.Names.at(index) == key)
        return section.Values.at(index);
    return section.Value(key);
}

// A device checked by nobody keeps the state its type gives it: without a
// type, with an always-on type, or (unless bound to others) without address.
bool StateComesFromType(const TDevice& device)
{
    return !device.IsPolled() || (!device.IsBindType() && device.Address.isEmpty());
}

void ApplyStoredStatus(TDevice& device, const QString& value)
{
    const TStoredStatus status = ParseStoredStatus(value);
    device.Status.Phase = static_cast<unsigned char>(status.Phase);
    device.Status.Alive = status.Alive;
    if (status.Suspended)
        device.Status.Suspended = *status.Suspended;
    if (device.HasExtraAddresses())
        for (const auto& address : device.ExtraAddresses)
            address->Alive = status.ExtraAddressesAlive;
}

// The actual letter case of a local file whose name differs only in case
// (maps drawn on systems that ignore letter case link "maps\demo.map").
QString FindFileIgnoringCase(const QString& absoluteName)
{
    if (IsFtpName(absoluteName) || QFileInfo::exists(absoluteName))
        return absoluteName;
    const QFileInfo info(absoluteName);
    const QDir folder = info.dir();
    if (!folder.exists())
        return absoluteName;
    const QStringList all = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : all)
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return absoluteName;
}

} // namespace

// ---- times --------------------------------------------------------------------

QString ModificationTimeToStr(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime ParseModificationTime(const QString& text, const QDateTime& now)
{
    if (text.size() != 19)
        return now;
    const QDate date = ParseCabiningDate(text.left(10), now.date());
    const QString clock = text.mid(11);
    const QTime current = now.time();
    const QTime time(StrToIntDef(clock.mid(0, 2), current.hour()), StrToIntDef(clock.mid(3, 2), current.minute()),
                     StrToIntDef(clock.mid(6, 2), current.second()));
    return QDateTime(date, time.isValid() ? time : current);
}

// ---- TMap ---------------------------------------------------------------------

TMap::TMap() : MapId(NextMapId()), Appearance(DefaultAppearance())
{
    Checkpoint("MU.TM.Create");
    Devices.SetAppearance(&Appearance);
    if (MapHooks().CreateServerLink)
        Server = MapHooks().CreateServerLink(*this);
    DoNew();
}

TMap::~TMap()
{
    // Lines refer to devices and devices to each other: free in one place.
    FreeItems();
}

void TMap::DoNew()
{
    Checkpoint("MU.TM.DoNew");
    SetFileName(DefaultFileName());
    HasFile = false;
    LoadFailed = false;
    Closed = false;
    ServerChecked = false;
    ChangedExternally = false;
    EditMode = MapSettings().EditMode;
    ModificationTime = QDateTime();
    Author.clear();
    FreeItems();
    Devices.NextDeviceId = 0;
    Devices.IdsChanged = false;
}

void TMap::SetFileName(const QString& name)
{
    const QString absolute = AbsoluteFileName(name);
    LowerName = absolute.toLower();
    const QString found = FindFileIgnoringCase(absolute);
    FileName = RelativeFileName(found == absolute ? name : found);
}

bool TMap::Load(const QString& nameGiven, bool showError)
{
    Checkpoint("MU.TM.Load");
    // Reload passes FileName itself, which DoNew replaces.
    const QString name = nameGiven;
    DoNew();
    SetFileName(name);
    HasFile = true;
    // A reloaded file shows its own look; keys it lacks take the default.
    Appearance = DefaultAppearance();
    TMyIniFile ini(FileName);
    if (!ini.Load()) {
        LoadFailed = true;
        if (showError)
            AddError(UnableToReadText(FileName, ini.ErrorText()));
        return false;
    }
    ReadFrom(ini, LastStatus());
    return true;
}

bool TMap::LoadText(const QString& nameGiven, const QString* text, bool showError)
{
    Checkpoint("MU.TM.LoadText");
    const QString name = nameGiven;
    DoNew();
    SetFileName(name);
    HasFile = true;
    if (!text) {
        if (showError)
            AddError(FormatMessage(GetItem(QStringLiteral("UnableToReadFile")),
                                   {RedactFtpPassword(AbsoluteFileName(FileName))}));
        return false;
    }
    TMyIniFile ini(FileName);
    ini.LoadFromText(*text);
    ReadFrom(ini, LastStatus());
    return true;
}

void TMap::ReadFrom(TMyIniFile& ini, const TLastStatus* status)
{
    Checkpoint("MU.TM.ReadFrom");
    if (ini.OpenSection(QStringLiteral("MapInfo"))) {
        Author = ini.ReadString(QStringLiteral("Author"), Author);
        ModificationTime = ParseModificationTime(ini.ReadString(QStringLiteral("ModificationTime")),
                                                 QDateTime::currentDateTime());
    }
    if (ini.OpenSection(QStringLiteral("Appearance")))
        Appearance.Load(ini);
    ReadDevices(ini, status);
    ReadLines(ini);
    ReadLabels(ini);
    for (const auto& device : Devices)
        device->ResolveBindings(Devices);
    if (MapHooks().AggregateBoundStates)
        MapHooks().AggregateBoundStates(*this);
}

void TMap::ReadDevices(TMyIniFile& ini, const TLastStatus* status)
{
    const TSection* states = status ? status->FindSection(FileName) : nullptr;
    const QString where = RedactFtpPassword(ini.FileName());
    // A "Password" that is not hexadecimal is refused; the device reader
    // then leaves the password empty and names file and key in the error list.
    const TPasswordCodec decode = [](const QString& stored) {
        QString plain;
        if (!DecodePassword(stored, plain))
            throw std::invalid_argument("not a hexadecimal password");
        return plain;
    };
    for (int n = 0; ini.OpenSection(Numbered("Device", n)); ++n) {
        auto device = std::make_unique<TDevice>();
        try {
            device->Load(ini, decode);
        } catch (const std::exception& e) {
            AddError(QStringLiteral("Device%1 of %2 skipped: %3").arg(n).arg(where, QString::fromUtf8(e.what())));
            continue;
        }
        ClampDevice(*device);
        device->ResolveType();
        if (device->Id >= 0 && !StateComesFromType(*device))
            ApplyStoredStatus(*device, states ? ValueAt(*states, QString::number(device->Id), n) : QString());
        Devices.Add(std::move(device));
    }
    Devices.NormalizeIds();
}

void TMap::ReadLines(TMyIniFile& ini)
{
    const QString where = RedactFtpPassword(ini.FileName());
    for (int n = 0; ini.OpenSection(Numbered("Line", n)); ++n) {
        auto line = std::make_unique<TPolyLine>();
        try {
            line->Load(ini);
        } catch (const std::exception& e) {
            AddError(QStringLiteral("Line%1 of %2 skipped: %3").arg(n).arg(where, QString::fromUtf8(e.what())));
            continue;
        }
        if (line->Nodes.size() < 2)
            continue;
        ClampLine(*line);
        Lines.Add(std::move(line));
    }
}

void TMap::ReadLabels(TMyIniFile& ini)
{
    const QString where = RedactFtpPassword(ini.FileName());
    GrLabels.Clear();
    for (int n = 0; ini.OpenSection(Numbered("Label", n)); ++n) {
        auto label = std::make_unique<TGrLabel>();
        try {
            label->Load(ini);
        } catch (const std::exception& e) {
            AddError(QStringLiteral("Label%1 of %2 skipped: %3").arg(n).arg(where, QString::fromUtf8(e.what())));
            continue;
        }
        ClampLabel(*label);
        GrLabels.Add(std::move(label));
    }
}

void TMap::WriteTo(TMyIniFile& ini) const
{
    Checkpoint("MU.TM.WriteTo");
    ini.CreateSection(QStringLiteral("MapInfo"));
    ini.WriteString(QStringLiteral("Author"), Author);
    ini.WriteString(QStringLiteral("ModificationTime"),
                    ModificationTimeToStr(ModificationTime.isValid() ? ModificationTime
                                                                     : QDateTime::currentDateTime()));
    ini.CreateSection(QStringLiteral("Appearance"));
    Appearance.Save(ini);
    const TPasswordCodec encode = [](const QString& plain) { return EncodePassword(plain); };
    int n = 0;
    for (const auto& device : Devices) {
        ini.CreateSection(Numbered("Device", n++));
        device->Save(ini, encode);
    }
    n = 0;
    for (const auto& line : Lines) {
        ini.CreateSection(Numbered("Line", n++));
        line->Save(ini);
    }
    n = 0;
    for (const auto& label : GrLabels) {
        ini.CreateSection(Numbered("Label", n++));
        label->Save(ini);
    }
}

bool TMap::Save()
{
    Checkpoint("MU.TM.Save");
    const TMapHooks& hooks = MapHooks();
    if (hooks.ShowStatusText)
        hooks.ShowStatusText(GetItem(QStringLiteral("Saving")));
    StampModificationTime();
    TMyIniFile ini(FileName);
    WriteTo(ini);
    // A program folder without "Maps" (or a new folder named in Save As).
    if (!IsFtpName(ini.FileName()))
        QDir().mkpath(QFileInfo(ini.FileName()).absolutePath());
    // The store writes a temporary file and renames it over the old one: a
    // failed save leaves the old file as it was.
    const bool written = ini.Save(true);
    if (hooks.ShowStatusText)
        hooks.ShowStatusText({});
    if (!written)
        return false;
    return MarkSaved(false);
}

void TMap::StampModificationTime()
{
    // Whole seconds: the file keeps no more, and the map must equal its file.
    const QDateTime now = QDateTime::currentDateTime();
    ModificationTime = now.addMSecs(-now.time().msec());
}

QByteArray TMap::SaveBytes()
{
    Checkpoint("MU.TM.SaveBytes");
    StampModificationTime();
    TMyIniFile ini(FileName);
    WriteTo(ini);
    return EncodeText(ini.SaveToText());
}

bool TMap::MarkSaved(bool changedSince)
{
    Checkpoint("MU.TM.MarkSaved");
    HasFile = true;
    LoadFailed = false;
    RegisterRecentMap(*this);
    if (!changedSince) {
        Devices.IdsChanged = false;
        ClearUndo(*this);
    }
    return Server ? Server->MapSaved(*this) : true;
}

void TMap::WriteStatus(TLastStatus& status) const
{
    status.EraseSection(FileName);
    status.CreateSection(FileName);
    for (const auto& device : Devices)
        status.WriteString(QString::number(device->Id), StoredStatusValue(device->Status.Alive, device->Status.Suspended));
}

} // namespace corvix
