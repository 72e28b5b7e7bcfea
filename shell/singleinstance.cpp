#include "shell/singleinstance.h"

#include "core/checkpoint.h"
#include "core/inifile.h"
#include "platform/localchannel.h"
#include "shell/commandline.h"

#include <QFileInfo>

namespace corvix {

bool AllowOnlyOneCopy()
{
    TMyIniFile ini(QStringLiteral("Corvix.ini"));
    if (!QFileInfo(ini.FileName()).isFile())
        return false;
    ini.Load(); // a failure leaves the store empty
    if (!ini.OpenSection(QStringLiteral("Config")))
        return false;
    return ini.ReadBool(QStringLiteral("AllowOnlyOneCopy"), false);
}

bool OpenMapInFirstInstance(const QString& channelFolder, const QString& mapFile, QString* error)
{
    Checkpoint("M.TMF.OpenMapInFirstInstance");
    const TChannelReply reply = SendChannelRequest(channelFolder, {OpenFileMessage, 0, mapFile});
    if (!reply.Delivered) {
        *error = reply.Error;
        return false;
    }
    if (reply.Answer.Result == 0) {
        *error = QStringLiteral("The running instance did not take the map %1.").arg(mapFile);
        return false;
    }
    return true;
}

bool CheckOnlyOneCopy(const QString& channelFolder, const QStringList& arguments, QString* error)
{
    Checkpoint("M.COOCCheckOnlyOneCopy");
    if (!AllowOnlyOneCopy())
        return false;
    const TChannelReply reply = SendChannelRequest(channelFolder, {RestoreMessage, 0, {}});
    if (!reply.Delivered || reply.Answer.Result != 1)
        return false;
    QString mapFile;
    if (CheckFileName(arguments, mapFile))
        OpenMapInFirstInstance(channelFolder, mapFile, error);
    return true;
}

} // namespace corvix
