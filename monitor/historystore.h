#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvix {

// One verdict of a device as the history keeps it.
struct THistoryVerdict {
    QString Map;          // the map's file name as stored
    int DeviceId = -1;    // the device's ID within its map
    QString Name;         // name and address at the time (shown by the readers)
    QString Address;
    qint64 TimeMs = 0;    // milliseconds since the epoch (UTC)
    bool Up = false;
    int RoundTripMs = -1; // -1: none measured
    QString Text;         // the status text
};

// The verdict history in History.db (SQLite).  Verdicts are queued by the
// main thread and written in batches, one transaction each, by a writer
// thread of the store's own, which also removes verdicts older than the
// retention at start and once a day.  A file that is not a usable database
// (or disappears while the program runs) is moved aside and a fresh one
// started, reported once through the error sink; the store never stops
// the program.
class THistoryStore {
public:
    static constexpr int DefaultRetentionDays = 30;
    static constexpr int kBatchSize = 2000;     // verdicts per transaction at most
    static constexpr int kWriteDelayMs = 1000;  // how long a verdict may wait for its batch

    // The error sink is called on the writer thread.
    using TErrorSink = std::function<void(const QString&)>;
    THistoryStore(QString fileName, int retentionDays, TErrorSink errors);
    // Writes what is queued, then ends the writer.
    ~THistoryStore();
    THistoryStore(const THistoryStore&) = delete;
    THistoryStore& operator=(const THistoryStore&) = delete;

    const QString& FileName() const { return fileName_; }

    // Any thread; never waits for the database.
    void Add(THistoryVerdict verdict);
    // Days kept (at least 1); applied by the next purge.
    void SetRetentionDays(int days);
    int RetentionDays() const;
    // Waits until everything added so far is written (tests, benchmarks,
    // the history window before it reads); false when timeoutMs passed.
    bool Flush(int timeoutMs);

private:
    void Run();
    bool Open();
    void Recreate(const QString& reason);
    bool WriteBatch(const std::vector<THistoryVerdict>& batch);
    void Purge();
    void Report(const QString& text);

    struct TDb;

    const QString fileName_;
    TErrorSink errors_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<THistoryVerdict> queue_;
    std::uint64_t added_ = 0;       // verdicts queued so far
    std::uint64_t done_ = 0;        // verdicts written (or given up) so far
    bool flushing_ = false;
    bool stop_ = false;
    int retentionDays_;

    // Writer thread only.
    std::unique_ptr<TDb> db_;
    QString lastError_; // a repeated failure is reported once
    std::thread thread_;
};

} // namespace corvix
