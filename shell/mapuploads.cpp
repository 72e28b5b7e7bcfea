#include "shell/mapuploads.h"

#include "core/checkpoint.h"
#include "core/myfile.h"

#include <memory>

namespace corvix {
namespace {

struct TWriteResult {
    bool Ok = false;
    QString Error;
};

} // namespace

TMapUploads::TMapUploads(QObject* parent) : QObject(parent) {}

void TMapUploads::Start(const QString& name, const QByteArray& bytes)
{
    Checkpoint("MFU.TMU.Start");
    auto result = std::make_shared<TWriteResult>();
    jobs_.Run(
        [name, bytes, result] {
            TMyFile file;
            bool ok = file.Create(name) && file.Write(bytes);
            // Closing an FTP file clears its error text: take it first.
            const QString writeError = file.ErrorText();
            ok = file.Close() && ok;
            result->Ok = ok;
            if (!ok)
                result->Error = writeError.isEmpty() ? file.ErrorText() : writeError;
        },
        [this, name, result] { Q_EMIT Finished(name, result->Ok, result->Error); });
}

} // namespace corvix
