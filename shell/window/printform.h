#pragma once

#include "core/config.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace corvix {

class TPrintPreview;

// The print dialog: the [Print] options, a preview of the sheet and the
// pages, the printer set-up.  OK is possible only with a usable printer
// (an installed one or a PDF file).
class TPrintForm : public QDialog {
    Q_OBJECT
public:
    // picture: the map as it would be printed now (for the preview only);
    // without a printer the form uses one of its own.
    TPrintForm(QWidget* parent, QPrinter* printer, const TPrintSettings& settings, QImage picture,
               bool selectionExists);
    ~TPrintForm() override;

    TPrintSettings Settings() const;
    QPrinter* Printer() const { return printer_; }
    QCheckBox* FitToPage() const { return cbFitToPage_; }
    QSpinBox* ScaleBox() const { return edScale_; }
    QPushButton* OkButton() const { return btOK_; }
    QLabel* PagesInWidth() const { return laPagesInWidth_; }
    QLabel* NoPrinter() const { return laNoPrinter_; }

    // Re-reads the options into the printer and the preview.
    void UpdatePreview();

private:
    std::unique_ptr<QPrinter> ownPrinter_;
    QPrinter* printer_;
    QImage picture_;
    QCheckBox* cbPortrait_;
    QComboBox* cbHorizontal_;
    QComboBox* cbVertical_;
    QCheckBox* cbBackground_;
    QCheckBox* cbAddresses_;
    QCheckBox* cbBorder_;
    QCheckBox* cbSelectedOnly_;
    QCheckBox* cbFitToPage_;
    QSpinBox* edScale_;
    QSpinBox* edCopies_;
    QLabel* laNoPrinter_;
    QLabel* laPagesInWidth_;
    QLabel* laPagesInHeight_;
    QPushButton* btPrinter_;
    QPushButton* btOK_;
    TPrintPreview* preview_;
    TPrintSettings base_;
};

// Prints the picture on the printer as the settings lay it out, page by page.
// False when the printer could not be started.
bool PrintPicture(QPrinter& printer, const QImage& picture, const TPrintSettings& settings);

// The window registered for the language files.
void RegisterPrintLngWindow();

} // namespace corvix
