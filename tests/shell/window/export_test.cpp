// "Save As &Image..." and the periodic export through the real main window:
// every format read back and compared with the map as the painter draws it.

#include "tests/shell/window/editwindowfixture.h"
#include "tests/support/wait.h"

#include "core/config.h"
#include "core/errorlist.h"
#include "monitor/monitorcycle.h"
#include "map/device.h"
#include "shell/mapexport.h"
#include "shell/mapexporter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTimer>

#include <cstdlib>
#include <functional>

using namespace corvix;

namespace {

// Mean difference per colour channel (0..255) of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// What a viewer shows of each file.
QImage ReadBack(const QString& path, TPictureFormat format, QSize size)
{
    if (format == TPictureFormat::Svg) {
        QSvgRenderer svg(path);
        if (!svg.isValid() || svg.viewBoxF().size().toSize() != size)
            return {};
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter);
        return image;
    }
    if (format == TPictureFormat::Pdf) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        info.waitForFinished();
        const QString expected = QStringLiteral("Page size:       %1 x %2 pts").arg(size.width()).arg(size.height());
        if (!QString::fromUtf8(info.readAllStandardOutput()).contains(expected))
            return {};
        const QString prefix = path + QStringLiteral(".page");
        if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"),
                                                           QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                           path, prefix}) != 0)
            return {};
        return QImage(prefix + QStringLiteral(".png"));
    }
    QImageReader reader(path);
    const QByteArray expected = format == TPictureFormat::Bmp ? "bmp" : format == TPictureFormat::Gif ? "gif" : "png";
    if (reader.format() != expected)
        return {};
    return reader.read();
}

class Export : public test::EditWindow {
protected:
    // Runs "Save As &Image..." from the File menu; the save dialog gets the
    // filter and the name, then the export is waited for.
    void SaveAsImage(int filter, const QString& name, bool selectedArea = false)
    {
        QAction* command = nullptr;
        auto* file = form_->menuBar()->findChild<QMenu*>(QStringLiteral("menuFile"));
        ASSERT_NE(file, nullptr);
        for (QAction* item : file->actions())
            if (item->objectName() == u"actExport")
                command = item;
        ASSERT_NE(command, nullptr) << "in the File menu";
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            dialog->selectNameFilter(dialog->nameFilters().at(filter));
            dialog->selectFile(name);
            auto* area = dialog->findChild<QCheckBox*>(QStringLiteral("cbSelectedArea"));
            ASSERT_NE(area, nullptr);
            areaEnabled_ = area->isEnabled();
            area->setChecked(selectedArea);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        command->trigger();
        EXPECT_TRUE(ran);
        core_->Exporter().WaitForDone();
    }
    // The map as the painter draws it for a picture.
    QImage Expected()
    {
        const QRect area = MapPictureArea(*CurrentMap());
        return RenderMapPicture(*CurrentMap(), area, TPictureFormat::Png, 0).Image;
    }

    test::ScriptedQuestions questions_;
    bool areaEnabled_ = false; // the save dialog's "Selected area only" was enabled
};

TEST_F(Export, EveryFormatShowsTheMap)
{
    // The states the first check sets are part of the picture: wait for them,
    // and hold the animated pictures still so every export draws the same frame.
    test::WaitUntil([&] { return core_->Monitor().LastPingMs() >= 0 && core_->Monitor().PingCount() == 0; });
    test::ProcessEventsFor(100);
    form_->MapView()->SetAnimationBlocked(true);
    const QImage expected = Expected();
    ASSERT_FALSE(expected.isNull());
    QImage blank(expected.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_GT(MeanDifference(expected, blank), 5.0) << "the map is more than a white page";
    ASSERT_TRUE(QDir().mkpath(test::Home() + QStringLiteral("Pictures")));

    struct Case {
        int filter;
        const char* name; // as typed: without an extension the filter's is added
        const char* file;
        TPictureFormat format;
        double tolerance;
    };
    const Case cases[] = {
        {0, "map", "map.bmp", TPictureFormat::Bmp, 0.0},
        {1, "map", "map.png", TPictureFormat::Png, 0.0},
        {2, "map", "map.gif", TPictureFormat::Gif, 4.0},
        {3, "map", "map.svg", TPictureFormat::Svg, 8.0},
        {4, "map", "map.pdf", TPictureFormat::Pdf, 8.0},
        {5, "other.GIF", "other.GIF", TPictureFormat::Gif, 4.0}, // "All Files": the extension decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = test::Home() + QStringLiteral("Pictures/") + QString::fromLatin1(c.file);
        SaveAsImage(c.filter, test::Home() + QStringLiteral("Pictures/") + QString::fromLatin1(c.name));
        EXPECT_TRUE(questions_.Messages.isEmpty()) << questions_.Messages.join(u'\n').toStdString();
        const QImage back = ReadBack(path, c.format, expected.size());
        ASSERT_FALSE(back.isNull()) << "readable, of the map's size";
        ASSERT_EQ(back.size(), expected.size());
        EXPECT_LE(MeanDifference(back, expected), c.tolerance);
    }
    EXPECT_TRUE(QDir(test::Home() + QStringLiteral("Pictures"))
                    .entryList(QDir::Files)
                    .filter(QStringLiteral(".tmp"))
                    .isEmpty())
        << "no temporary files left";
}

TEST_F(Export, SelectedAreaOnlySavesJustTheSelectedObjects)
{
    // The first check's states are part of the picture: wait for them.
    test::WaitUntil([&] { return core_->Monitor().LastPingMs() >= 0 && core_->Monitor().PingCount() == 0; });
    form_->MapView()->SetAnimationBlocked(true);
    TMap& map = *CurrentMap();
    const QString path = test::Home() + QStringLiteral("part.png");

    // Nothing selected: the choice is off and the whole map is saved.
    SaveAsImage(1, path, true);
    EXPECT_FALSE(areaEnabled_);
    EXPECT_EQ(QImage(path).size(), MapPictureArea(map).size());

    // One device selected: only its area.
    ASSERT_GE(map.Devices.Count(), 2);
    TDevice* device = map.Devices.Get(1);
    device->SetSelected(true);
    const QRect area = SelectedPictureArea(map);
    ASSERT_LT(area.width(), MapPictureArea(map).width());
    SaveAsImage(1, path, true);
    EXPECT_TRUE(areaEnabled_);
    EXPECT_TRUE(questions_.Messages.isEmpty()) << questions_.Messages.join(u'\n').toStdString();
    const QImage back(path);
    ASSERT_EQ(back.size(), area.size());
    // The painter's picture of that area (drawn without selection marks).
    const QImage expected = RenderMapPicture(map, area, TPictureFormat::Png, 0).Image;
    EXPECT_LE(MeanDifference(back, expected), 0.0);

    // Left unchecked, the selection does not limit the picture.
    SaveAsImage(1, path, false);
    EXPECT_EQ(QImage(path).size(), MapPictureArea(map).size());
}

TEST_F(Export, UnusableMapsAndFoldersAreReportedAndWriteNothing)
{
    struct Case {
        const char* what;
        std::function<void(TMap&)> prepare;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"missing folder", [](TMap&) {}, "no/such/folder/map.png", "Unable to write file"},
        {"map too large", [](TMap& map) { map.Devices.begin()->get()->SetLeft(200000); }, "huge.png", "too large"},
        {"empty map", [](TMap& map) { map.FreeItems(); }, "empty.png", "nothing to export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(*CurrentMap());
        questions_.Messages.clear();
        const QString path = test::Home() + QString::fromLatin1(c.file);
        SaveAsImage(1, path);
        ASSERT_EQ(questions_.Messages.size(), 1);
        EXPECT_TRUE(questions_.Messages[0].contains(QString::fromLatin1(c.message)))
            << questions_.Messages[0].toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(Export, EachCompletedCycleWritesTheExportFiles)
{
    TExportSettings& settings = Config().Export;
    settings.ExportToBitmap = true;
    settings.BitmapFileName = QStringLiteral("Cycle.bmp");
    settings.ExportToGif = true;
    settings.GifFileName = QStringLiteral("Cycle.GIF"); // capital letters still mean GIF
    TMonitor& monitor = core_->Monitor();
    test::WaitUntil([&] { return monitor.PingCount() == 0; });
    const qint64 started = clock_.NowMs();
    monitor.PingNow();
    ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0 && monitor.LastPingMs() >= started; }));
    core_->Exporter().WaitForDone();

    EXPECT_EQ(QImageReader(test::Home() + QStringLiteral("Cycle.bmp")).format(), "bmp");
    EXPECT_EQ(QImageReader(test::Home() + QStringLiteral("Cycle.GIF")).format(), "gif");

    // Any other extension is PNG.
    settings.ExportToBitmap = false;
    settings.GifFileName = QStringLiteral("Cycle.pic");
    const qint64 again = clock_.NowMs() + 1;
    clock_.Advance(1);
    monitor.PingNow();
    ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0 && monitor.LastPingMs() >= again; }));
    core_->Exporter().WaitForDone();
    EXPECT_EQ(QImageReader(test::Home() + QStringLiteral("Cycle.pic")).format(), "png");
}

// After a periodic bitmap export the desktop's own tool is started with the
// picture as one whole argument (fake tools on PATH record what they got).
TEST_F(Export, PeriodicBitmapBecomesTheWallpaper)
{
    const QString bin = test::Home() + QStringLiteral("fakebin/");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString log = test::Home() + QStringLiteral("tool.log");
    const QByteArray record = "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" + log.toUtf8()
        + "'\necho >> '" + log.toUtf8() + "'\n";
    ASSERT_TRUE(test::WriteFile(bin + QStringLiteral("gsettings"), record));
    ASSERT_TRUE(test::WriteFile(bin + QStringLiteral("xfconf-query"),
                                record + "[ \"$3\" = -l ] && printf '/backdrop/screen0/monitor0/workspace0/last-image\\n/backdrop/other\\n'\n"));
    for (const char* tool : {"gsettings", "xfconf-query"})
        QFile::setPermissions(bin + QString::fromLatin1(tool), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("PATH", bin.toUtf8() + ":" + qgetenv("PATH"));

    TExportSettings& settings = Config().Export;
    settings.ExportToBitmap = true;
    settings.BitmapFileName = QStringLiteral("Wall paper.bmp");
    settings.UpdateDesktop = true;
    const QString file = test::Home() + QStringLiteral("Wall paper.bmp");
    const QString uri = QStringLiteral("file://") + QString(file).replace(QStringLiteral(" "), QStringLiteral("%20"));

    struct Case {
        const char* desktop;
        QString expected; // the tool's last call
    };
    const Case cases[] = {
        {"ubuntu:GNOME", QStringLiteral("[set][org.gnome.desktop.background][picture-uri-dark][%1]").arg(uri)},
        {"X-Cinnamon", QStringLiteral("[set][org.cinnamon.desktop.background][picture-uri][%1]").arg(uri)},
        {"XFCE", QStringLiteral("[-c][xfce4-desktop][-p][/backdrop/screen0/monitor0/workspace0/last-image][-s][%1]").arg(file)},
        {"Hyprland", QString()},
    };
    TMonitor& monitor = core_->Monitor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        QFile::remove(log);
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        ErrorList().TakeErrors();
        test::WaitUntil([&] { return monitor.PingCount() == 0; });
        clock_.Advance(1);
        const qint64 started = clock_.NowMs();
        monitor.PingNow();
        ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0 && monitor.LastPingMs() >= started; }));
        core_->Exporter().WaitForDone();
        ASSERT_TRUE(QFile::exists(file));
        if (c.expected.isEmpty()) {
            ASSERT_EQ(ErrorList().Entries().size(), 1);
            EXPECT_TRUE(ErrorList().Entries()[0].contains(QStringLiteral("cannot be changed on this desktop")));
            continue;
        }
        EXPECT_TRUE(ErrorList().Entries().isEmpty()) << ErrorList().Entries().join(u'\n').toStdString();
        ASSERT_TRUE(test::WaitUntil([&] {
            return QString::fromUtf8(test::ReadFile(log)).split(u'\n', Qt::SkipEmptyParts).contains(c.expected);
        }, 3000)) << test::ReadFile(log).toStdString();
    }
}

} // namespace
