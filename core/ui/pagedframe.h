#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;

namespace corvix {

// The frame of a dialog with pages: the page tree on the left ("tvPages"),
// the current page's title in a bar above the page ("pnHeader"), the pages
// ("pcPages") and the Help, OK and Cancel buttons ("btHelp", "btOK",
// "btCancel") below.  Selecting a tree node shows its page and its title.
// The dialog connects the buttons itself (OK may have checks to pass first).
// The frame object itself may go once the dialog is built: the widgets
// belong to the dialog.
class TPagedFrame {
public:
    // Lays the frame out as the dialog's only layout.
    explicit TPagedFrame(QDialog& dialog);

    // Appends a page with its tree text; returns its index.
    int AddPage(QWidget* page, const QString& title);
    // Shows a page (clamped into the pages there are).
    void ShowPage(int page);
    int CurrentPage() const;
    int PageCount() const;
    // A new tree text (a language switch); the bar follows for the current page.
    void SetTitle(int page, const QString& title);

    QTreeWidget* Tree() const { return tree_; }
    QStackedWidget* Pages() const { return pages_; }
    QLabel* Header() const { return header_; }
    QPushButton* Help() const { return help_; }
    QPushButton* Ok() const { return ok_; }
    QPushButton* Cancel() const { return cancel_; }

private:
    QTreeWidget* tree_ = nullptr;
    QLabel* header_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace corvix
