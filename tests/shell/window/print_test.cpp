// "&Print..." through the real main window, printing into a PDF file that
// pdfinfo and pdftoppm read back.

#include "tests/shell/window/editwindowfixture.h"

#include "core/config.h"
#include "shell/mapexport.h"
#include "shell/window/printform.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

#include <functional>

using namespace corvix;

namespace {

int PdfPages(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The share of a PDF page's pixels that are not white.
double InkOnPage(const QString& path, int page)
{
    const QString prefix = path + QStringLiteral(".p%1").arg(page);
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                   QString::number(page), QStringLiteral("-r"), QStringLiteral("36"),
                                                   QStringLiteral("-png"), QStringLiteral("-singlefile"), path, prefix});
    const QImage image = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return -1;
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return double(ink) / (double(image.width()) * image.height());
}

class Print : public test::EditWindow {
protected:
    // Opens the print dialog with Ctrl+P, lets `drive` set it, prints into pdf.
    void Run(const QString& pdf, std::function<void(TPrintForm&)> drive)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TPrintForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ran = true;
            form->Printer()->setOutputFormat(QPrinter::PdfFormat);
            form->Printer()->setOutputFileName(pdf);
            drive(*form);
            form->UpdatePreview();
            ASSERT_TRUE(form->OkButton()->isEnabled()) << "a PDF file is a printer";
            form->OkButton()->click();
        });
        QApplication::setActiveWindow(form_.get());
        QTest::keyClick(form_->MapView()->Canvas(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(ran);
    }
    test::ScriptedQuestions questions_;
};

TEST_F(Print, FitToPagePrintsOnePageShowingTheMap)
{
    const QString pdf = test::Home() + QStringLiteral("fit.pdf");
    Run(pdf, [](TPrintForm& form) { form.FitToPage()->setChecked(true); });
    EXPECT_TRUE(questions_.Messages.isEmpty()) << questions_.Messages.join(u'\n').toStdString();
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_GT(InkOnPage(pdf, 1), 0.3) << "the map covers the page's width";
    EXPECT_TRUE(Config().Print.FitToPage) << "the options are kept";
}

TEST_F(Print, AMapTwoAndAHalfPagesWideTakesThreePagesAcross)
{
    const QString pdf = test::Home() + QStringLiteral("wide.pdf");
    const QSize picture = MapPictureArea(*CurrentMap()).size();
    Run(pdf, [&](TPrintForm& form) {
        form.FitToPage()->setChecked(false);
        const QSize page = form.Printer()->pageLayout().paintRectPixels(form.Printer()->resolution()).size();
        form.ScaleBox()->setValue(int(250.0 * page.width() / picture.width()) + 1);
        ASSERT_LE(double(picture.width()) * form.ScaleBox()->value() / 100, 3.0 * page.width());
        form.UpdatePreview();
        EXPECT_EQ(form.PagesInWidth()->text(), QStringLiteral("Pages in width: 3"));
    });
    const int pages = PdfPages(pdf);
    EXPECT_EQ(pages % 3, 0) << pages;
    EXPECT_GT(pages, 0);
    EXPECT_FALSE(Config().Print.FitToPage);
    for (int page = 1; page <= 3; ++page)
        EXPECT_GT(InkOnPage(pdf, page), 0.05) << "page " << page << " shows its part of the map";
}

} // namespace

namespace {

TEST_F(Print, SelectedAreaOnlyPrintsJustTheSelectedObjects)
{
    Select({0}); // the router
    const QString whole = test::Home() + QStringLiteral("whole.pdf");
    const QString part = test::Home() + QStringLiteral("part.pdf");
    const auto atFullSize = [](bool selectedOnly) {
        return [selectedOnly](TPrintForm& form) {
            form.FitToPage()->setChecked(false);
            form.ScaleBox()->setValue(100);
            auto* box = form.findChild<QCheckBox*>(QStringLiteral("cbSelectedOnly"));
            ASSERT_TRUE(box->isEnabled());
            box->setChecked(selectedOnly);
        };
    };
    Run(whole, atFullSize(false));
    Run(part, atFullSize(true));
    EXPECT_TRUE(questions_.Messages.isEmpty()) << questions_.Messages.join(u'\n').toStdString();
    EXPECT_TRUE(Config().Print.PrintSelectedAreaOnly);
    const double wholeInk = InkOnPage(whole, 1), partInk = InkOnPage(part, 1);
    EXPECT_GT(partInk, 0.0) << "the router is printed";
    EXPECT_LT(partInk * 10, wholeInk) << partInk << " of the page against " << wholeInk;

    // Nothing selected: the stored option does not apply, the whole map prints.
    CurrentMap()->Objects().ClearSelected();
    const QString again = test::Home() + QStringLiteral("again.pdf");
    Run(again, [](TPrintForm& form) {
        EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("cbSelectedOnly"))->isEnabled());
        form.FitToPage()->setChecked(false);
        form.ScaleBox()->setValue(100);
    });
    EXPECT_NEAR(InkOnPage(again, 1), wholeInk, 0.02);
}

} // namespace

namespace {

TEST_F(Print, PreviewShowsTheMapOnTheSheet)
{
    int teal = -1;
    Run(test::Home() + QStringLiteral("preview.pdf"), [&](TPrintForm& form) {
        form.FitToPage()->setChecked(true);
        form.UpdatePreview();
        auto* preview = form.findChild<QWidget*>(QStringLiteral("PaintBox1"));
        ASSERT_NE(preview, nullptr);
        const QImage shot = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        teal = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                teal += shot.pixel(x, y) == qRgb(0, 128, 128); // the demo map's background
        EXPECT_GT(teal, shot.width() * shot.height() / 10) << "the map fills much of the sheet";
    });
    EXPECT_GT(teal, 0);
}

} // namespace
