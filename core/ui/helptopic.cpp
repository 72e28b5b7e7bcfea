#include "core/ui/helptopic.h"

#include "core/filenames.h"
#include "core/userinterface.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace corvix {

void ShowHelpTopic(const QString& topic)
{
    const QString page = AbsoluteFileName(QStringLiteral("Help\\") + topic + QStringLiteral(".htm"));
    if (!QFileInfo::exists(page)) {
        ShowMessage(MessageKind::Error, QStringLiteral("Help file not found (\"%1\")").arg(page));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

} // namespace corvix
