#pragma once

#include <QString>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace corvix {

// Small pieces the program's dialogs are built from.

// The Help / OK / Cancel row at the foot of a dialog (buttons "btHelp",
// "btOK", "btCancel").  OK runs the dialog's accept(), Help and F1 open the
// topic's page (core/ui/helptopic.h).  Returns the OK button.
QPushButton* AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& helpTopic);

// A widget with its component name (the name the language file knows it by).
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label for buddy (its "&" key focuses the buddy).
QLabel* BuddyLabel(const char* name, const QString& text, QWidget* buddy, QWidget* parent);

// A check box with its component name and state, added to a layout.
QCheckBox* AddCheckBox(QWidget* parent, QLayout* into, const char* name, const char* text, bool on);

// Enables a widget and the labels whose buddy it is together.
void EnableWithLabel(QWidget* widget, bool enabled);

} // namespace corvix
