#pragma once

// The history database's connection and layout, shared by its writer and
// its readers (monitor only: the Qt SQL types stay out of other headers).

#include <QSqlDatabase>
#include <QString>

namespace corvix {

// One named Qt SQL connection to History.db on the calling thread, closed
// and removed with the object (every query on it must be gone by then).
class THistoryConnection {
public:
    THistoryConnection();
    ~THistoryConnection();
    THistoryConnection(const THistoryConnection&) = delete;
    THistoryConnection& operator=(const THistoryConnection&) = delete;

    // Read-only opening never creates the file; false when it cannot be read.
    bool OpenReadOnly(const QString& file);
    // Opens or creates the file and checks it: WAL journal, the tables.
    // False with the reason in error when the file is not a usable database.
    bool OpenWritable(const QString& file, QString& error);
    void Close();
    QSqlDatabase Db() const;

private:
    QString name_;
};

// Whether the database passes SQLite's quick check.
bool HistoryIntact(const QSqlDatabase& db);

} // namespace corvix
