#include "shell/window/editcommands.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/configpages.h"
#include "core/strholder.h"
#include "map/clipboard.h"
#include "map/devicetypes.h"
#include "map/linkedmaps.h"
#include "map/maphooks.h"
#include "map/maps.h"
#include "map/undo.h"
#include "mapview/mapview.h"
#include "shell/window/deviceopen.h"
#include "shell/window/editcontroller.h"
#include "shell/window/mainform.h"
#include "shell/window/passwordform.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace corvix {

TEditCommands::TEditCommands(TTamrixMainForm& form) : QObject(&form), form_(form)
{
    controller_ = new TMapEditController(*form.MapView(), this);
    controller_->WatchEscape(form);
    controller_->SetNotReady([this] { return form_.NotReady(); });
    // Locked changes ask for the password over the main window.
    controller_->SetLockCheck([this] { return CheckCanClose(&form_); });
    controller_->SetStatusSink([this](const QString& text) { form_.Status(text); });
    controller_->SetResetStatus([this] { form_.Reset(); });
    controller_->SetPositionSink([this](const QString& text) {
        if (QLabel* panel = form_.StatusPanel(1))
            panel->setText(text);
    });
    connect(controller_, &TMapEditController::PopupRequested, this, &TEditCommands::ShowPopup);
    connect(controller_, &TMapEditController::DefaultActionRequested, this,
            [this](TDevice* device) { DeviceDefaultAction(*device); });
    connect(controller_, &TMapEditController::ConfigureRequested, this,
            [this](TGrObject* object) { ConfigureObject(*object); });
    connect(controller_, &TMapEditController::DevicesChangedOn, this, [this](TMap*) { form_.RefreshMapView(); });
    connect(form.MapView(), &TMapView::Refreshed, this, &TEditCommands::UpdateState);
    connect(controller_, &TMapEditController::EditorRepainted, this, &TEditCommands::UpdateState);

    TMapEditor& editor = controller_->Editor();
    actViewEditMode = Make("actViewEditMode", GetItem(QStringLiteral("SwitchToViewMode")),
                           {QKeySequence(QStringLiteral("Shift+F4"))});
    actViewEditMode->setCheckable(true);
    actUndo = Make("actUndo", QStringLiteral("&Undo"), {QKeySequence(QStringLiteral("Ctrl+Z"))});
    actRedo = Make("actRedo", QStringLiteral("&Redo"), {QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    actCut = Make("actCut", QStringLiteral("C&ut"),
                  {QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Del"))});
    actCopy = Make("actCopy", QStringLiteral("&Copy"),
                   {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Ins"))});
    actPaste = Make("actPaste", QStringLiteral("&Paste"),
                    {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))});
    actDelete = Make("actDelete", QStringLiteral("&Delete"), {QKeySequence(QStringLiteral("Del"))});
    actSelectAll = Make("actSelectAll", QStringLiteral("Select &All"), {QKeySequence(QStringLiteral("Ctrl+A"))});
    actAddLine = Make("actAddLine", QStringLiteral("Add &Line"), {QKeySequence(QStringLiteral("F3"))});
    actAddLabel = Make("actAddLabel", QStringLiteral("Add La&bel..."));
    actOpenDevice = Make("actOpenDevice", QStringLiteral("&Open"));
    actConfigDevice = Make("actConfigDevice", QStringLiteral("Configure &Device..."));
    actBind = Make("actBind", QStringLiteral("&Bind"));
    actCopyDeviceAddress = Make("actCopyDeviceAddress", QStringLiteral("Copy &Address"));
    actConfigLine = Make("actConfigLine", QStringLiteral("Configure &Line..."));
    actConfigLabel = Make("actConfigLabel", QStringLiteral("Configure La&bel..."));

    // Zoom is a view setting: the map keeps its coordinates.
    actZoomIn = Make("actZoomIn", QStringLiteral("Zoom &In"),
                     {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    actZoomOut = Make("actZoomOut", QStringLiteral("Zoom &Out"), {QKeySequence(QStringLiteral("Ctrl+-"))});
    actZoomReset = Make("actZoomReset", QStringLiteral("&Actual Size"), {QKeySequence(QStringLiteral("Ctrl+0"))});
    actZoomFit = Make("actZoomFit", QStringLiteral("Zoom to &Fit"));
    TMapView* view = form.MapView();
    connect(actZoomIn, &QAction::triggered, view, &TMapView::ZoomIn);
    connect(actZoomOut, &QAction::triggered, view, &TMapView::ZoomOut);
    connect(actZoomReset, &QAction::triggered, view, [view] { view->SetZoom(1.0); });
    connect(actZoomFit, &QAction::triggered, view, &TMapView::ZoomToFit);

    connect(actViewEditMode, &QAction::triggered, this, &TEditCommands::SwitchEditMode);
    connect(actUndo, &QAction::triggered, this, [this] { UndoCommand(false); });
    connect(actRedo, &QAction::triggered, this, [this] { UndoCommand(true); });
    connect(actCut, &QAction::triggered, this, [this] { CutCopy(true); });
    connect(actCopy, &QAction::triggered, this, [this] { CutCopy(false); });
    connect(actPaste, &QAction::triggered, this, &TEditCommands::Paste);
    connect(actDelete, &QAction::triggered, this, [this, &editor] {
        if (!form_.NotReady() && controller_->CheckCanClose())
            editor.DeleteSelected(true);
    });
    connect(actSelectAll, &QAction::triggered, this, [this, &editor] {
        if (!form_.NotReady())
            editor.SelectAll();
    });
    connect(actAddLine, &QAction::triggered, this, [&editor] { editor.StartLine(); });
    connect(actAddLabel, &QAction::triggered, this, &TEditCommands::AddLabel);
    connect(actOpenDevice, &QAction::triggered, this, [this] {
        if (TDevice* device = TargetDevice())
            OpenDevice(*device);
    });
    connect(actConfigDevice, &QAction::triggered, this, [this] {
        if (TDevice* device = TargetDevice())
            ConfigureObject(*device);
    });
    connect(actBind, &QAction::triggered, this, &TEditCommands::ToggleBindingFromMenu);
    connect(actCopyDeviceAddress, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actCopyDeviceAddressExecute");
        const TDevice* device = TargetDevice();
        if (device && device->HasPingableAddress())
            QGuiApplication::clipboard()->setText(device->Address);
    });
    connect(actConfigLine, &QAction::triggered, this, [this, &editor] {
        if (!fromPopup_)
            editor.FoundFromSelection();
        if (TPolyLine* line = editor.Found().Line)
            ConfigureObject(*line);
    });
    connect(actConfigLabel, &QAction::triggered, this, [this, &editor] {
        if (!fromPopup_)
            editor.FoundFromSelection();
        if (TGrLabel* label = editor.Found().Label)
            ConfigureObject(*label);
    });

    connect(controller_, &TMapEditController::UserInput, this, [this] { fromPopup_ = false; });
    // Tab steps through the nodes of the selected line (then it moves alone).
    connect(controller_, &TMapEditController::NextNodeRequested, this, [this] {
        const TMap* map = CurrentMap();
        if (selectLineNode_ && map && map->EditMode && SelectedLines(map->Lines).size() == 1)
            selectLineNode_();
    });
    // F2: the properties of the one selected device.
    connect(controller_, &TMapEditController::RenameRequested, this, [this] {
        const TMap* map = CurrentMap();
        if (map && CountSelectedDevices(map->Devices) == 1)
            ConfigureObject(*FirstSelectedDevice(map->Devices));
    });

    menuAddDevice_ = new QMenu(QStringLiteral("Add &Device"), &form_);
    menuAddDevice_->setObjectName(QStringLiteral("menuAddDevice"));
    connect(menuAddDevice_, &QMenu::aboutToShow, this, [this] { FillTypeMenu(*menuAddDevice_, true); });
    menuDeviceType_ = new QMenu(QStringLiteral("Set Device &Type"), &form_);
    menuDeviceType_->setObjectName(QStringLiteral("menuDeviceType"));
    connect(menuDeviceType_, &QMenu::aboutToShow, this, [this] { FillTypeMenu(*menuDeviceType_, false); });
    FillTypeMenu(*menuAddDevice_, true);

    auto popup = [this](const char* name) {
        auto* menu = new QMenu(&form_);
        menu->setObjectName(QString::fromLatin1(name));
        // A popup command acts on the object under the pointer; once the
        // menu has gone (chosen or not) commands act on the selection again.
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { fromPopup_ = false; }); });
        return menu;
    };
    // Commands other parts of the window made (arrange, object, find, map
    // information) join the popups by name.
    auto named = [this](const char* name) { return form_.findChild<QAction*>(QString::fromLatin1(name)); };
    auto addNamed = [&named](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (QAction* action = named(name))
                menu->addAction(action);
    };
    QMenu* menuAlign = form_.findChild<QMenu*>(QStringLiteral("menuAlign"));
    actAppearance = Make("actAppearance", QStringLiteral("A&ppearance..."));
    connect(actAppearance, &QAction::triggered, this, [this] {
        if (!form_.NotReady())
            form_.ShowOptions(cpAppearance);
    });

    popupMap_ = popup("pmMap");
    popupMap_->addMenu(menuAddDevice_);
    popupMap_->addActions({actAddLine, actAddLabel});
    popupMap_->addSeparator();
    popupMap_->addActions({actCut, actCopy, actPaste, actDelete});
    popupMap_->addSeparator();
    popupMap_->addAction(actSelectAll);
    addNamed(popupMap_, {"actSelectLineNode"});
    popupMap_->addSeparator();
    if (menuAlign)
        popupMap_->addMenu(menuAlign);
    addNamed(popupMap_, {"actArrangeByLabels", "actLinkLines"});
    popupMap_->addSeparator();
    popupMap_->addAction(actAppearance);
    popupViewMap_ = popup("pmViewMap");
    addNamed(popupViewMap_, {"actPing", "actFind", "actMapInfo"});
    popupViewMap_->addAction(actSelectAll);
    popupViewMap_->addSeparator();
    popupViewMap_->addAction(actAppearance);
    popupDevice_ = popup("pmDevice");
    popupExtraAddress_ = popup("pmExtraAddress"); // its items come from the commands that act on an address
    popupDevice_->addActions({actOpenDevice, actConfigDevice, actCopyDeviceAddress});
    popupDevice_->addMenu(menuDeviceType_);
    popupDevice_->addAction(actBind);
    popupDevice_->addSeparator();
    popupDevice_->addActions({actCut, actCopy, actDelete});
    popupLine_ = popup("pmLine");
    addNamed(popupLine_, {"actAddNode", "actDeleteNode", "actSelectLineNode"});
    popupLine_->addSeparator();
    popupLine_->addActions({actCut, actCopy, actPaste, actDelete});
    popupLine_->addSeparator();
    addNamed(popupLine_, {"actChangeLineColor"});
    popupLine_->addAction(actConfigLine);
    popupLabel_ = popup("pmLabel");
    if (menuAlign)
        popupLabel_->addMenu(menuAlign);
    popupLabel_->addSeparator();
    popupLabel_->addActions({actCut, actCopy, actDelete});
    popupLabel_->addSeparator();
    addNamed(popupLabel_, {"actChangeLabelFont"});
    popupLabel_->addAction(actConfigLabel);

    // "Up One Map" answers Backspace, as the linked devices' hints say.
    if (auto* back = form_.findChild<QAction*>(QStringLiteral("actBack"))) {
        QList<QKeySequence> keys = back->shortcuts();
        if (!keys.contains(QKeySequence(Qt::Key_Backspace)))
            back->setShortcuts(keys << QKeySequence(Qt::Key_Backspace));
    }

    // Undo, Redo and Save follow the shown map's history.  (The device
    // refresh after undo, redo and paste is the application core's hook
    // plus the window refresh these commands run themselves.)
    MapHooks().UpdateEnabled = [this](TMap&) { UpdateState(); };
    UpdateState();
}

TEditCommands::~TEditCommands()
{
    MapHooks().UpdateEnabled = {};
}

QAction* TEditCommands::Make(const char* name, const QString& text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, &form_);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    // Shortcuts work while the Edit menu is closed (or disabled).
    form_.addAction(action);
    return action;
}

void TEditCommands::AddToMenus(QMenuBar& bar, QAction* before, QMenu& view)
{
    // One Edit menu: the arrange commands may have made it already; these
    // commands go first in it.
    menuEdit_ = bar.findChild<QMenu*>(QStringLiteral("menuEdit"), Qt::FindDirectChildrenOnly);
    const bool existing = menuEdit_ != nullptr;
    if (!existing) {
        menuEdit_ = new QMenu(QStringLiteral("&Edit"), &bar);
        menuEdit_->setObjectName(QStringLiteral("menuEdit"));
    }
    QAction* next = menuEdit_->actions().value(0);
    auto add = [this, next](QAction* action) { menuEdit_->insertAction(next, action); };
    for (QAction* a : {actUndo, actRedo})
        add(a);
    menuEdit_->insertSeparator(next);
    for (QAction* a : {actCut, actCopy, actPaste, actDelete, actSelectAll})
        add(a);
    menuEdit_->insertSeparator(next);
    add(menuAddDevice_->menuAction());
    for (QAction* a : {actAddLine, actAddLabel})
        add(a);
    menuEdit_->insertSeparator(next);
    for (QAction* a : {actOpenDevice, actConfigDevice})
        add(a);
    add(menuDeviceType_->menuAction());
    for (QAction* a : {actConfigLine, actConfigLabel})
        add(a);
    connect(menuEdit_, &QMenu::aboutToShow, this, [this] {
        fromPopup_ = false;
        UpdateState();
    });
    if (!existing)
        bar.insertMenu(before, menuEdit_);
    view.addSeparator();
    view.addActions({actZoomIn, actZoomOut, actZoomReset, actZoomFit});
    view.addSeparator();
    view.addAction(actViewEditMode);
    UpdateState();
}

void TEditCommands::SetSelectLineNode(QAction* action, std::function<void()> run)
{
    selectLineNode_ = std::move(run);
    if (action)
        action->setShortcut(QKeySequence(Qt::Key_Tab));
}

QMenu* TEditCommands::Popup(TEditPopup kind) const
{
    switch (kind) {
    case TEditPopup::Device: return popupDevice_;
    case TEditPopup::Line: return popupLine_;
    case TEditPopup::Label: return popupLabel_;
    case TEditPopup::Map: return popupMap_;
    case TEditPopup::ViewMap: return popupViewMap_;
    case TEditPopup::ExtraAddress: return popupExtraAddress_;
    }
    return nullptr;
}

void TEditCommands::MapSwitched()
{
    controller_->MapSwitched();
    UpdateState();
}

void TEditCommands::UpdateState()
{
    const TMap* map = CurrentMap();
    const bool edit = map && map->EditMode;
    bool selected = false;
    int devices = 0, lines = 0;
    const TDevice* device = nullptr;
    if (map) {
        for (const auto& d : map->Devices)
            if (d->Selected && devices++ == 0)
                device = d.get();
        for (const auto& l : map->Lines)
            lines += l->Selected ? 1 : 0;
        selected = devices > 0 || lines > 0 ||
                   std::any_of(map->GrLabels.begin(), map->GrLabels.end(), [](const auto& l) { return l->Selected; });
    }
    actViewEditMode->setChecked(edit);
    actViewEditMode->setEnabled(map != nullptr);
    actViewEditMode->setText(GetItem(edit ? QStringLiteral("SwitchToViewMode") : QStringLiteral("SwitchToEditMode")));
    if (menuEdit_)
        menuEdit_->setEnabled(edit);
    actUndo->setEnabled(map && CanUndo(*map));
    actRedo->setEnabled(map && CanRedo(*map));
    actCopy->setEnabled(selected);
    actCut->setEnabled(selected && edit);
    actDelete->setEnabled(selected && edit);
    actPaste->setEnabled(edit && CanPaste());
    actSelectAll->setEnabled(map != nullptr);
    actAddLine->setEnabled(edit);
    actAddLabel->setEnabled(edit);
    menuAddDevice_->setEnabled(edit);
    const bool oneDevice = devices == 1;
    actConfigDevice->setEnabled(oneDevice && edit);
    menuDeviceType_->setEnabled(devices > 0 && edit);
    actOpenDevice->setEnabled(oneDevice && device->CanOpen());
    actCopyDeviceAddress->setEnabled(oneDevice && device->HasPingableAddress());
    actConfigLine->setEnabled(lines == 1);
}

// ---- popup menus

void TEditCommands::ShowPopup(TEditPopup kind, QPoint globalPos)
{
    QMenu* menu = Popup(kind);
    if (!menu || menu->isEmpty())
        return;
    UpdateState();
    TMapEditor& editor = controller_->Editor();
    const TEditorHit& found = editor.Found();
    if (kind == TEditPopup::Device && found.Device) {
        TDevice& device = *found.Device;
        actOpenDevice->setEnabled(device.CanOpen());
        actCopyDeviceAddress->setEnabled(device.HasPingableAddress());
        TMap* map = CurrentMap();
        const bool edit = map && map->EditMode;
        actConfigDevice->setEnabled(edit);
        menuDeviceType_->setEnabled(edit);
        // Bind/Unbind: the device under the pointer to the bind-type device
        // selected before the click (window managers often take Alt+click).
        TDevice* bind = editor.BindDeviceAtPress();
        const bool canBind = edit && bind && bind != &device;
        actBind->setVisible(canBind);
        if (canBind) {
            const bool bound = std::find(bind->BoundDevices.begin(), bind->BoundDevices.end(), &device) !=
                               bind->BoundDevices.end();
            actBind->setText((bound ? QStringLiteral("Un&bind from '") : QStringLiteral("&Bind to '")) +
                             bind->OneLineName() + u'\'');
        }
        const bool open = device.OpensMap() ||
                          (Config().OnDoubleClickAction == dcaFileExplorer && device.CanOpen());
        QAction* other = !device.OpensMap() && deviceDefault_.Item ? deviceDefault_.Item(device) : nullptr;
        menu->setDefaultAction(other ? other : open ? actOpenDevice : actConfigDevice);
    }
    TMap* map = CurrentMap();
    const bool edit = map && map->EditMode;
    auto enable = [this](const char* name, bool on) {
        if (QAction* action = form_.findChild<QAction*>(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    if (kind == TEditPopup::Line) {
        actConfigLine->setEnabled(found.Line != nullptr);
        for (const char* name : {"actAddNode", "actSelectLineNode", "actChangeLineColor"})
            enable(name, edit && found.Line);
        enable("actDeleteNode", edit && found.Line && found.Node >= 0);
    }
    if (kind == TEditPopup::Label)
        enable("actChangeLabelFont", edit && found.Label);
    if (kind == TEditPopup::Map) {
        int lines = 0;
        for (const auto& line : map->Lines)
            lines += line->Selected ? 1 : 0;
        enable("actSelectLineNode", edit && lines == 1);
    }
    actAppearance->setEnabled(map != nullptr);
    fromPopup_ = true;
    lastPopup_ = menu;
    menu->popup(globalPos);
}

void TEditCommands::FillTypeMenu(QMenu& menu, bool addDevice)
{
    for (QAction* old : menu.actions()) {
        menu.removeAction(old);
        old->deleteLater();
    }
    const TDevice* device = addDevice ? nullptr : TargetDevice();
    for (const auto& type : DeviceTypes()) {
        QAction* item = menu.addAction(type->Name);
        const int id = type->Id;
        item->setData(id);
        if (addDevice) {
            if (id == lastTypeId_)
                menu.setDefaultAction(item);
            connect(item, &QAction::triggered, this, [this, id] { AddDevice(id); });
        } else {
            item->setCheckable(true);
            item->setChecked(device && device->GroupId == id);
            if (item->isChecked())
                menu.setDefaultAction(item);
            connect(item, &QAction::triggered, this, [this, id] { SetDeviceType(id); });
        }
    }
}

TEditorHit TEditCommands::TargetLine() const
{
    // Outside a popup the object commands take the first selected line.
    if (!fromPopup_)
        return {};
    const TEditorHit& found = controller_->Editor().Found();
    TEditorHit hit;
    hit.Line = found.Line;
    hit.Node = found.Line ? found.Node : -1;
    return hit;
}

int TEditCommands::TargetExtraAddress()
{
    return fromPopup_ ? controller_->Editor().Found().ExtraAddress : -1;
}

TDevice* TEditCommands::TargetDevice()
{
    TMapEditor& editor = controller_->Editor();
    if (!fromPopup_)
        editor.FoundFromSelection();
    return editor.Found().Device;
}

// ---- commands

void TEditCommands::Changed(TMap& map, bool devices)
{
    if (devices)
        form_.RefreshMapView();
    else
        form_.MapView()->RepaintDeviceWindow();
    OnChanged(map);
    UpdateState();
}

void TEditCommands::SwitchEditMode()
{
    Checkpoint("M.TTMF.actViewEditModeExecute");
    TMap* map = CurrentMap();
    if (form_.NotReady() || !map) {
        UpdateState();
        return;
    }
    if (map->EditMode) {
        // Unsaved changes are offered for saving first; Cancel keeps edit mode.
        if (!form_.CheckForSave()) {
            UpdateState();
            return;
        }
        controller_->Editor().CancelLine();
        if (editModeGuard_)
            editModeGuard_(*map, false); // a failed unlock is reported; view mode all the same
        map->EditMode = false;
    } else {
        if (editModeGuard_ && !editModeGuard_(*map, true)) {
            UpdateState();
            return;
        }
        map->EditMode = true;
    }
    UpdateState();
    form_.Reset();
}

void TEditCommands::UndoCommand(bool redo)
{
    Checkpoint(redo ? "M.TTMF.actRedoExecute" : "M.TTMF.actUndoExecute");
    if (form_.NotReady())
        return;
    TMapEditor& editor = controller_->Editor();
    editor.CancelLine();
    if (redo)
        Redo();
    else
        Undo();
    editor.ClearFound();
    form_.RefreshMapView();
    UpdateState();
}

void TEditCommands::CutCopy(bool cut)
{
    TMap* map = CurrentMap();
    if (form_.NotReady() || !map || (cut && !map->EditMode) || !controller_->CheckCanClose())
        return;
    CopyToClipboard(cut);
    if (cut) {
        controller_->Editor().ClearFound();
        Changed(*map, true);
    }
    UpdateState();
}

void TEditCommands::Paste()
{
    TMap* map = CurrentMap();
    if (form_.NotReady() || !map || !map->EditMode || !controller_->CheckCanClose())
        return;
    PasteFromClipboard();
    form_.RefreshMapView();
    UpdateState();
}

void TEditCommands::AddDevice(int typeId)
{
    Checkpoint("M.TTMF.AddDevice");
    TMap* map = CurrentMap();
    const TGroup* type = DeviceTypes().Find(typeId);
    if (form_.NotReady() || !map || !map->EditMode || !type || !controller_->CheckCanClose())
        return;
    lastTypeId_ = typeId;
    const QPoint at = controller_->Editor().LastPoint();
    auto created = std::make_unique<TDevice>();
    created->GroupId = typeId;
    created->Id = map->Devices.NewId();
    created->Name = type->PollMode == TGroup::PollBind ? type->Name : QStringLiteral("%Address");
    created->SetLeftTop(std::max(0, at.x()), std::max(0, at.y()));
    map->Objects().ClearSelected();
    created->SetSelected(true);
    TDevice* device = map->Devices.Add(std::move(created));
    device->Refresh();
    device->UpdateSize();
    map->Devices.UpdateShownAsBound();
    form_.MapView()->RepaintDeviceWindow();
    if (configureNew_) {
        // The dialog's OK takes the undo snapshot; Cancel: the device goes again.
        if (!configureNew_(*map, *device)) {
            if (map->Devices.IndexOf(device) >= 0)
                map->Objects().ExtractDevice(device);
            form_.RefreshMapView();
            UpdateState();
            return;
        }
        UpdateDeviceMap(*device);
        form_.RefreshMapView();
        UpdateState();
        return;
    }
    UpdateDeviceMap(*device);
    Changed(*map, true);
}

void TEditCommands::AddLabel()
{
    Checkpoint("M.TTMF.actAddLabelExecute");
    TMap* map = CurrentMap();
    if (form_.NotReady() || !map || !map->EditMode || !controller_->CheckCanClose())
        return;
    const QPoint at = controller_->Editor().LastPoint();
    auto created = std::make_unique<TGrLabel>();
    created->Left = std::max(0, at.x());
    created->Top = std::max(0, at.y());
    map->Objects().ClearSelected();
    created->SetSelected(true);
    // On the map while its dialog is open, so that the dialog's undo
    // snapshot holds it; Cancel takes it away again.
    TGrLabel* label = map->GrLabels.Add(std::move(created));
    map->Devices.UpdateShownAsBound();
    if (configure_) {
        if (!configure_(&form_, *map, *label, false)) {
            if (const int index = map->GrLabels.IndexOf(label); index >= 0)
                map->GrLabels.Extract(index);
        }
        form_.MapView()->RepaintDeviceWindow();
        UpdateState();
        return;
    }
    Changed(*map, false);
}

void TEditCommands::SetDeviceType(int typeId)
{
    TMap* map = CurrentMap();
    if (form_.NotReady() || !map || !map->EditMode || !DeviceTypes().Find(typeId) || !controller_->CheckCanClose())
        return;
    std::vector<TDevice*> targets;
    if (TDevice* found = TargetDevice(); found && !found->Selected)
        targets.push_back(found);
    for (const auto& device : map->Devices)
        if (device->Selected)
            targets.push_back(device.get());
    for (TDevice* device : targets) {
        device->GroupId = typeId;
        device->Refresh();
        device->UpdateSize();
        UpdateDeviceMap(*device);
    }
    map->Devices.UpdateShownAsBound();
    if (!targets.empty())
        Changed(*map, true);
}

void TEditCommands::ToggleBindingFromMenu()
{
    TMap* map = CurrentMap();
    TMapEditor& editor = controller_->Editor();
    TDevice* bind = editor.BindDeviceAtPress();
    TDevice* device = editor.Found().Device;
    if (form_.NotReady() || !map || !map->EditMode || !fromPopup_ || !bind || !device || bind == device ||
        !controller_->CheckCanClose())
        return;
    TDevices::ToggleBinding(*bind, *device);
    map->Devices.UpdateShownAsBound();
    if (MapHooks().AggregateBoundStates)
        MapHooks().AggregateBoundStates(*map);
    Changed(*map, true);
}

void TEditCommands::OpenDevice(TDevice& device)
{
    Checkpoint("M.TTMF.actOpenDeviceExecute");
    if (form_.NotReady())
        return;
    if (device.OpensMap()) {
        const TShownMap shown = OpenLinkedMap(device);
        if (shown.Map)
            form_.SelectMap(shown.Map, shown.IsNew);
        form_.Reset();
    } else {
        OpenDeviceAddress(device);
    }
}

void TEditCommands::DeviceDefaultAction(TDevice& device)
{
    // "Execute first external command": the device's default command runs.
    if (!device.OpensMap() && Config().OnDoubleClickAction == dcaRunFirstCommand && defaultCommand_ &&
        defaultCommand_(device))
        return;
    if (!device.OpensMap() && deviceDefault_.Item && deviceDefault_.Item(device)) {
        deviceDefault_.Run(device);
        return;
    }
    if (device.OpensMap() || (Config().OnDoubleClickAction == dcaFileExplorer && device.CanOpen()))
        OpenDevice(device);
    else
        ConfigureObject(device);
}

bool TEditCommands::ConfigureObject(TGrObject& object)
{
    TMap* map = CurrentMap();
    if (form_.NotReady() || !map || !configure_)
        return false;
    // The dialog applies a confirmed change with its own undo snapshot.
    const bool changed = configure_(&form_, *map, object, !map->EditMode);
    UpdateState();
    return changed;
}

} // namespace corvix
