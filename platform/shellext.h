#pragma once

#include <QString>
#include <QStringList>

namespace corvix {

// One lookup of the program the desktop registers for a file type: the type
// comes from the shared MIME database (by the extension), the program from
// the freedesktop.org MIME application lists.  Created, used and dropped
// by the caller.
class TShellExt {
public:
    // The file type asked for, with its point (".htm", ".txt").
    void SetExtension(const QString& extension);
    const QString& Extension() const { return extension_; }

    // Looks the extension up; false when the type is unknown or no program
    // is registered for it (the fields then say how far the lookup came).
    bool ReadAssociation();

    QString FileType;    // the MIME type name ("text/html")
    QString Description; // the type's description ("HTML document")
    QString Command;     // the registered program
    // The rest of its command line, one argument each, "%1" where the file goes.
    QStringList Parameters;

    // The program and its arguments for one file ("%1" replaced; the file is
    // appended when the parameters have no "%1").
    QStringList CommandFor(const QString& fileName) const;

private:
    QString extension_;
};

} // namespace corvix
