#pragma once

#include <QIcon>

namespace corvix::TrayIcons {

// The program's icon (window and tray): three linked computers on a green
// disc; grey while monitoring is paused.
QIcon Main(bool paused);
// The same while a check cycle runs: the disc turns yellow.
QIcon Pinging(bool paused);

} // namespace corvix::TrayIcons
