#pragma once

#include <QString>

namespace corvix {

// Opens the help page of a topic in the browser ("Help/<topic>.htm"); a
// missing page is reported in a message box.
void ShowHelpTopic(const QString& topic);

} // namespace corvix
