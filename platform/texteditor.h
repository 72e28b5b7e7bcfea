#pragma once

#include <QString>
#include <QStringList>

namespace corvix {

// The user's text editor: the desktop's default application for
// "text/plain" as the freedesktop.org MIME application lists name it
// ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the "applications" folders of
// $XDG_DATA_HOME and $XDG_DATA_DIRS: first their "mimeapps.list" defaults,
// then "mimeinfo.cache").  Applications that run in a terminal or whose
// desktop entry is missing, hidden or has no Exec line are passed over.
//
// The returned command opens the file: the program first, then its
// arguments with the file in place of %f/%F/%u/%U (appended when the entry
// has none).  Empty when no editor is known.
QStringList TextEditorCommand(const QString& fileName);

// The same for the default application of any MIME type.
QStringList DefaultApplicationCommand(const QString& mimeType, const QString& fileName);

// Splits a desktop entry's Exec value into the program and its arguments
// and puts the file in (the rules above).  Empty for a malformed value.
QStringList ExpandExecLine(const QString& exec, const QString& fileName);

// Starts TextEditorCommand detached; false when no editor is known or it
// could not be started.
bool OpenInTextEditor(const QString& fileName);

} // namespace corvix
