#include "map/devicetypes.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/inifile.h"
#include "core/strholder.h"

#include <algorithm>

namespace corvix {

namespace {

std::unique_ptr<TMyAnimator> LoadPicture(const QString& storedName)
{
    auto picture = std::make_unique<TMyAnimator>();
    if (!storedName.trimmed().isEmpty() && !IsFtpName(storedName))
        picture->LoadFromFile(AbsoluteFileName(storedName));
    return picture;
}

QString FixWorkStation(QString text)
{
    return text.replace(QStringLiteral("WorsStation"), QStringLiteral("WorkStation"));
}

} // namespace

TGroup::TGroup() : Name(GetItem(QStringLiteral("NewDevice"))) {}

void TGroup::SetMainImageFileName(const QString& name)
{
    mainImageFileName_ = name;
    gifMain_.reset();
}

void TGroup::SetPingImageFileName(const QString& name)
{
    pingImageFileName_ = name;
    gifPing_.reset();
}

TMyAnimator* TGroup::GetGifMain()
{
    if (!gifMain_)
        gifMain_ = LoadPicture(mainImageFileName_);
    return gifMain_.get();
}

TMyAnimator* TGroup::GetGifPing()
{
    if (!gifPing_)
        gifPing_ = LoadPicture(pingImageFileName_);
    return gifPing_.get();
}

void TGroup::ClearFrameChangedProm()
{
    if (gifMain_)
        gifMain_->FrameChanged = false;
    if (gifPing_)
        gifPing_->FrameChanged = false;
}

void TGroup::Assign(const TGroup& source)
{
    Checkpoint("GU.TG.Assign");
    Id = source.Id;
    Name = source.Name;
    PollMode = source.PollMode;
    Plugin = source.Plugin;
    PluginName = source.PluginName;
    ShowNameOnToTheRight = source.ShowNameOnToTheRight;
    OpenAnotherMapByDblClick = source.OpenAnotherMapByDblClick;
    ParticipatesInScanning = source.ParticipatesInScanning;
    ShowHints = source.ShowHints;
    SetMainImageFileName(source.mainImageFileName_);
    SetPingImageFileName(source.pingImageFileName_);
    ExtCmd = source.ExtCmd;
    Rules = source.Rules;
}

THintData TGroup::GetHint() const
{
    THintData hint;
    hint.ImageFileName = pingImageFileName_;
    hint.Text = QStringLiteral("<b>") + Name + QStringLiteral("</b>");
    return hint;
}

void TGroup::Save(TMyIniFile& ini, const TPluginLookup& plugins) const
{
    ini.WriteInteger(QStringLiteral("ID"), Id);
    ini.WriteString(QStringLiteral("Name"), Name);
    ini.WriteBoolDef(QStringLiteral("Right"), ShowNameOnToTheRight, false);
    ini.WriteBoolDef(QStringLiteral("MapFile"), OpenAnotherMapByDblClick, false);
    ini.WriteInteger(QStringLiteral("PollMode"), PollMode);
    if (Plugin && plugins.FileName)
        ini.WriteString(QStringLiteral("Plugin"), plugins.FileName(Plugin));
    else if (!PluginName.isEmpty())
        ini.WriteString(QStringLiteral("Plugin"), PluginName); // kept for when it is installed again
    ini.WriteBoolDef(QStringLiteral("Scan"), ParticipatesInScanning, true);
    ini.WriteBoolDef(QStringLiteral("ShowHints"), ShowHints, true);
    ini.WriteString(QStringLiteral("MainImage"), mainImageFileName_);
    ini.WriteString(QStringLiteral("PingImage"), pingImageFileName_);
    ini.WriteStringDef(QStringLiteral("ExtCmd"), ExtCmd, QString());
}

void TGroup::Load(const TMyIniFile& ini, TGroups& types, const TPluginLookup& plugins)
{
    Checkpoint("GU.TG.Load");
    const QString section = ini.CurrentSection() ? ini.CurrentSection()->Name : QString();
    Id = ini.ValueExists(QStringLiteral("ID")) ? ini.ReadInteger(QStringLiteral("ID"), types.NextId())
                                               : types.NextId();
    types.NoteId(Id);
    Name = FixWorkStation(ini.ReadString(QStringLiteral("Name"), section));
    ShowNameOnToTheRight = ini.ReadBool(QStringLiteral("Right"), false);
    OpenAnotherMapByDblClick = ini.ReadBool(QStringLiteral("MapFile"), false);
    const QString modeKey = ini.ValueExists(QStringLiteral("PoolMode")) ? QStringLiteral("PoolMode")
                                                                       : QStringLiteral("PollMode");
    const int mode = ini.ReadInteger(modeKey, PollCheck);
    PollMode = static_cast<unsigned char>(mode >= PollAlwaysOn && mode <= PollCheck ? mode : PollCheck);
    const QString plugin = ini.ReadString(QStringLiteral("Plugin"));
    Plugin = !plugin.isEmpty() && plugins.Find ? plugins.Find(plugin) : nullptr;
    PluginName = plugin;
    ParticipatesInScanning = ini.ReadBool(QStringLiteral("Scan"), true);
    ShowHints = ini.ReadBool(QStringLiteral("ShowHints"), true);
    SetMainImageFileName(FixWorkStation(ini.ReadString(QStringLiteral("MainImage"))));
    SetPingImageFileName(FixWorkStation(ini.ReadString(QStringLiteral("PingImage"))));
    ExtCmd = ini.ReadString(QStringLiteral("ExtCmd"));
}

TGroup* TGroups::Find(int id) const
{
    const auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                     [](const auto& g, int value) { return g->Id < value; });
    return it != items_.end() && (*it)->Id == id ? it->get() : nullptr;
}

void TGroups::Sort()
{
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
}

void TGroups::NoteId(int id)
{
    if (id >= nextId_ && id < std::numeric_limits<int>::max())
        nextId_ = id + 1;
}

TGroup* TGroups::FindByName(const QString& name) const
{
    for (const auto& g : items_)
        if (g->Name == name)
            return g.get();
    return nullptr;
}

TGroups& DeviceTypes()
{
    static TGroups types;
    return types;
}

void AddStdGroups(TGroups& types, const TPluginLookup& plugins)
{
    Checkpoint("GU.ASGAddStdGroups");
    struct Row {
        const char* name;
        const char* key;
        unsigned char mode;
        bool opensMap;
        const char* plugin;
    };
    static constexpr Row Rows[] = {
        {"Server", "Server", 2, false, nullptr},
        {"WorkStation", "WorkStation", 2, false, nullptr},
        {"WorkStation (small)", "WorkStationSmall", 2, false, nullptr},
        {"Computer", "Computer", 2, false, nullptr},
        {"Laptop", "Laptop", 2, false, nullptr},
        {"Internet server", "InternetServer", 2, false, "Connect"},
        {"Mail server", "MailServer", 2, false, "Connect"},
        {"Router", "Router", 2, false, nullptr},
        {"Terminal server", "TerminalServer", 2, false, nullptr},
        {"Mini-computer", "MiniComputer", 2, false, nullptr},
        {"PDA", "PDA", 2, false, nullptr},
        {"Shared resource", "SharedResource", 2, false, "FolderExist"},
        {"Folder", "Folder", 2, false, "FolderExist"},
        {"Internet shortcut", "InternetShortcut", 2, false, "Connect"},
        {"Hub", "Hub", 1, false, nullptr},
        {"Bridge", "Bridge", 2, false, nullptr},
        {"Multiplexer", "Multiplexer", 2, false, nullptr},
        {"Repeater", "Repeater", 1, false, nullptr},
        {"Firewall", "Firewall", 1, false, nullptr},
        {"MainFrame", "MainFrame", 2, false, nullptr},
        {"Modem", "Modem", 1, false, nullptr},
        {"Card", "Card", 2, false, nullptr},
        {"Printer", "Printer", 1, false, nullptr},
        {"Plotter", "Plotter", 1, false, nullptr},
        {"Scanner", "Scanner", 1, false, nullptr},
        {"Fax", "Fax", 1, false, nullptr},
        {"Telephone", "Telephone", 1, false, nullptr},
        {"Communication tower", "CommTower", 0, false, nullptr},
        {"Satellite", "Satellite", 0, false, nullptr},
        {"Satellite dish", "SatelliteDish", 0, false, nullptr},
        {"Network", "Network", 2, true, nullptr},
        {"City", "City", 2, true, nullptr},
        {"Town", "Town", 2, true, nullptr},
        {"Switch", "Switch", 1, false, nullptr},
        {"Fiber Converter", "FiberConverter", 1, false, nullptr},
        {"Radio Modem", "RadioModem", 1, false, nullptr},
        {"Network printer", "Printer", 2, false, "FileExist"},
    };
    for (const Row& row : Rows) {
        const QString name = QString::fromLatin1(row.name);
        if (types.FindByName(name))
            continue;
        const QString key = QString::fromLatin1(row.key);
        auto type = std::make_unique<TGroup>();
        type->Id = types.NewId();
        type->Name = name;
        type->PollMode = row.mode;
        type->OpenAnotherMapByDblClick = row.opensMap;
        type->SetMainImageFileName(QStringLiteral("Images\\Off\\") + key + QStringLiteral(".gif"));
        type->SetPingImageFileName(QStringLiteral("Images\\On\\") + key + QStringLiteral(".gif"));
        if (row.plugin) {
            const QString plugin = QString::fromLatin1(row.plugin);
            type->PluginName = plugin + u'\\' + plugin + QStringLiteral(".dll");
            if (plugins.Find)
                type->Plugin = plugins.Find(QStringLiteral("Plugins\\") + type->PluginName);
        }
        types.Add(std::move(type));
    }
    types.Sort();
}

} // namespace corvix
