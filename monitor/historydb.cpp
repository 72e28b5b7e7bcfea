#include "monitor/historydb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace corvix {
namespace {

QString NextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("corvix-history-%1").arg(counter.fetch_add(1));
}

bool Exec(QSqlQuery& query, const QString& statement, QString& error)
{
    if (query.exec(statement))
        return true;
    error = query.lastError().text();
    return false;
}

} // namespace

THistoryConnection::THistoryConnection() : name_(NextConnectionName()) {}

THistoryConnection::~THistoryConnection() { Close(); }

QSqlDatabase THistoryConnection::Db() const { return QSqlDatabase::database(name_, false); }

void THistoryConnection::Close()
{
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = Db();
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool THistoryConnection::OpenReadOnly(const QString& file)
{
    Close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    return db.open();
}

bool THistoryConnection::OpenWritable(const QString& file, QString& error)
{
    Close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        error = db.lastError().text();
        return false;
    }
    // SQLite reads the header lazily: a file that is no database fails here.
    if (!HistoryIntact(db)) {
        error = QStringLiteral("the integrity check failed");
        return false;
    }
    QSqlQuery query(db);
    // Readers (the history window, the map information) never block the
    // writer, and a crash loses at most the last batch.
    if (!Exec(query, QStringLiteral("PRAGMA journal_mode=WAL"), error) ||
        !Exec(query, QStringLiteral("PRAGMA synchronous=NORMAL"), error))
        return false;
    // Verdicts are kept clustered by device and time (no row ids, no second
    // index) and name their status text by number: a text repeats a lot.
    return Exec(query,
                QStringLiteral("CREATE TABLE IF NOT EXISTS devices(id INTEGER PRIMARY KEY, map TEXT NOT NULL, "
                               "device INTEGER NOT NULL, name TEXT, address TEXT, UNIQUE(map, device))"),
                error) &&
           Exec(query,
                QStringLiteral("CREATE TABLE IF NOT EXISTS texts(id INTEGER PRIMARY KEY, text TEXT NOT NULL UNIQUE)"),
                error) &&
           Exec(query,
                QStringLiteral("CREATE TABLE IF NOT EXISTS verdicts(device INTEGER NOT NULL, time INTEGER NOT NULL, "
                               "up INTEGER NOT NULL, rtt INTEGER, text INTEGER, PRIMARY KEY(device, time)) "
                               "WITHOUT ROWID"),
                error);
}

bool HistoryIntact(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA quick_check")) && query.next() &&
           query.value(0).toString() == QStringLiteral("ok");
}

} // namespace corvix
