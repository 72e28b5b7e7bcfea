#include "monitor/plugins.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/strholder.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFileInfo>

namespace corvix {

namespace {

std::unique_ptr<TPlugins>& ProgramPlugins()
{
    static std::unique_ptr<TPlugins> plugins;
    return plugins;
}

// A plug-in name in a form that compares as the program means it: "/"
// separators, "." and ".." steps folded, the Windows library suffix read as
// ours, letter case ignored.
QString PluginKey(const QString& name)
{
    QString key = name.trimmed();
    key.replace(u'\\', u'/');
    key = QDir::cleanPath(key);
    if (key.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) {
        key.chop(4);
        key += QLatin1String(".so");
    }
    return key.toCaseFolded();
}

} // namespace

void TPlugins::Load(const QString& pluginFolder)
{
    Checkpoint("PU.TP.Load");
    const QString folder = QDir(pluginFolder).absolutePath();
    if (QFileInfo(folder).isDir())
        LoadFolder(folder, folder);
}

void TPlugins::LoadFolder(const QString& folder, const QString& pluginFolder)
{
    const QDir dir(folder);
    // Symbolic links to folders are not followed, so a link loop cannot recurse forever.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.so")},
                                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files) {
        auto plugin = std::make_unique<TPlugin>();
        QString error;
        if (plugin->LoadFromFile(file.absoluteFilePath(), pluginFolder, &error))
            items_.push_back(std::move(plugin));
        else
            AddError(error);
    }
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& sub : folders)
        LoadFolder(sub.absoluteFilePath(), pluginFolder);
}

const TPlugin* TPlugins::FindPlugin(const QString& name) const
{
    Checkpoint("PU.TP.FindPlugin");
    if (name.trimmed().isEmpty())
        return nullptr;
    const QString key = PluginKey(name);
    const bool absolute = key.startsWith(u'/');
    for (const auto& plugin : items_) {
        if (PluginKey(absolute ? plugin->Path() : plugin->FileName()) == key)
            return plugin.get();
    }
    return nullptr;
}

void InitPlugins()
{
    Checkpoint("PU.IPInitPlugins");
    auto plugins = std::make_unique<TPlugins>();
    plugins->Load(ProgramFolder() + QStringLiteral("Plugins"));
    ProgramPlugins() = std::move(plugins);
}

void DestroyPlugins()
{
    Checkpoint("PU.DPDestroyPlugins");
    ProgramPlugins().reset();
}

const TPlugins* Plugins()
{
    return ProgramPlugins().get();
}

const TPlugin* FindPlugin(const QString& name)
{
    const TPlugins* plugins = Plugins();
    return plugins ? plugins->FindPlugin(name) : nullptr;
}

QString InternalPingTitle()
{
    return QStringLiteral("Ping (") + GetItem(QStringLiteral("shInternal")) + u')';
}

} // namespace corvix
