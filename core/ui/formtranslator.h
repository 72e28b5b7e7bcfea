#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QPushButton;
class QWidget;

namespace corvix {

// Windows are translated by the names of their parts: every window and
// component carries its designed name as objectName, and the store holds
// "Window.Component.Property" texts ("CfgForm.btAdd.Caption").  The window
// name is the objectName up to its first "_", so "CfgForm_2" uses the texts
// of "CfgForm".
//
// Kinds and the texts they carry (Caption is the visible text, Hint the
// tool tip):
//   QAction                      Caption, Hint ("Help" category: no window prefix)
//   QMenu (a menu item)          Caption
//   QPushButton                  Caption, Hint; btHelp/btOK/btCancel and the
//                                font button take the messages Help/OK/Cancel/Font
//   QToolButton without action   Hint; Caption too unless it shows an icon only
//   QLabel, QCheckBox, QRadioButton  Caption, Hint
//   QGroupBox                    Caption
//   page of a QTabWidget         Caption (its tab text)
//   QTabBar on its own           Item0...
//   QComboBox                    Hint, Item0...
//   QListWidget                  Hint; Item0... when its items are check boxes
//   QPlainTextEdit, QTextEdit    Hint, Item0... (its lines)
//   TFileFilter                  Filter
// Other widgets (edits, spin boxes, trees, panels, bars...) and helper
// objects (timers, layouts, models, the tray icon, watchers, threads...)
// carry no texts and are skipped silently.

// The filter of a file dialog, kept by the window that opens the dialog so
// that it is translated with the window.  Filter holds pairs of description
// and patterns separated by "|": "Pictures|*.gif *.png|All files|*".
class TFileFilter : public QObject {
    Q_OBJECT
public:
    TFileFilter(const QString& name, QString filter, QObject* parent);
    QString Filter;
    // The same filter as QFileDialog takes it: "Pictures (*.gif *.png);;All files (*)".
    QString QtFilter() const;
};

// The push button that opens a font dialog (captioned with the message "Font").
void MarkAsFontButton(QPushButton* button);
// An action of the "Help" category: its keys carry no window prefix.
void SetHelpCategory(QAction* action);

// Translates the window in place from the program-wide store; a missing or
// empty text leaves the component as it is.
void Process(QWidget* window);

// Appends the language-file part of the window: "# W", the caption line
// (unless skipCaption), one line per non-empty text, an empty line.  A named
// component of a kind that is not known shows a warning naming the window,
// the component and its kind.
void FillFromForm(QStringList& list, QWidget* window, bool skipCaption);

// Width to which window keys are padded in a language file.
inline constexpr int WindowKeyWidth = 50;

} // namespace corvix
