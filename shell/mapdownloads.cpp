#include "shell/mapdownloads.h"

#include "core/checkpoint.h"
#include "core/myfile.h"
#include "core/textcodec.h"

#include <QThread>

#include <algorithm>

namespace corvix {
namespace {

struct TReadResult {
    bool Ok = false;
    QString Text;
    QString Error;
};

} // namespace

TMapDownloads::TMapDownloads(QObject* parent) : QObject(parent) {}

TMapDownloads::~TMapDownloads()
{
    for (QThread* thread : running_) {
        thread->wait();
        delete thread;
    }
}

void TMapDownloads::Start(const QString& name, bool reload)
{
    Checkpoint("MFU.TMD.Start");
    auto result = std::make_shared<TReadResult>();
    QThread* thread = QThread::create([name, result] {
        TMyFile file;
        QByteArray bytes;
        result->Ok = file.Open(name, TMyFile::ModeRead) && file.ReadAll(bytes);
        if (result->Ok)
            result->Text = DecodeText(bytes);
        else
            result->Error = file.ErrorText();
    });
    running_.push_back(thread);
    // finished comes from the worker; the connection queues it to this
    // object's (the main) thread.
    connect(thread, &QThread::finished, this, [this, thread, name, reload, result] {
        running_.erase(std::remove(running_.begin(), running_.end(), thread), running_.end());
        thread->wait();
        delete thread;
        Q_EMIT Finished(name, reload, result->Ok, result->Text, result->Error);
    });
    thread->start();
}

} // namespace corvix
