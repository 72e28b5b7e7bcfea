#include "shell/sendcommand.h"

#include "core/filenames.h"
#include "platform/localchannel.h"
#include "shell/commandline.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace corvix {
namespace {

// One line of compact JSON, so that a script reads exactly one object.
void PrintJson(QTextStream& out, const QJsonObject& object)
{
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << Qt::endl;
}

} // namespace

int RunSendCommand(const TCommandLine& line, QTextStream& out, QTextStream& err)
{
    const auto noAnswer = [&](const QString& reason) {
        if (line.SendJson)
            PrintJson(out, {{QStringLiteral("result"), QJsonValue::Null}, {QStringLiteral("error"), reason}});
        else
            err << "Corvix: " << reason << Qt::endl;
        return 2;
    };
    QString error;
    const QString folder = ChannelFolder(&error);
    if (folder.isEmpty())
        return noAnswer(error);
    QString text = line.SendText;
    if (line.SendMessage == OpenFileMessage && !text.isEmpty() && !IsFtpName(text))
        text = QDir::cleanPath(QDir::current().absoluteFilePath(text));

    const TChannelReply reply = SendChannelRequest(folder, {line.SendMessage, line.SendParam, text});
    if (!reply.Delivered)
        return noAnswer(reply.Error);
    const int code = reply.Answer.Result != 0 ? 0 : 1;
    if (line.SendJson) {
        PrintJson(out, {{QStringLiteral("result"), reply.Answer.Result}, {QStringLiteral("text"), reply.Answer.Text}});
    } else if (code == 0) {
        // The answer text as it is, for the script to read.
        if (!reply.Answer.Text.isEmpty())
            out << reply.Answer.Text << Qt::endl;
    } else if (!reply.Answer.Text.isEmpty()) {
        err << "Corvix: " << reply.Answer.Text << Qt::endl; // why it was refused
    }
    return code;
}

} // namespace corvix
