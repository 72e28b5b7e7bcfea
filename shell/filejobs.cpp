#include "shell/filejobs.h"

#include <QThread>

#include <algorithm>

namespace corvix {

TFileJobs::TFileJobs(QObject* parent) : QObject(parent) {}

TFileJobs::~TFileJobs()
{
    for (QThread* thread : running_) {
        thread->wait();
        delete thread;
    }
}

void TFileJobs::Run(std::function<void()> job, std::function<void()> done)
{
    QThread* thread = QThread::create(std::move(job));
    running_.push_back(thread);
    // finished comes from the worker; the connection queues it to this
    // object's (the main) thread.
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        running_.erase(std::remove(running_.begin(), running_.end(), thread), running_.end());
        thread->wait();
        delete thread;
        done();
    });
    thread->start();
}

} // namespace corvix
