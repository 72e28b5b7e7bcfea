#pragma once

#include "notify/report.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class QThread;

namespace corvix {

// The time text of a notification batch ("%Time" and the log lines): one
// fixed form with a four-digit year, so that reading a log back never
// depends on the locale and never mistakes the century.
QString NotifyTimeText(const QDateTime& time);
bool ReadNotifyTime(QStringView text, QDateTime& time);

// One log line: sign ("+" woke up, "-" went down), a space, the time text,
// a tab and the item.  Line breaks in the item become spaces.
QString NotifyLogLine(bool wakesUp, const QString& timeText, const QString& item);
// The time of a log line (the text from its third character up to the tab).
bool ReadLogLineTime(const QString& line, QDateTime& time);

// Drops entries at least `days` whole days older than now from the front
// of the log (oldest first), and lines whose time cannot be read among
// them, up to the first readable recent line.  The newest readable line
// bounds the purge: unreadable lines after it stay, and a log without any
// readable time is left alone.  Returns whether anything was removed.
bool PurgeLog(QStringList& lines, int days, const QDateTime& now);

// "Notification.log" in the program folder.
QString NotificationLogFileName();

// What the log writer takes from the notification settings.
struct TLogSettings {
    int DeleteOlderThan = 7; // days
    bool ShowOnWebPage = false;
    QString HTMLFile = QStringLiteral("Notification.htm");
};

// The notification log: the file, its copy in memory, the writer thread
// that purges and appends, and the HTML report.  Main thread only; one
// writer at a time.  The log file is written only through this object.
class TNotificationLog : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 SizeWarning = 1048576;

    explicit TNotificationLog(QObject* parent = nullptr);
    // Waits for a running writer (it never waits on the user).
    ~TNotificationLog() override;

    // Reads the log file; a file larger than 1 MB gives a warning, an
    // unreadable one switches logging off for the run (the file is kept).
    void Init(const QString& fileName = NotificationLogFileName());
    void SetSettings(const TLogSettings& settings) { settings_ = settings; }
    // The report template (tests use their own).
    void SetTemplate(const QString& templateFile) { templateFile_ = templateFile; }

    // One notification batch (possibly empty: the first call of a run
    // still purges and refreshes the web page).  A batch arriving while the
    // previous one is written is dropped with one error-list entry.
    void DoLog(QStringList batch);
    // Deletes the file and empties the log; refused (error-list entry)
    // while the writer runs.
    bool ClearLog();

    // The page of the logged events into target.
    bool GenerateReport(const QString& target, QString& error) const;
    // "Report...": the page into the private report folder, opened with
    // open.  While the writer still builds the log, a message box says so.
    bool Report(const TReportOpener& open);
    const TReportFolder& ReportFolder() const { return reportFolder_; }

    bool Usable() const { return usable_; }
    bool WriterBusy() const { return writerBusy_; }
    bool ReportBusy() const { return reportBusy_; }
    // The in-memory log; read it only while the writer is not busy.
    const QStringList& Lines() const { return lines_; }
    const QString& FileName() const { return fileName_; }

Q_SIGNALS:
    // A writer thread has finished (flags cleared).
    void Written();

private:
    void Write(QStringList batch, TLogSettings settings, QString templateFile, QDateTime created);
    void PostError(const QString& message);
    // The web page's outcome, on the main thread: a page that cannot be
    // written is reported once until it is written again.
    void PageWritten(bool ok, const QString& error);

    QString fileName_;
    QString templateFile_ = NotificationTemplateName();
    TLogSettings settings_;
    QStringList lines_;
    bool usable_ = true;
    bool writerBusy_ = false;
    bool reportBusy_ = false;
    bool writtenOnce_ = false;
    bool pageFailing_ = false; // the last web page could not be written (reported)
    QThread* thread_ = nullptr; // the running writer, owned until it ends
    TReportFolder reportFolder_;
};

} // namespace corvix
