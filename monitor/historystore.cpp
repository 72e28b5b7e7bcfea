#include "monitor/historystore.h"

#include "monitor/historydb.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>
#include <vector>

namespace corvix {

struct THistoryStore::TDb {
    struct TDeviceRow {
        qint64 Id = 0;
        QString Name;
        QString Address;
    };
    THistoryConnection Connection;
    std::map<std::pair<QString, int>, TDeviceRow> Devices; // rows known to this file
    std::map<QString, qint64> Texts;                       // status texts known to this file
};

THistoryStore::THistoryStore(QString fileName, int retentionDays, TErrorSink errors)
    : fileName_(std::move(fileName)), errors_(std::move(errors)),
      retentionDays_(std::max(1, retentionDays))
{
    thread_ = std::thread([this] { Run(); });
}

THistoryStore::~THistoryStore()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void THistoryStore::Add(THistoryVerdict verdict)
{
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(verdict));
        ++added_;
        full = int(queue_.size()) >= kBatchSize;
    }
    if (full)
        wake_.notify_all();
}

void THistoryStore::SetRetentionDays(int days)
{
    std::lock_guard lock(mutex_);
    retentionDays_ = std::max(1, days);
}

int THistoryStore::RetentionDays() const
{
    std::lock_guard lock(mutex_);
    return retentionDays_;
}

bool THistoryStore::Flush(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    const std::uint64_t target = added_;
    flushing_ = true;
    wake_.notify_all();
    const bool ok = written_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done_ >= target; });
    flushing_ = false;
    return ok;
}

void THistoryStore::Report(const QString& text)
{
    if (text == lastError_)
        return;
    lastError_ = text;
    if (errors_)
        errors_(text);
}

bool THistoryStore::Open()
{
    db_ = std::make_unique<TDb>();
    QString error;
    if (db_->Connection.OpenWritable(fileName_, error))
        return true;
    Recreate(error);
    return db_ != nullptr;
}

void THistoryStore::Recreate(const QString& reason)
{
    db_.reset();
    // The damaged file stays for inspection under a name of its own; its
    // journal files go with it, so the new database does not replay them.
    QString aside;
    if (QFile::exists(fileName_)) {
        aside = fileName_ + QStringLiteral(".corrupt-") +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QFile::remove(aside);
        QFile::rename(fileName_, aside);
    }
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (aside.isEmpty() || !QFile::rename(fileName_ + suffix, aside + suffix))
            QFile::remove(fileName_ + suffix);
    }
    db_ = std::make_unique<TDb>();
    QString error;
    if (!db_->Connection.OpenWritable(fileName_, error)) {
        db_.reset();
        Report(QStringLiteral("Unable to open the history database %1: %2").arg(fileName_, error));
        return;
    }
    if (aside.isEmpty())
        Report(QStringLiteral("The history database %1 was lost (%2); a new one was started.")
                   .arg(fileName_, reason));
    else
        Report(QStringLiteral("The history database %1 was damaged (%2); it was moved to %3 and a new one "
                              "was started.")
                   .arg(fileName_, reason, aside));
    lastError_.clear();
}

bool THistoryStore::WriteBatch(const std::vector<THistoryVerdict>& batch)
{
    QSqlDatabase db = db_->Connection.Db();
    if (!db.transaction())
        return false;
    bool ok = true;
    {
        QSqlQuery upsert(db);
        QSqlQuery select(db);
        QSqlQuery insert(db);
        QSqlQuery addText(db);
        QSqlQuery findText(db);
        ok = upsert.prepare(QStringLiteral(
                 "INSERT INTO devices(map, device, name, address) VALUES(?, ?, ?, ?) "
                 "ON CONFLICT(map, device) DO UPDATE SET name = excluded.name, address = excluded.address")) &&
             select.prepare(QStringLiteral("SELECT id FROM devices WHERE map = ? AND device = ?")) &&
             insert.prepare(
                 QStringLiteral("INSERT OR REPLACE INTO verdicts(device, time, up, rtt, text) VALUES(?, ?, ?, ?, ?)")) &&
             addText.prepare(QStringLiteral("INSERT OR IGNORE INTO texts(text) VALUES(?)")) &&
             findText.prepare(QStringLiteral("SELECT id FROM texts WHERE text = ?"));
        for (const THistoryVerdict& v : batch) {
            if (!ok)
                break;
            auto key = std::make_pair(v.Map, v.DeviceId);
            auto known = db_->Devices.find(key);
            if (known == db_->Devices.end() || known->second.Name != v.Name || known->second.Address != v.Address) {
                upsert.addBindValue(v.Map);
                upsert.addBindValue(v.DeviceId);
                upsert.addBindValue(v.Name);
                upsert.addBindValue(v.Address);
                select.addBindValue(v.Map);
                select.addBindValue(v.DeviceId);
                ok = upsert.exec() && select.exec() && select.next();
                if (!ok)
                    break;
                known = db_->Devices.insert_or_assign(key, TDb::TDeviceRow{select.value(0).toLongLong(), v.Name, v.Address})
                            .first;
                select.finish();
            }
            auto text = db_->Texts.find(v.Text);
            if (text == db_->Texts.end()) {
                addText.addBindValue(v.Text);
                findText.addBindValue(v.Text);
                ok = addText.exec() && findText.exec() && findText.next();
                if (!ok)
                    break;
                // Texts that never repeat (a plug-in's) must not grow the cache for ever.
                if (db_->Texts.size() >= 10000)
                    db_->Texts.clear();
                text = db_->Texts.emplace(v.Text, findText.value(0).toLongLong()).first;
                findText.finish();
            }
            insert.addBindValue(known->second.Id);
            insert.addBindValue(v.TimeMs);
            insert.addBindValue(v.Up ? 1 : 0);
            insert.addBindValue(v.RoundTripMs >= 0 ? QVariant(v.RoundTripMs) : QVariant());
            insert.addBindValue(text->second);
            ok = insert.exec();
        }
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    db_->Devices.clear(); // rows of a rolled-back transaction are gone again
    db_->Texts.clear();
    return false;
}

void THistoryStore::Purge()
{
    if (!db_)
        return;
    int days = 0;
    {
        std::lock_guard lock(mutex_);
        days = retentionDays_;
    }
    const qint64 before = QDateTime::currentMSecsSinceEpoch() - qint64(days) * 24 * 3600 * 1000;
    QSqlDatabase db = db_->Connection.Db();
    QSqlQuery query(db);
    // Device by device along the verdicts' key: no index on time alone.
    std::vector<qint64> devices;
    if (query.exec(QStringLiteral("SELECT id FROM devices")))
        while (query.next())
            devices.push_back(query.value(0).toLongLong());
    query.finish();
    db.transaction();
    query.prepare(QStringLiteral("DELETE FROM verdicts WHERE device = ? AND time < ?"));
    for (const qint64 device : devices) {
        query.addBindValue(device);
        query.addBindValue(before);
        if (!query.exec()) {
            db.rollback();
            Report(QStringLiteral("Unable to purge the history database %1: %2")
                       .arg(fileName_, query.lastError().text()));
            return;
        }
    }
    // Devices without verdicts (removed from their maps long ago) and texts
    // no verdict names go too.
    query.exec(QStringLiteral("DELETE FROM devices WHERE id NOT IN (SELECT DISTINCT device FROM verdicts)"));
    query.exec(QStringLiteral("DELETE FROM texts WHERE id NOT IN (SELECT DISTINCT text FROM verdicts "
                              "WHERE text IS NOT NULL)"));
    db.commit();
    db_->Devices.clear();
    db_->Texts.clear();
}

void THistoryStore::Run()
{
    using Clock = std::chrono::steady_clock;
    Open();
    Purge();
    auto lastPurge = Clock::now();
    for (;;) {
        std::vector<THistoryVerdict> batch;
        bool stopping = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(kWriteDelayMs), [&] {
                return stop_ || (flushing_ && !queue_.empty()) || int(queue_.size()) >= kBatchSize;
            });
            const size_t n = std::min(queue_.size(), size_t(kBatchSize));
            batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.begin() + n));
            queue_.erase(queue_.begin(), queue_.begin() + n);
            stopping = stop_ && queue_.empty();
        }
        if (!batch.empty()) {
            // A file deleted under the program would swallow every write.
            if (db_ && !QFile::exists(fileName_))
                Recreate(QStringLiteral("the file is gone"));
            else if (!db_)
                Open();
            if (db_ && !WriteBatch(batch)) {
                const QString error = db_->Connection.Db().lastError().text();
                if (!HistoryIntact(db_->Connection.Db())) {
                    Recreate(error);
                    if (db_ && !WriteBatch(batch))
                        Report(QStringLiteral("Unable to write the history database %1").arg(fileName_));
                } else {
                    Report(QStringLiteral("Unable to write the history database %1: %2").arg(fileName_, error));
                }
            } else if (db_) {
                lastError_.clear();
            }
        }
        {
            std::lock_guard lock(mutex_);
            done_ += batch.size();
        }
        written_.notify_all();
        if (Clock::now() - lastPurge >= std::chrono::hours(24)) {
            Purge();
            lastPurge = Clock::now();
        }
        if (stopping)
            break;
    }
    db_.reset();
}

} // namespace corvix
