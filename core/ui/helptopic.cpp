#include "core/ui/helptopic.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/userinterface.h"
#include "platform/programfolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QShortcut>
#include <QWidget>

#include <utility>

namespace corvix {

const QStringList& HelpTopics()
{
    static const QStringList topics{
        // Help menu
        QStringLiteral("Corvix"), QStringLiteral("FAQ"), QStringLiteral("History"),
        // options dialog, by page
        QStringLiteral("Options"), QStringLiteral("MapsServer"), QStringLiteral("ExtCmds"), QStringLiteral("EMail"),
        QStringLiteral("Service"), QStringLiteral("System"), QStringLiteral("Lng"),
        // object dialogs and the map windows
        QStringLiteral("Configure"), QStringLiteral("ConfigureType"), QStringLiteral("LineProps"),
        QStringLiteral("LabelProp"), QStringLiteral("MapInfo"), QStringLiteral("GroupOperations"),
        QStringLiteral("Plugins"), QStringLiteral("FTP"), QStringLiteral("Addresses"),
        // scan and wizard
        QStringLiteral("ScanOptions"), QStringLiteral("Scan"), QStringLiteral("Wizard"),
        // notifications
        QStringLiteral("Notifications"), QStringLiteral("Notification"), QStringLiteral("NotificationCfg"),
        // print, setup kit, lock
        QStringLiteral("Print"), QStringLiteral("MenuFile#CreateSetup"), QStringLiteral("MenuFile#Lock"),
        // the watcher's options and its kick list entry
        QStringLiteral("SentrelCfgGeneral"), QStringLiteral("SentrelCfgNotification"),
        QStringLiteral("SentrelCfgKickList"), QStringLiteral("SentrelCfgAppList"), QStringLiteral("SentrelCfgRemote"),
        QStringLiteral("SentrelCfgReport"), QStringLiteral("Kick"),
        // the shared-files watcher
        QStringLiteral("Connections"), QStringLiteral("FAQConnections"),
    };
    return topics;
}

QString HelpPageFile(const QString& topic)
{
    const QString page = topic.section(u'#', 0, 0) + QStringLiteral(".htm");
    const QString own = AbsoluteFileName(QStringLiteral("Help\\") + page);
    // A program folder made by an older version may hold an empty Help
    // folder, which the start does not fill again: the installation's
    // pages stand in for a missing one.
    const QString installed = ExecutableFolder() + QStringLiteral("Help/") + page;
    return !QFileInfo(own).isFile() && QFileInfo(installed).isFile() ? installed : own;
}

QUrl HelpPageUrl(const QString& topic)
{
    QUrl url = QUrl::fromLocalFile(HelpPageFile(topic));
    if (topic.contains(u'#'))
        url.setFragment(topic.section(u'#', 1));
    return url;
}

void ShowHelpTopic(const QString& topic)
{
    Checkpoint("HU.SHShowHelp");
    const QString page = HelpPageFile(topic);
    if (!QFileInfo(page).isFile()) {
        ShowMessage(MessageKind::Error, QStringLiteral("Help file not found (\"%1\")").arg(page));
        return;
    }
    QDesktopServices::openUrl(HelpPageUrl(topic));
}

void SetHelpTopic(QWidget& window, std::function<QString()> topic)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setObjectName(QStringLiteral("scHelp"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window, [topic = std::move(topic)] { ShowHelpTopic(topic()); });
}

void SetHelpTopic(QWidget& window, const QString& topic)
{
    SetHelpTopic(window, [topic] { return topic; });
}

} // namespace corvix
