#include "shell/sendcommand.h"

#include "core/filenames.h"
#include "platform/localchannel.h"
#include "shell/commandline.h"

#include <QDir>
#include <QTextStream>

namespace corvix {

int RunSendCommand(const TCommandLine& line, QTextStream& out, QTextStream& err)
{
    QString error;
    const QString folder = ChannelFolder(&error);
    if (folder.isEmpty()) {
        err << "Corvix: " << error << Qt::endl;
        return 2;
    }
    QString text = line.SendText;
    if (line.SendMessage == OpenFileMessage && !text.isEmpty() && !IsFtpName(text))
        text = QDir::cleanPath(QDir::current().absoluteFilePath(text));

    const TChannelReply reply = SendChannelRequest(folder, {line.SendMessage, line.SendParam, text});
    if (!reply.Delivered) {
        err << "Corvix: " << reply.Error << Qt::endl;
        return 2;
    }
    if (!reply.Answer.Text.isEmpty())
        out << reply.Answer.Text << Qt::endl;
    return reply.Answer.Result != 0 ? 0 : 1;
}

} // namespace corvix
