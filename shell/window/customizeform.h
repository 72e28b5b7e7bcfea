#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QTabWidget;

namespace corvix {

class TToolBars;

// The "Customize" window of the tool bars: which bars are shown, the three
// tool bar options, Reset, and the commands by category to drag onto a tool
// bar (a button dragged off a tool bar goes).  Modeless: the program keeps
// running while it is open and may close under it.
class TCustomizeForm : public QDialog {
    Q_OBJECT
public:
    // Without tool bars (the language file) the window holds no entries.
    TCustomizeForm(QWidget* parent, TToolBars* toolBars);

    // The check list of tool bars, the category and command lists.
    QListWidget* ToolBarList() const { return toolBarList_; }
    QListWidget* Categories() const { return categories_; }
    QListWidget* Commands() const { return commands_; }
    QLabel* Description() const { return description_; }

    // Refills the window from the tool bars (after Reset).
    void Fill();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCommands();
    void OptionsChanged();
    void AskReset();

    TToolBars* toolBars_;
    QTabWidget* tabs_ = nullptr;
    QListWidget* toolBarList_ = nullptr;
    QListWidget* categories_ = nullptr;
    QListWidget* commands_ = nullptr;
    QLabel* description_ = nullptr;
    QCheckBox* flat_ = nullptr;
    QCheckBox* hints_ = nullptr;
    QCheckBox* shortCuts_ = nullptr;
    bool filling_ = false;
};

// The mime type of a tool button being dragged: the command's name, "-" for
// a separator.
inline constexpr char ToolButtonMime[] = "application/x-corvix-toolbutton";

void RegisterCustomizeLngWindow();

} // namespace corvix
