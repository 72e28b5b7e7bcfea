#pragma once

#include <QByteArray>
#include <QString>

namespace corvix {

// Local files the program reads must be regular files: a named pipe with no
// writer blocks open() and read() for good, a device may never end.  These
// open without blocking and refuse anything else, with the reason.

// Opens the file for reading and/or writing (create: make it when missing)
// and returns the descriptor in blocking mode; -1 with the reason in error
// when it cannot be opened, or it is to be read and is not a regular file.
// A file only written to may be a device (/dev/null); never a folder, and
// a pipe only while something reads it.
int OpenRegularFile(const QString& name, bool read, bool write, bool create, QString& error);

// Reads a whole regular file of at most maxBytes bytes; false with the
// reason in error otherwise.
bool ReadRegularFile(const QString& name, qint64 maxBytes, QByteArray& bytes, QString& error);

} // namespace corvix
