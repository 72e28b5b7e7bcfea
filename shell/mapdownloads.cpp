#include "shell/mapdownloads.h"

#include "core/checkpoint.h"
#include "core/myfile.h"
#include "core/textcodec.h"

#include <memory>

namespace corvix {
namespace {

struct TReadResult {
    bool Ok = false;
    QString Text;
    QString Error;
};

} // namespace

TMapDownloads::TMapDownloads(QObject* parent) : QObject(parent) {}

void TMapDownloads::Start(const QString& name, bool reload)
{
    Checkpoint("MFU.TMD.Start");
    auto result = std::make_shared<TReadResult>();
    jobs_.Run(
        [name, result] {
            TMyFile file;
            QByteArray bytes;
            result->Ok = file.Open(name, TMyFile::ModeRead) && file.ReadAll(bytes);
            if (result->Ok)
                result->Text = DecodeText(bytes);
            else
                result->Error = file.ErrorText();
        },
        [this, name, reload, result] { Q_EMIT Finished(name, reload, result->Ok, result->Text, result->Error); });
}

} // namespace corvix
