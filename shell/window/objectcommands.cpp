#include "shell/window/objectcommands.h"

#include "core/checkpoint.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/devicetypes.h"
#include "shell/window/dialogs/devicecfg.h"
#include "shell/window/dialogs/labelcfgform.h"
#include "shell/window/dialogs/linecfgform.h"
#include "shell/window/dialogs/linenodes.h"
#include "shell/window/options/groupcfgform.h"
#include "shell/window/passwordform.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace corvix {

namespace {

template <class List>
auto FirstSelected(const List& list) -> decltype(list[0])
{
    for (const auto& item : list)
        if (item->Selected)
            return item.get();
    return nullptr;
}

// The one selected item of the list; null when none or several are.
template <class List>
auto OnlySelected(const List& list) -> decltype(list[0])
{
    decltype(list[0]) found = nullptr;
    for (const auto& item : list)
        if (item->Selected) {
            if (found)
                return nullptr;
            found = item.get();
        }
    return found;
}

} // namespace

TGrObject* FirstSelectedObject(TMap& map)
{
    if (TDevice* device = FirstSelected(map.Devices))
        return device;
    if (TPolyLine* line = FirstSelected(map.Lines))
        return line;
    return FirstSelected(map.GrLabels);
}

TObjectCommands::TObjectCommands(QWidget* window, TObjectDialogHost host, TModalRunner modal)
    : QObject(window), window_(window), host_(std::move(host)), modal_(std::move(modal))
{
    auto make = [window](const char* name, const QString& text, const QKeySequence& key = {}) {
        auto* action = new QAction(text, window);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        window->addAction(action);
        return action;
    };
    actProperties_ = make("actProperties", QStringLiteral("&Properties..."), QKeySequence(QStringLiteral("Alt+Return")));
    actChangeColor_ = make("actChangeLineColor", QStringLiteral("Line &Color..."));
    actChangeFont_ = make("actChangeLabelFont", QStringLiteral("Label &Font..."));
    actCfgDeviceType_ = make("actCfgDeviceType", QStringLiteral("Configure Device &Type..."));
    connect(actCfgDeviceType_, &QAction::triggered, this, [this] { ConfigureDeviceType(); });
    actAddNode_ = make("actAddNode", QStringLiteral("&Add Node"));
    actDeleteNode_ = make("actDeleteNode", QStringLiteral("&Delete Node"));
    actSelectLineNode_ = make("actSelectLineNode", QStringLiteral("&Select Line Node"));
    connect(actAddNode_, &QAction::triggered, this, [this] { AddNode(); });
    connect(actDeleteNode_, &QAction::triggered, this, [this] { DeleteNode(); });
    connect(actSelectLineNode_, &QAction::triggered, this, [this] { SelectLineNode(); });
    connect(actProperties_, &QAction::triggered, this, [this] { ConfigureSelected(); });
    connect(actChangeColor_, &QAction::triggered, this, [this] { ChangeColor(); });
    connect(actChangeFont_, &QAction::triggered, this, [this] { ChangeFont(); });
}

bool TObjectCommands::Configure(TGrObject& object)
{
    Checkpoint("M.TOC.Configure");
    TMap* map = CurrentMap();
    if (!map)
        return false;
    const bool viewOnly = !map->EditMode;
    const bool changed = modal_([&] { return ConfigureObject(window_, *map, object, viewOnly, &host_); });
    if (changed && host_.DevicesChanged && CurrentMap() == map)
        host_.DevicesChanged(*map);
    return changed;
}

bool TObjectCommands::ConfigureSelected()
{
    TMap* map = CurrentMap();
    TGrObject* object = map ? FirstSelectedObject(*map) : nullptr;
    return object && Configure(*object);
}

std::pair<TPolyLine*, int> TObjectCommands::TargetLine(TMap& map, bool onlyOne) const
{
    if (lineTarget_) {
        const auto [line, node] = lineTarget_();
        // Only a line of this map (the popup may be older than a map switch).
        if (line && std::any_of(map.Lines.begin(), map.Lines.end(), [&](const auto& l) { return l.get() == line; }))
            return {line, node};
    }
    TPolyLine* line = onlyOne ? OnlySelected(map.Lines) : FirstSelected(map.Lines);
    return {line, line ? line->ActiveNode : -1};
}

bool TObjectCommands::ChangeColor()
{
    Checkpoint("M.TOC.ChangeColor");
    TMap* map = CurrentMap();
    TPolyLine* line = map && map->EditMode ? TargetLine(*map, false).first : nullptr;
    if (!line)
        return false;
    const bool ok = modal_([&] { return ChangeLineColor(window_, *map, *line); });
    if (host_.DevicesChanged)
        host_.DevicesChanged(*map);
    return ok;
}

bool TObjectCommands::ChangeFont()
{
    Checkpoint("M.TOC.ChangeFont");
    TMap* map = CurrentMap();
    TGrLabel* label = map && map->EditMode ? FirstSelected(map->GrLabels) : nullptr;
    if (!label)
        return false;
    const bool ok = modal_([&] { return ChangeLabelFont(window_, *map, *label); });
    if (host_.DevicesChanged)
        host_.DevicesChanged(*map);
    return ok;
}

bool TObjectCommands::ConfigureDeviceType(TDevice* device)
{
    Checkpoint("M.TOC.ConfigureDeviceType");
    TMap* map = CurrentMap();
    // Without a device named, the one selected device of a map in edit mode.
    if (!device && map && map->EditMode)
        device = OnlySelected(map->Devices);
    TGroup* type = device ? DeviceTypes().Find(device->GroupId) : nullptr;
    if (!type)
        return false;
    const bool changed = modal_([&] { return corvix::ConfigureDeviceType(*type, window_, TCfgGroupPage::General); });
    if (!changed)
        return false;
    AfterDeviceTypeChanged(map);
    if (map && host_.DevicesChanged)
        host_.DevicesChanged(*map);
    return true;
}

bool TObjectCommands::AddNode()
{
    TMap* map = CurrentMap();
    const auto [line, found] = map && map->EditMode ? TargetLine(*map, true) : std::pair<TPolyLine*, int>{};
    // A locked map asks for the password first.
    if (!line || !CheckCanClose(window_))
        return false;
    const int node = AddLineNode(*map, *line, -1, QPoint(), found);
    line->SetActiveNode(node);
    if (host_.DevicesChanged)
        host_.DevicesChanged(*map);
    return true;
}

bool TObjectCommands::DeleteNode()
{
    TMap* map = CurrentMap();
    if (!map || !map->EditMode)
        return false;
    const auto [line, node] = TargetLine(*map, true);
    if (!line || node < 0 || !CheckCanClose(window_))
        return false;
    DeleteLineNode(*map, *line, node);
    if (host_.DevicesChanged)
        host_.DevicesChanged(*map);
    return true;
}

bool TObjectCommands::SelectLineNode()
{
    TMap* map = CurrentMap();
    TPolyLine* line = map && map->EditMode ? TargetLine(*map, true).first : nullptr;
    if (!line)
        return false;
    SelectNextLineNode(*line);
    if (host_.DevicesChanged)
        host_.DevicesChanged(*map);
    return true;
}

void TObjectCommands::AddToMenu(QMenu* menu) const
{
    menu->addAction(actProperties_);
    menu->addAction(actCfgDeviceType_);
    menu->addSeparator();
    menu->addAction(actChangeColor_);
    menu->addAction(actSelectLineNode_);
    menu->addAction(actAddNode_);
    menu->addAction(actDeleteNode_);
    menu->addSeparator();
    menu->addAction(actChangeFont_);
    connect(menu, &QMenu::aboutToShow, this, &TObjectCommands::UpdateEnabled);
    // The shortcuts work whatever the menu last showed; the commands check
    // the selection themselves.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        for (QAction* action :
             {actProperties_, actCfgDeviceType_, actChangeColor_, actChangeFont_, actAddNode_, actDeleteNode_,
              actSelectLineNode_})
            action->setEnabled(true);
    });
}

void TObjectCommands::UpdateEnabled()
{
    TMap* map = CurrentMap();
    const bool edit = map && map->EditMode;
    actProperties_->setEnabled(map && FirstSelectedObject(*map));
    // Editing commands need edit mode; the node and type commands exactly
    // one selected line or device, colour and font any selected one.
    const TDevice* device = edit ? OnlySelected(map->Devices) : nullptr;
    actCfgDeviceType_->setEnabled(device && DeviceTypes().Find(device->GroupId));
    actChangeColor_->setEnabled(edit && FirstSelected(map->Lines));
    actChangeFont_->setEnabled(edit && FirstSelected(map->GrLabels));
    const TPolyLine* line = edit ? OnlySelected(map->Lines) : nullptr;
    actSelectLineNode_->setEnabled(line != nullptr);
    actAddNode_->setEnabled(line != nullptr);
    actDeleteNode_->setEnabled(line && line->ActiveNode >= 0);
}

} // namespace corvix
