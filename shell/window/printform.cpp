#include "shell/window/printform.h"

#include "core/ui/helptopic.h"
#include "core/checkpoint.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "shell/printlayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvix {

namespace {

QRect PageRect(const QPrinter& printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution());
}

bool PrinterUsable(const QPrinter& printer)
{
    return printer.isValid()
        && (printer.outputFormat() == QPrinter::PdfFormat || !printer.printerName().isEmpty());
}

} // namespace

// The sheet with its shadow and the picture at its place, scaled to the sheet.
class TPrintPreview : public QWidget {
public:
    TPrintPreview(QWidget* parent, const QImage& picture) : QWidget(parent), picture_(picture)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setMinimumSize(220, 220);
    }
    void Set(QSize page, const TPrintLayout& layout, bool border)
    {
        page_ = page;
        layout_ = layout;
        border_ = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        if (page_.isEmpty())
            return;
        QRect sheet = rect().adjusted(10, 10, -20, -20);
        // The sheet takes the page's proportions.
        const QSize fitted = page_.scaled(sheet.size(), Qt::KeepAspectRatio);
        sheet = QRect(sheet.topLeft() + QPoint((sheet.width() - fitted.width()) / 2, (sheet.height() - fitted.height()) / 2),
                      fitted);
        p.fillRect(sheet.translated(10, 10), Qt::gray);
        p.fillRect(sheet, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(sheet);
        if (layout_.PagesAcross <= 0 || layout_.PagesDown <= 0)
            return;
        // All pages scaled into the sheet.
        const double sx = double(sheet.width()) / (page_.width() * layout_.PagesAcross);
        const double sy = double(sheet.height()) / (page_.height() * layout_.PagesDown);
        const QRect picture(sheet.left() + int(layout_.Offset.x() * sx), sheet.top() + int(layout_.Offset.y() * sy),
                            std::max(1, int(layout_.Printed.width() * sx)), std::max(1, int(layout_.Printed.height() * sy)));
        if (!picture_.isNull())
            p.drawImage(picture, picture_);
        p.setPen(QPen(Qt::black, 1, border_ ? Qt::SolidLine : Qt::DotLine));
        p.drawRect(picture);
    }

private:
    const QImage& picture_; // the form's, which outlives this child
    QSize page_;
    TPrintLayout layout_;
    bool border_ = true;
};

TPrintForm::TPrintForm(QWidget* parent, QPrinter* printer, const TPrintSettings& settings, QImage picture,
                       bool selectionExists)
    : QDialog(parent), printer_(printer), picture_(std::move(picture)), base_(settings)
{
    if (!printer_) {
        ownPrinter_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        printer_ = ownPrinter_.get();
    }
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("Print"));
    auto make = [this](QCheckBox*& box, const char* name, const QString& text, bool checked) {
        box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(checked);
        connect(box, &QCheckBox::toggled, this, &TPrintForm::UpdatePreview);
    };
    make(cbPortrait_, "cbPortrait", QStringLiteral("P&ortrait"), !settings.Orientation);
    make(cbBackground_, "cbBackground", QStringLiteral("Print &background"), settings.PrintBackGround);
    make(cbAddresses_, "cbAddresses", QStringLiteral("Print &additional addresses"), settings.PrintAddresses);
    make(cbBorder_, "cbBorder", QStringLiteral("Print &border"), settings.PrintBorder);
    make(cbSelectedOnly_, "cbSelectedOnly", QStringLiteral("Print &selected area only"),
         selectionExists && settings.PrintSelectedAreaOnly);
    cbSelectedOnly_->setEnabled(selectionExists);
    make(cbFitToPage_, "cbFitToPage", QStringLiteral("&Fit to page"), settings.FitToPage);

    cbHorizontal_ = new QComboBox(this);
    cbHorizontal_->setObjectName(QStringLiteral("cbHorizontal"));
    cbHorizontal_->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    cbHorizontal_->setCurrentIndex(std::clamp(settings.Horizontal, 0, 2));
    cbVertical_ = new QComboBox(this);
    cbVertical_->setObjectName(QStringLiteral("cbVertical"));
    cbVertical_->addItems({QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
    cbVertical_->setCurrentIndex(std::clamp(settings.Vertical, 0, 2));
    for (QComboBox* box : {cbHorizontal_, cbVertical_})
        connect(box, &QComboBox::currentIndexChanged, this, &TPrintForm::UpdatePreview);

    edScale_ = new QSpinBox(this);
    edScale_->setObjectName(QStringLiteral("edScale"));
    edScale_->setRange(1, 1000);
    edScale_->setSuffix(QStringLiteral(" %"));
    edScale_->setValue(std::clamp(settings.Scale, 1, 1000));
    edCopies_ = new QSpinBox(this);
    edCopies_->setObjectName(QStringLiteral("edCopies"));
    edCopies_->setRange(1, 999);
    edCopies_->setValue(std::clamp(settings.Copies, 1, 999));
    for (QSpinBox* box : {edScale_, edCopies_})
        connect(box, &QSpinBox::valueChanged, this, &TPrintForm::UpdatePreview);

    laNoPrinter_ = new QLabel(QStringLiteral("There is no printer \r\ncurrently installed"), this);
    laNoPrinter_->setObjectName(QStringLiteral("laNoPrinter"));
    laPagesInWidth_ = new QLabel(this);
    laPagesInWidth_->setObjectName(QStringLiteral("PagesInWidth"));
    laPagesInHeight_ = new QLabel(this);
    laPagesInHeight_->setObjectName(QStringLiteral("PagesInHeight"));
    preview_ = new TPrintPreview(this, picture_);

    btPrinter_ = new QPushButton(QStringLiteral("P&rinter..."), this);
    btPrinter_->setObjectName(QStringLiteral("btPrinter"));
    connect(btPrinter_, &QPushButton::clicked, this, [this] {
        QPrintDialog dialog(printer_, this);
        if (dialog.exec() == QDialog::Accepted) {
            cbPortrait_->setChecked(printer_->pageLayout().orientation() == QPageLayout::Portrait);
            edCopies_->setValue(std::max(1, printer_->copyCount()));
        }
        UpdatePreview();
    });
    auto* buttons = new QDialogButtonBox(this);
    btOK_ = buttons->addButton(QDialogButtonBox::Ok);
    btOK_->setObjectName(QStringLiteral("btOK"));
    QPushButton* btCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    QPushButton* btHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    connect(btHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Print")); });
    SetHelpTopic(*this, QStringLiteral("Print"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* options = new QFormLayout;
    auto* laHorizontal = new QLabel(QStringLiteral("&Horizontal:"), this);
    laHorizontal->setObjectName(QStringLiteral("laHorizontal"));
    laHorizontal->setBuddy(cbHorizontal_);
    auto* laVertical = new QLabel(QStringLiteral("&Vertical:"), this);
    laVertical->setObjectName(QStringLiteral("laVertical"));
    laVertical->setBuddy(cbVertical_);
    auto* laScale = new QLabel(QStringLiteral("&Scale:"), this);
    laScale->setObjectName(QStringLiteral("laScale"));
    laScale->setBuddy(edScale_);
    auto* laCopies = new QLabel(QStringLiteral("&Copies:"), this);
    laCopies->setObjectName(QStringLiteral("laCopies"));
    laCopies->setBuddy(edCopies_);
    options->addRow(cbPortrait_);
    options->addRow(laHorizontal, cbHorizontal_);
    options->addRow(laVertical, cbVertical_);
    options->addRow(cbBackground_);
    options->addRow(cbAddresses_);
    options->addRow(cbBorder_);
    options->addRow(cbSelectedOnly_);
    options->addRow(cbFitToPage_);
    options->addRow(laScale, edScale_);
    options->addRow(laCopies, edCopies_);
    options->addRow(btPrinter_);

    auto* right = new QVBoxLayout;
    right->addWidget(preview_, 1);
    right->addWidget(laNoPrinter_);
    right->addWidget(laPagesInWidth_);
    right->addWidget(laPagesInHeight_);
    auto* top = new QHBoxLayout;
    top->addLayout(options);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    UpdatePreview();
}

TPrintForm::~TPrintForm() = default;

TPrintSettings TPrintForm::Settings() const
{
    TPrintSettings s = base_;
    s.Orientation = !cbPortrait_->isChecked();
    s.Horizontal = cbHorizontal_->currentIndex();
    s.Vertical = cbVertical_->currentIndex();
    s.PrintBackGround = cbBackground_->isChecked();
    s.PrintAddresses = cbAddresses_->isChecked();
    s.PrintBorder = cbBorder_->isChecked();
    if (cbSelectedOnly_->isEnabled())
        s.PrintSelectedAreaOnly = cbSelectedOnly_->isChecked();
    s.FitToPage = cbFitToPage_->isChecked();
    s.Scale = edScale_->value();
    s.Copies = edCopies_->value();
    return s;
}

void TPrintForm::UpdatePreview()
{
    Checkpoint("PU.TPF.UpdatePreview");
    edScale_->setEnabled(!cbFitToPage_->isChecked());
    const bool usable = PrinterUsable(*printer_);
    laNoPrinter_->setVisible(!usable);
    btOK_->setEnabled(usable);
    preview_->setVisible(usable);
    laPagesInWidth_->setVisible(usable);
    laPagesInHeight_->setVisible(usable);
    if (!usable)
        return;
    printer_->setPageOrientation(cbPortrait_->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer_->setCopyCount(edCopies_->value());
    const QSize page = PageRect(*printer_).size();
    const TPrintLayout layout = ComputePrintLayout(picture_.size(), page, Settings());
    if (cbFitToPage_->isChecked())
        edScale_->setValue(std::clamp(layout.Scale, 1, 1000));
    laPagesInWidth_->setText(FormatMessage(GetItem(QStringLiteral("PagesInWidth")), {QString::number(layout.PagesAcross)}));
    laPagesInHeight_->setText(FormatMessage(GetItem(QStringLiteral("PagesInHeight")), {QString::number(layout.PagesDown)}));
    preview_->Set(page, layout, cbBorder_->isChecked());
}

bool PrintPicture(QPrinter& printer, const QImage& picture, const TPrintSettings& settings)
{
    Checkpoint("PU.PPrintPicture");
    const QSize page = PageRect(printer).size();
    const TPrintLayout layout = ComputePrintLayout(picture.size(), page, settings);
    if (layout.PagesAcross <= 0 || layout.PagesDown <= 0)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int row = 0; row < layout.PagesDown; ++row)
        for (int col = 0; col < layout.PagesAcross; ++col) {
            if (row || col)
                printer.newPage();
            const QRect target(layout.Offset - QPoint(col * page.width(), row * page.height()), layout.Printed);
            if (settings.PrintBorder) {
                painter.setPen(QPen(Qt::black, 0));
                painter.drawRect(target);
                painter.drawImage(target.adjusted(1, 1, -1, -1), picture);
            } else {
                painter.drawImage(target, picture);
            }
        }
    return painter.end();
}

void RegisterPrintLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::Print, QStringLiteral("PrintForm"), [] {
                           return std::unique_ptr<QWidget>(
                               std::make_unique<TPrintForm>(nullptr, nullptr, TPrintSettings{}, QImage(), false));
                       }});
}

} // namespace corvix
