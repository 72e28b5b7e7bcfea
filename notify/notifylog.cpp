#include "notify/notifylog.h"

#include "core/atomicsave.h"
#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "core/inifile.h"
#include "core/myfile.h"
#include "core/strholder.h"
#include "core/userinterface.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>

namespace corvix {
namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QByteArray LinesBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

bool IsOlder(const QDateTime& time, int days, const QDateTime& now)
{
    return time.secsTo(now) / 86400 >= days;
}

} // namespace

QString NotifyTimeText(const QDateTime& time) { return time.toString(kTimeFormat); }

bool ReadNotifyTime(QStringView text, QDateTime& time)
{
    time = QDateTime::fromString(text.toString(), kTimeFormat);
    return time.isValid();
}

QString NotifyLogLine(bool wakesUp, const QString& timeText, const QString& item)
{
    QString oneLine = item;
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    return QString(wakesUp ? u'+' : u'-') + u' ' + timeText + u'\t' + oneLine;
}

bool ReadLogLineTime(const QString& line, QDateTime& time)
{
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 2)
        return false;
    return ReadNotifyTime(QStringView(line).mid(2, tab - 2), time);
}

bool PurgeLog(QStringList& lines, int days, const QDateTime& now)
{
    // The newest readable line bounds the purge.
    qsizetype last = lines.size() - 1;
    QDateTime time;
    while (last >= 0 && !ReadLogLineTime(lines.at(last), time))
        --last;
    qsizetype cut = 0;
    while (cut <= last && (!ReadLogLineTime(lines.at(cut), time) || IsOlder(time, days, now)))
        ++cut;
    lines.erase(lines.begin(), lines.begin() + cut);
    return cut > 0;
}

QString NotificationLogFileName() { return QStringLiteral("Notification.log"); }

TNotificationLog::TNotificationLog(QObject* parent) : QObject(parent) {}

TNotificationLog::~TNotificationLog()
{
    if (thread_)
        thread_->wait();
}

void TNotificationLog::Init(const QString& fileName)
{
    Checkpoint("NLU.TNL.Init");
    fileName_ = AbsoluteFileName(fileName);
    lines_.clear();
    usable_ = true;
    const QFileInfo info(fileName_);
    if (!info.exists())
        return;
    if (info.size() > SizeWarning)
        AddError(GetItem(QStringLiteral("Attention1Mb")));
    TMyFile file;
    QString text;
    if (!file.Open(fileName_, TMyFile::ModeRead) || !file.ReadAll(text)) {
        AddError(GetItem(QStringLiteral("UnableToReadLOGFile")));
        usable_ = false;
        return;
    }
    for (const QString& line : SplitLines(text))
        if (!line.isEmpty())
            lines_.append(line);
}

void TNotificationLog::DoLog(QStringList batch)
{
    Checkpoint("NLU.TNL.DoLog");
    if ((batch.isEmpty() && writtenOnce_) || !usable_)
        return;
    if (writerBusy_) {
        AddError(GetItem(QStringLiteral("LogFileBusy")));
        return;
    }
    writerBusy_ = true;
    reportBusy_ = true;
    writtenOnce_ = true;
    thread_ = QThread::create([this, batch = std::move(batch), settings = settings_, templateFile = templateFile_,
                               created = QDateTime::currentDateTime()]() mutable {
        Write(std::move(batch), std::move(settings), templateFile, created);
    });
    QThread* thread = thread_;
    thread->setParent(this); // freed with the log at the latest, after the wait
    connect(thread, &QThread::finished, this, [this, thread] {
        thread->deleteLater();
        if (thread_ == thread)
            thread_ = nullptr;
        writerBusy_ = false;
        reportBusy_ = false;
        Q_EMIT Written();
    });
    thread->start();
}

void TNotificationLog::PostError(const QString& message)
{
    QMetaObject::invokeMethod(this, [message] { AddError(message); }, Qt::QueuedConnection);
}

// The writer thread.  While it runs it alone changes lines_; the main
// thread reads them only once reportBusy_ is cleared, and clears them only
// once the thread has ended.
void TNotificationLog::Write(QStringList batch, TLogSettings settings, QString templateFile, QDateTime created)
{
    QThread::msleep(50 + QRandomGenerator::global()->bounded(100));
    const bool removed = PurgeLog(lines_, settings.DeleteOlderThan, created);
    lines_.append(batch);

    bool written = true;
    QString reason;
    if (removed || (!batch.isEmpty() && !QFileInfo::exists(fileName_))) {
        // The whole log anew (or a new log), replacing the old file only when
        // complete: an interrupted start never leaves an empty log behind.
        QSaveFile file(fileName_);
        written = file.open(QIODevice::WriteOnly) && file.write(LinesBytes(removed ? lines_ : batch)) >= 0
                  && CommitAtomically(file);
        reason = file.errorString();
    } else if (!batch.isEmpty()) {
        QFile file(fileName_);
        const QByteArray bytes = LinesBytes(batch);
        const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        const qint64 end = file.size();
        written = opened && file.write(bytes) == bytes.size();
        reason = file.errorString();
        // A full disk can take part of the lines: cut back to the last whole one.
        if (!written && opened)
            file.resize(end);
    }
    if (!written)
        PostError(GetItem(QStringLiteral("UnableToSaveLog")) + QStringLiteral("\r\n") + fileName_ +
                  (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason));

    QMetaObject::invokeMethod(this, [this] { reportBusy_ = false; }, Qt::QueuedConnection);
    if (settings.ShowOnWebPage) {
        QString error;
        const bool ok = GenerateNotificationReport(lines_, settings.HTMLFile, error, templateFile);
        QMetaObject::invokeMethod(this, [this, ok, error] { PageWritten(ok, error); }, Qt::QueuedConnection);
    }
}

void TNotificationLog::PageWritten(bool ok, const QString& error)
{
    // Every batch writes the page again: a server that stays away would
    // otherwise add an entry per notification.
    if (!ok && !pageFailing_)
        AddError(error);
    pageFailing_ = !ok;
}

bool TNotificationLog::ClearLog()
{
    Checkpoint("NLU.TNL.ClearLog");
    if (writerBusy_) {
        AddError(GetItem(QStringLiteral("LogInProcess2")));
        return false;
    }
    QFile::remove(fileName_);
    lines_.clear();
    return true;
}

bool TNotificationLog::GenerateReport(const QString& target, QString& error) const
{
    return GenerateNotificationReport(lines_, target, error, templateFile_);
}

bool TNotificationLog::Report(const TReportOpener& open)
{
    Checkpoint("NLU.TNL.Report");
    if (reportBusy_) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("LogInProcess")));
        return false;
    }
    QString error;
    const QString target = reportFolder_.ReportFile();
    if (!reportFolder_.IsValid() || !GenerateReport(target, error)) {
        AddError(error.isEmpty() ? FormatMessage(GetItem(QStringLiteral("UnableToSave")), {target}) : error);
        return false;
    }
    if (open)
        open(target);
    return true;
}

} // namespace corvix
