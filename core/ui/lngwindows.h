#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace corvix {

// The windows of the program in the order in which a complete language file
// lists them.  A window module registers its window under its place, so the
// language file of the running program includes it without changes here.
enum class TLngWindowOrder : int {
    MainWindow = 0,
    Options,
    DeviceTypeProperties,
    LineProperties,
    DeviceProperties,
    ErrorList,
    MapInformation,
    Watcher,
    WatcherOptions,
    ApplicationTitle,
    KickItemProperties,
    Scan,
    Wizard,
    NotificationList,
    NotificationOptions,
    NotificationProperties,
    Addresses,
    ExternalCommandProperties,
    Recipients,
    SetupKit,
    Password,
    Lock,
    Print,
    GroupOperations,
    FtpProperties,
    LabelProperties,
    ToolBarCustomizing,
    PluginChoice,
    FtpConnection,
    MessageNotification,
    About,
    History,
};

struct TLngWindow {
    TLngWindowOrder Order;
    QString Name; // the window's objectName (its language-file part name)
    // Creates a translated window for writing its texts when none exists.
    std::function<std::unique_ptr<QWidget>()> Create;
    bool SkipCaption = false; // the main window's caption is the program's
};

// Registers a window; a second registration of the same name replaces it.
// The window layer registers the program's windows at start.
void RegisterLngWindow(TLngWindow window);
// The registered windows in file order.
const std::vector<TLngWindow>& LngWindows();

// The windows of the program that exist now (their objectName is set; menus
// are parts of their windows).
std::vector<QWidget*> ExistingWindows();
// The existing window with that window name ("CfgForm" finds "CfgForm_2"),
// or null.
QWidget* FindWindow(const QString& windowName);

} // namespace corvix
