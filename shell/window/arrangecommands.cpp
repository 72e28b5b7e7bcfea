#include "shell/window/arrangecommands.h"
#include "shell/window/passwordform.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "map/arrange.h"
#include "map/maphooks.h"
#include "map/maps.h"
#include "map/undo.h"
#include "mapview/mapview.h"
#include "shell/window/groupoperationsform.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include <vector>

namespace corvix {

TArrangeCommands::TArrangeCommands(QWidget* window, THost host)
    : QObject(window), window_(window), host_(std::move(host))
{
    using A = TAlignment;
    const struct {
        const char* name;
        const char* text;
        const char* hint;
        const char* key;
        A alignment;
    } aligns[] = {
        {"actAlignLeft", "Align &Left", "Lines up the left edges of the selected devices", "Alt+Left", A::Left},
        {"actAlignRight", "Align &Right", "Lines up the right edges of the selected devices", "Alt+Right", A::Right},
        {"actAlignTop", "Align &Top", "Lines up the top edges of the selected devices", "Alt+Up", A::Top},
        {"actAlignBottom", "Align &Bottom", "Lines up the bottom edges of the selected devices", "Alt+Down",
         A::Bottom},
        {"actAlignCenterHor", "Align &Center (Hor)", "Lines up the centers of the selected devices horizontally",
         "Alt+C", A::CenterHor},
        {"actAlignCenterVert", "Align &Center (Vert)", "Lines up the centers of the selected devices vertically",
         "Alt+S", A::CenterVert},
    };
    for (const auto& a : aligns) {
        const int alignment = static_cast<int>(a.alignment);
        Make(a.name, QString::fromLatin1(a.text), QString::fromLatin1(a.hint), a.key,
             [this, alignment] { Align(alignment); });
    }
    Make("actAlignToGrid", QStringLiteral("Align to &Grid"),
         QStringLiteral("Align the selected objects to the closest grid point"), "Alt+G", [this] { AlignToGrid(); });
    Make("actArrangeByHorizontal", QStringLiteral("Arrange by &Horizontal"),
         QStringLiteral("Lines up the selected devices horizontally equidistant from each other"), "Alt+H",
         [this] { Arrange(false); });
    Make("actArrangeByVertical", QStringLiteral("Arrange by &Vertical"),
         QStringLiteral("Lines up the selected devices vertically equidistant from each other"), "Alt+V",
         [this] { Arrange(true); });
    Make("actCenterLines", QStringLiteral("&Move Nodes of Lines to Centers"),
         QStringLiteral("Searches for nodes of selected lines which are under devices and moves them to the "
                        "centers of devices"),
         "Alt+D", [this] { CenterLines(); });
    QAction* byLabels = Make("actArrangeByLabels", QStringLiteral("Arrange by &Labels"),
                             QStringLiteral("Uncheck this to arrange devices only by images, and not labels"),
                             nullptr, [this] {
                                 Config().ArrangeByLabels = !Config().ArrangeByLabels;
                                 UpdateState();
                             });
    QAction* linkLines = Make("actLinkLines", QStringLiteral("Li&nk Lines to Devices"),
                              QStringLiteral("Uncheck this to suppress offsetting of lines nodes when devices "
                                             "above them moves"),
                              nullptr, [this] {
                                  if (!Check())
                                      return;
                                  Config().LinkLines = !Config().LinkLines;
                                  UpdateState();
                              });
    byLabels->setCheckable(true);
    linkLines->setCheckable(true);
    const struct {
        const char* name;
        const char* text;
        const char* hint;
        TMapTransform transform;
    } transforms[] = {
        {"actMirror", "&Mirror", "Flips the selected objects horizontally 180 degrees", TMapTransform::Mirror},
        {"actFlip", "&Flip", "Flips the selected objects vertically 180 degrees", TMapTransform::Flip},
        {"actRotateClockwise", "&Rotate Clockwise", "Rotates the selected objects 90 degrees to the right",
         TMapTransform::RotateClockwise},
        {"actRotateCounterClockwise", "Rotate &Counter-Clockwise", "Rotates the selected objects 90 degrees to the left",
         TMapTransform::RotateCounterClockwise},
    };
    for (const auto& t : transforms) {
        const int transform = static_cast<int>(t.transform);
        Make(t.name, QString::fromLatin1(t.text), QString::fromLatin1(t.hint), nullptr,
             [this, transform] { Transform(transform); });
    }
    Make("actGroupOperation", QStringLiteral("&Group Operations..."),
         QStringLiteral("Displays the Group Operations dialog box where you can customize the map according to "
                        "your needs"),
         nullptr, [this] { GroupOperations(); });

    menuAlign_ = new QMenu(QStringLiteral("&Align"), window_);
    menuAlign_->setObjectName(QStringLiteral("menuAlign"));
    for (const char* name : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignCenterHor",
                             "actAlignCenterVert", "actAlignToGrid", "-", "actArrangeByHorizontal",
                             "actArrangeByVertical", "-", "actCenterLines", "-", "actArrangeByLabels",
                             "actLinkLines"}) {
        if (name[0] == '-')
            menuAlign_->addSeparator();
        else
            menuAlign_->addAction(Action(QString::fromLatin1(name)));
    }
    menuRotate_ = new QMenu(QStringLiteral("&Rotate"), window_);
    menuRotate_->setObjectName(QStringLiteral("menuRotate"));
    menuRotate_->addAction(Action(QStringLiteral("actMirror")));
    menuRotate_->addAction(Action(QStringLiteral("actFlip")));
    menuRotate_->addSeparator();
    menuRotate_->addAction(Action(QStringLiteral("actRotateClockwise")));
    menuRotate_->addAction(Action(QStringLiteral("actRotateCounterClockwise")));
    for (QMenu* menu : {menuAlign_, menuRotate_})
        connect(menu, &QMenu::aboutToShow, this, &TArrangeCommands::UpdateState);
    UpdateState();
}

QAction* TArrangeCommands::Make(const char* name, const QString& text, const QString& hint, const char* key,
                                std::function<void()> run)
{
    auto* action = new QAction(text, window_);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (key)
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
    window_->addAction(action);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_[action->objectName()] = action;
    return action;
}

QAction* TArrangeCommands::Action(const QString& objectName) const
{
    const auto it = actions_.find(objectName);
    return it == actions_.end() ? nullptr : it->second;
}

void TArrangeCommands::AddToMenuBar(QMenuBar* bar)
{
    QMenu* edit = bar->findChild<QMenu*>(QStringLiteral("menuEdit"), Qt::FindDirectChildrenOnly);
    if (!edit) {
        edit = new QMenu(QStringLiteral("&Edit"), bar);
        edit->setObjectName(QStringLiteral("menuEdit"));
        // After File, before the rest.
        const auto existing = bar->actions();
        bar->insertMenu(existing.size() > 1 ? existing.at(1) : nullptr, edit);
    }
    edit->addSeparator();
    edit->addMenu(menuAlign_);
    edit->addMenu(menuRotate_);
    edit->addAction(Action(QStringLiteral("actLinkLines")));
    edit->addAction(Action(QStringLiteral("actGroupOperation")));
    connect(edit, &QMenu::aboutToShow, this, &TArrangeCommands::UpdateState);
}

void TArrangeCommands::UpdateState()
{
    const TMap* map = CurrentMap();
    const bool edit = map && map->EditMode;
    int alignable = 0;
    bool deviceOrLabel = false;
    if (map) {
        for (const auto& d : map->Devices)
            alignable += d->Selected ? 1 : 0;
        for (const auto& l : map->GrLabels)
            alignable += l->Selected ? 1 : 0;
        deviceOrLabel = alignable > 0;
    }
    for (const char* name : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignCenterHor",
                             "actAlignCenterVert", "actArrangeByHorizontal", "actArrangeByVertical"})
        Action(QString::fromLatin1(name))->setEnabled(edit && alignable >= 2);
    Action(QStringLiteral("actCenterLines"))->setEnabled(edit && deviceOrLabel);
    for (const char* name : {"actAlignToGrid", "actMirror", "actFlip", "actRotateClockwise", "actRotateCounterClockwise",
                             "actGroupOperation", "actLinkLines", "actArrangeByLabels"})
        Action(QString::fromLatin1(name))->setEnabled(edit);
    Action(QStringLiteral("actArrangeByLabels"))->setChecked(Config().ArrangeByLabels);
    Action(QStringLiteral("actLinkLines"))->setChecked(Config().LinkLines);
}

bool TArrangeCommands::Check() const { return !host_.CheckCanClose || host_.CheckCanClose(); }

TMap* TArrangeCommands::EditableMap() const
{
    TMap* map = CurrentMap();
    return map && map->EditMode ? map : nullptr;
}

void TArrangeCommands::Changed(TMap& map)
{
    if (host_.RepaintMap)
        host_.RepaintMap();
    OnChanged(map);
    UpdateState();
}

namespace {

TArrangeOptions Options() { return {Config().LinkLines, Config().ArrangeByLabels}; }

void NoSelectedDevices() { ShowMessage(MessageKind::Information, GetItem(QStringLiteral("NoSelectedDevices"))); }

} // namespace

void TArrangeCommands::Align(int alignment)
{
    Checkpoint("M.TAC.Align");
    TMap* map = EditableMap();
    if (!map || !Check())
        return;
    if (!AlignSelected(*map, static_cast<TAlignment>(alignment), Options()))
        return NoSelectedDevices();
    Changed(*map);
}

void TArrangeCommands::Arrange(bool vertical)
{
    Checkpoint("M.TAC.Arrange");
    TMap* map = EditableMap();
    if (!map || !Check())
        return;
    if (!ArrangeSelected(*map, vertical, Options()))
        return NoSelectedDevices();
    Changed(*map);
}

void TArrangeCommands::AlignToGrid()
{
    Checkpoint("M.TAC.AlignToGrid");
    TMap* map = EditableMap();
    if (!map || !Check())
        return;
    AlignSelectedToGrid(*map);
    Changed(*map);
}

void TArrangeCommands::CenterLines()
{
    Checkpoint("M.TAC.CenterLines");
    TMap* map = EditableMap();
    if (!map || !Check())
        return;
    if (!MoveNodesToCenters(*map))
        return NoSelectedDevices();
    Changed(*map);
}

void TArrangeCommands::Transform(int transform)
{
    Checkpoint("M.TAC.Transform");
    TMap* map = EditableMap();
    if (!map || !Check())
        return;
    TransformMap(*map, static_cast<TMapTransform>(transform));
    Changed(*map);
}

void TArrangeCommands::GroupOperations()
{
    Checkpoint("M.TAC.GroupOperations");
    TMap* map = EditableMap();
    if (!map)
        return;
    const QSize area = host_.VisibleArea ? host_.VisibleArea() : QSize(640, 480);
    if (!TGroupOperationsForm::Process(window_, *map, host_.CheckCanClose, area, Config().LinkLines))
        return;
    // Types, names and caption sides may have changed: every device of
    // every map takes its type again and re-measures its caption.
    for (const auto& m : Maps())
        for (const auto& d : m->Devices)
            d->Refresh();
    if (host_.DevicesChanged)
        host_.DevicesChanged();
    Changed(*map);
}

TArrangeCommands* InstallArrangeCommands(QMainWindow* window, TMapView* view)
{
    TArrangeCommands::THost host;
    // While changes are locked the commands ask for the password first.
    host.CheckCanClose = [window] { return CheckCanClose(window); };
    host.RepaintMap = [view] { view->RepaintDeviceWindow(); };
    host.VisibleArea = [view] { return view->viewport()->size(); };
    // Devices of other types: the notification rules follow them again.
    host.DevicesChanged = [] {
        if (TMap* map = CurrentMap(); map && MapHooks().DevicesChanged)
            MapHooks().DevicesChanged(*map);
    };
    auto* commands = new TArrangeCommands(window, std::move(host));
    commands->AddToMenuBar(window->menuBar());
    QObject::connect(view, &TMapView::Refreshed, commands, &TArrangeCommands::UpdateState);
    return commands;
}

} // namespace corvix
