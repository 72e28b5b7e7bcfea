#pragma once

namespace corvix {

// Registers the notification windows for the language file of the running
// program: the notification list, the rule dialog, the recipients, the
// notification options and the external command dialogs.
void RegisterNotifyLngWindows();

} // namespace corvix
