#pragma once

#include "shell/filejobs.h"

#include <QObject>
#include <QString>

namespace corvix {

// Reads map files on worker threads, for maps that live on an FTP server:
// the main thread goes on serving the window while the server answers.  The
// text comes back on the main thread by the queued Finished signal; the
// receiver looks the map up by its name then, so nothing it held can have
// gone meanwhile.  The worker only reads the file: it touches no map.
class TMapDownloads : public QObject {
    Q_OBJECT
public:
    // Destroyed, it waits for reads still running (each is bounded by the
    // FTP time-outs).
    explicit TMapDownloads(QObject* parent = nullptr);

    // Starts reading the file of a stored map name; `reload` is handed back.
    void Start(const QString& name, bool reload);
    bool Busy() const { return jobs_.Busy(); }

Q_SIGNALS:
    // ok false: the file could not be read (error says why, password redacted).
    void Finished(const QString& name, bool reload, bool ok, const QString& text, const QString& error);

private:
    TFileJobs jobs_;
};

} // namespace corvix
