#pragma once

#include <QString>

class QWidget;

namespace corvix {

// "Record new file with microphone" of the rule dialog: records from the
// desktop's default microphone while a small window says so, until Stop;
// then the user names the file (proposed "Sounds\NewRecord.wav").  Without
// a microphone, or when recording fails, a message says why.  Returns the
// new file's name as rules store it; empty when nothing was recorded.
QString RecordSoundFile(QWidget* parent);

} // namespace corvix
