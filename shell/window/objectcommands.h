#pragma once

#include "shell/window/dialogs/objectdialogs.h"

#include <QObject>

#include <functional>
#include <utility>

class QAction;
class QMenu;
class QWidget;

namespace corvix {

class TDevice;
class TGrObject;
class TMap;
class TPolyLine;

// The commands that open the property dialogs of the shown map's objects:
// "&Properties..." (Alt+Enter) on the first selected object, the colour of
// the first selected line, the node commands of the only selected line and
// the font of the first selected label.
// The dialogs are view-only while the map is not in edit mode.
class TObjectCommands : public QObject {
public:
    // Runs a dialog while the window counts it as open.
    using TModalRunner = std::function<bool(const std::function<bool()>&)>;
    TObjectCommands(QWidget* window, TObjectDialogHost host, TModalRunner modal);

    // The configure request for one object of the shown map (the editor's
    // double click and "Configure" land here too).
    bool Configure(TGrObject& object);
    bool ConfigureSelected();
    bool ChangeColor();
    bool ChangeFont();
    // The node commands on the only selected line; its node edited alone
    // (Select Line Node) is the found node.
    bool AddNode();
    bool DeleteNode();
    bool SelectLineNode();
    // "Configure Device Type...": the type of the device, or of the only
    // selected device of a map in edit mode, in its dialog; the maps follow a
    // confirmed change.
    bool ConfigureDeviceType(TDevice* device = nullptr);

    // The line (and node) a popup menu was opened on; when it names none,
    // the line commands take the selected line and its edited node.
    using TLineTarget = std::function<std::pair<TPolyLine*, int>()>;
    void SetLineTarget(TLineTarget target) { lineTarget_ = std::move(target); }

    QAction* PropertiesAction() const { return actProperties_; }
    // What the dialogs ask of the window, for other callers of
    // ConfigureObject (the map editor's configure requests).
    TObjectDialogHost& Host() { return host_; }
    void AddToMenu(QMenu* menu) const;
    // Enables the actions for the shown map's selection.
    void UpdateEnabled();

private:
    // The line a line command acts on and its node (-1: none): the popup's
    // line, else the first selected line, or with `onlyOne` the selected
    // line when it is the only one.
    std::pair<TPolyLine*, int> TargetLine(TMap& map, bool onlyOne) const;

    QWidget* window_;
    TLineTarget lineTarget_;
    TObjectDialogHost host_;
    TModalRunner modal_;
    QAction* actProperties_ = nullptr;
    QAction* actChangeColor_ = nullptr;
    QAction* actChangeFont_ = nullptr;
    QAction* actCfgDeviceType_ = nullptr;
    QAction* actAddNode_ = nullptr;
    QAction* actDeleteNode_ = nullptr;
    QAction* actSelectLineNode_ = nullptr;
};

// The first selected object of the map in combined order (devices, lines,
// labels), or null.
TGrObject* FirstSelectedObject(TMap& map);

} // namespace corvix
