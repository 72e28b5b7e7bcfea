#pragma once

#include <QString>

namespace corvix {

// Makes the picture file the desktop's wallpaper (and so reloads it when the
// file changed) on the desktops that allow it from outside: GNOME, Cinnamon,
// MATE and Budgie through gsettings, KDE Plasma through its scripting
// interface on the session bus, XFCE through xfconf-query.  The tools run
// detached with whole arguments, never through a shell, so nothing waits.
// Empty when a tool was started, else why nothing could be done.
QString UpdateDesktopWallpaper(const QString& fileName);

} // namespace corvix
