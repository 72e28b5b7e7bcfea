#pragma once

#include <QString>
#include <QWidget>

class QDialog;
class QBoxLayout;
class QPushButton;
class QTextEdit;
class QToolBar;

namespace corvix {

// The OK and Cancel buttons of a property dialog, right-aligned in a row
// appended to the layout ("btOK", "btCancel"), with "btHelp" on the left
// when the dialog has a help topic (the button and F1 open it).
struct TOkCancel {
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};
TOkCancel AddOkCancel(QDialog& dialog, QBoxLayout& layout, const QString& helpTopic = {});

// A dialog shown for a map that is not in edit mode: OK disabled, the
// caption followed by the translated "(View only)", Cancel focused.
void ShowViewOnly(QDialog& dialog, const TOkCancel& buttons);

// The button row of a wizard, appended to the layout: "btHelp" on the left
// when the wizard has a help topic (the button and F1 open it), then "&Back",
// "&Next" (the default button) and "Cancel" right-aligned ("btBack",
// "btNext", "btCancel").  The wizard connects Back, Next and Cancel itself.
struct TWizardButtons {
    QPushButton* Back = nullptr;
    QPushButton* Next = nullptr;
    QPushButton* Cancel = nullptr;
};
TWizardButtons AddWizardButtons(QDialog& dialog, QBoxLayout& layout, const QString& helpTopic = {});

// The hint text editor of the device and line dialogs: formatted text with
// a tool bar of cut, copy, paste, undo and the bold, italic and underline
// switches.  Read-only, the tool bar is hidden and the editor takes its
// place.
class THintEditor : public QWidget {
public:
    THintEditor(const QString& editorName, QWidget* parent);
    QTextEdit* Editor() const { return editor_; }
    void SetMarkup(const QString& markup);
    QString Markup() const;
    void SetReadOnly(bool readOnly);

private:
    QTextEdit* editor_ = nullptr;
    QToolBar* toolBar_ = nullptr;
};

} // namespace corvix
