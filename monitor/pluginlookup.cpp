#include "monitor/pluginlookup.h"

#include "monitor/plugins.h"

namespace corvix {

TPluginLookup PluginLookup()
{
    TPluginLookup lookup;
    lookup.Find = [](const QString& name) -> TPlugin* {
        QString stored = name.trimmed();
        for (const QLatin1String prefix : {QLatin1String("Plugins\\"), QLatin1String("Plugins/")})
            if (stored.startsWith(prefix, Qt::CaseInsensitive))
                stored = stored.mid(prefix.size());
        // Device types refer to plug-ins without owning or changing them.
        return const_cast<TPlugin*>(FindPlugin(stored));
    };
    lookup.FileName = [](const TPlugin* plugin) { return plugin ? plugin->FileName() : QString(); };
    return lookup;
}

} // namespace corvix
