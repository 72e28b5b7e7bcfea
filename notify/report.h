#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace corvix {

// A value for an HTML page: FTP passwords hidden, markup characters escaped
// and every character beyond ASCII written as a character reference, so
// the page is right whatever character set its template declares.
QString HtmlValue(const QString& text);

// A template cut in three around one marked block.
struct TTemplateParts {
    QString Before;
    QString Block;
    QString After;
};

// Cuts the block between the markers out of text.  False, with the
// "UnableToParse" text naming templateName and the missing marker, when
// either marker is absent.
bool CutBlock(const QString& text, const QString& beginMarker, const QString& endMarker,
              const QString& templateName, TTemplateParts& parts, QString& error);

// Reads a template (program folder or FTP), replaces "%ENCODING%" by the
// language text "Encoding" and cuts the marked block out of it.
bool GetSubString(const QString& templateFile, const QString& beginMarker, const QString& endMarker,
                  TTemplateParts& parts, QString& error);

// The page of the notification log (lines oldest first, as in the file)
// from the template's text: batches newest first, each under its date block.
bool BuildNotificationReport(const QString& templateText, const QString& templateName,
                             const QStringList& lines, QString& page, QString& error);

// The notification report template in the program folder.
QString NotificationTemplateName();

// Builds the page from the template file and writes it to target (local
// file or FTP).  Error texts never hold an FTP password.
bool GenerateNotificationReport(const QStringList& lines, const QString& target, QString& error,
                                const QString& templateFile = NotificationTemplateName());

// A folder only this user can enter, made for the run, for "Report.htm";
// it disappears with the object.
class TReportFolder {
public:
    TReportFolder();
    bool IsValid() const { return dir_.isValid(); }
    QString ReportFile() const; // "<folder>/Report.htm"

private:
    QTemporaryDir dir_;
};

// Opens a written report with the user's program for HTML pages.
using TReportOpener = std::function<void(const QString& fileName)>;

// Writes the HTML text to the folder's "Report.htm" and opens it; false
// with the "UnableToSave" text when the file cannot be written.
bool ShowReport(const QString& html, const TReportFolder& folder, const TReportOpener& open, QString& error);

} // namespace corvix
