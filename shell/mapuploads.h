#pragma once

#include "shell/filejobs.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace corvix {

// Writes map files on worker threads, for maps that live on an FTP server:
// the main thread goes on serving the window while the server answers.  The
// result comes back on the main thread by the queued Finished signal; the
// receiver looks the map up by its name then.  The worker only writes the
// bytes it was given: it touches no map.
class TMapUploads : public QObject {
    Q_OBJECT
public:
    // Destroyed, it waits for writes still running (each is bounded by the
    // FTP time-outs), so a file is never left half written by the program.
    explicit TMapUploads(QObject* parent = nullptr);

    // Starts writing the file of a stored map name.  The file is replaced
    // only once the new text is completely written.
    void Start(const QString& name, const QByteArray& bytes);
    bool Busy() const { return jobs_.Busy(); }

Q_SIGNALS:
    // ok false: the file could not be written (error says why, password
    // redacted).
    void Finished(const QString& name, bool ok, const QString& error);

private:
    TFileJobs jobs_;
};

} // namespace corvix
