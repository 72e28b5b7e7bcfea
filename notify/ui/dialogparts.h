#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace corvix {

// The Help / OK / Cancel row at the foot of a notification dialog (buttons
// "btHelp", "btOK", "btCancel").  OK runs the dialog's accept(), Help opens
// the topic's page.  Returns the OK button.
QPushButton* AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& helpTopic);

// Opens the help page of a topic in the browser ("Help/<topic>.htm").
void OpenHelpTopic(const QString& topic);

} // namespace corvix
