#include "shell/window/deviceopen.h"

#include "core/checkpoint.h"
#include "map/device.h"
#include "notify/programstart.h"
#include "shell/filemanagers.h"

#include <QUrl>

namespace corvix {

QString DeviceOpenTarget(const QString& address, bool webAddress)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    if (webAddress) {
        const QString withScheme =
            text.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + text : text;
        const QUrl url(withScheme, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp")))
            return {};
        return url.toString(QUrl::FullyEncoded);
    }
    // A host name or IP address, nothing more.
    const QString host = ShareHost(text);
    return host.isEmpty() ? QString() : QStringLiteral("smb://") + host;
}

void OpenDeviceAddress(const TDevice& device)
{
    Checkpoint("DU.TD.Open");
    const QString target = DeviceOpenTarget(device.Address, device.IsWebAddress());
    if (!target.isEmpty())
        OpenDocument(target, true);
}

} // namespace corvix
