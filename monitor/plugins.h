#pragma once

#include "monitor/plugin.h"

#include <QString>

#include <memory>
#include <vector>

namespace corvix {

// The loaded plug-ins, in the order they were found.  Filled once on the main
// thread and not changed afterwards, so worker threads read it without locks.
class TPlugins {
public:
    TPlugins() = default;
    TPlugins(const TPlugins&) = delete;
    TPlugins& operator=(const TPlugins&) = delete;

    // Loads every "*.so" below the folder: the files of a folder first, then
    // its subfolders, depth first, each level in name order.  A library that
    // cannot be loaded or is no plug-in is skipped with an entry in the error
    // list that names the file.
    void Load(const QString& pluginFolder);

    const std::vector<std::unique_ptr<TPlugin>>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }

    // The first plug-in whose FileName matches the stored name ("Connect\Connect.dll"):
    // "\" and "/" alike, letter case ignored, ".dll" and ".so" alike.  A native
    // absolute name is compared with the library's path.  Empty or unknown: nullptr.
    // Only looks among the loaded plug-ins; never loads anything.
    const TPlugin* FindPlugin(const QString& name) const;

private:
    void LoadFolder(const QString& folder, const QString& pluginFolder);

    std::vector<std::unique_ptr<TPlugin>> items_;
};

// The program-wide list: InitPlugins creates it and loads "Plugins/" of the
// program folder (at start, on the main thread); DestroyPlugins frees it and
// closes every library (at shutdown, after the last worker has finished).
void InitPlugins();
void DestroyPlugins();
// The program-wide list; nullptr before InitPlugins and after DestroyPlugins.
const TPlugins* Plugins();
// FindPlugin on the program-wide list; nullptr when there is none.
const TPlugin* FindPlugin(const QString& name);

// How the chooser and the type dialog show "no plug-in": "Ping (Internal)".
QString InternalPingTitle();

} // namespace corvix
