#pragma once

#include <QIcon>

#include <vector>

namespace corvix::TrayIcons {

// The pictures of the program's icon (window and tray): three linked
// computers on a disc with a yellow signal lamp in its upper left.  Index
// 0 to 3 show the shared-files watcher's state while monitoring runs
// (0 nothing to tell, 1 current connections, 2 open files, 3 everybody is
// kicked; 1 to 3 add a marker in the lower right), 4 to 7 the same states
// while monitoring is paused (grey disc).
constexpr int MainCount = 8;
constexpr int PausedOffset = 4;
QIcon Main(int index);

// The picture index for a watcher state (0 to 3) and the pause switch.
int MainIndex(int watcherState, bool paused);

// The six frames of the checking animation over picture `index`: the lamp
// goes out from the top down (frames 1 to 3) and lights up again from the
// top (frames 4 and 5); frame 0 is the picture itself.
constexpr int PingFrameCount = 6;
constexpr int PingFrameMs = 200;
std::vector<QIcon> PingFrames(int index);

} // namespace corvix::TrayIcons
