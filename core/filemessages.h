#pragma once

#include <QString>

namespace corvix {

// The "Unable to read file" and "Unable to write file" messages (translated)
// for a file name as stored or absolute, followed on a new line by the
// reason when one is known.  An FTP password in the name or the reason is
// hidden.
QString UnableToReadText(const QString& fileName, const QString& reason = {});
QString UnableToWriteText(const QString& fileName, const QString& reason = {});

} // namespace corvix
