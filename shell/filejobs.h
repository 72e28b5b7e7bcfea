#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QThread;

namespace corvix {

// File jobs (reading or writing a map on an FTP server) on worker threads,
// one thread each, so the main thread goes on serving the window while a
// server answers.  Each job's follow-up runs on the main thread once the
// job has returned; a job touches nothing of the main thread's.  The
// destructor waits for jobs still running (each is bounded by the FTP
// time-outs) and drops their follow-ups.
class TFileJobs : public QObject {
    Q_OBJECT
public:
    explicit TFileJobs(QObject* parent = nullptr);
    ~TFileJobs() override;

    void Run(std::function<void()> job, std::function<void()> done);
    bool Busy() const { return !running_.empty(); }

private:
    std::vector<QThread*> running_; // owned; removed when finished
};

} // namespace corvix
