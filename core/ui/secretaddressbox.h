#pragma once

#include <QString>

class QLineEdit;

namespace corvix {

// A file or folder box that may hold an FTP address with a password: the box
// shows the address with the password hidden and keeps the real one; a box
// the user retyped gives what was typed.
void SetFolderText(QLineEdit* edit, const QString& value);
QString FolderText(const QLineEdit* edit);

} // namespace corvix
