// corvix_imagegen: draws the pictures of the standard device types and
// writes them as GIF files into <images folder>/On and <images folder>/Off.
// With --sheet it also writes an overview PNG of everything it wrote, with
// --icons the program's icons for the desktop's icon theme.

#include "assets/imagegen/appicon.h"
#include "assets/imagegen/contactsheet.h"
#include "assets/imagegen/devicepictures.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace corvix::imagegen;

int main(int argc, char* argv[])
{
    // Drawing into images needs no window system; only the overview's
    // names need fonts and with them a GUI application.
    const bool wantsSheet = std::any_of(argv + 1, argv + argc, [](const char* arg) {
        return std::strncmp(arg, "--sheet", 7) == 0;
    });
    const std::unique_ptr<QCoreApplication> app =
        wantsSheet ? std::make_unique<QGuiApplication>(argc, argv)
                   : std::make_unique<QCoreApplication>(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the standard device pictures."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("images"), QStringLiteral("The Images folder to fill."));
    const QCommandLineOption sheetOption(QStringLiteral("sheet"),
                                         QStringLiteral("Also write an overview PNG."),
                                         QStringLiteral("png"));
    parser.addOption(sheetOption);
    const QCommandLineOption iconsOption(QStringLiteral("icons"),
                                         QStringLiteral("Also write the program's icons into an icon theme folder."),
                                         QStringLiteral("folder"));
    parser.addOption(iconsOption);
    parser.process(*app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString imagesDir = parser.positionalArguments().front();
    for (const char* sub : {"On", "Off"}) {
        if (!QDir().mkpath(imagesDir + QLatin1Char('/') + QLatin1String(sub))) {
            std::fprintf(stderr, "corvix_imagegen: cannot create %s/%s\n",
                         qPrintable(imagesDir), sub);
            return 1;
        }
    }
    for (const DevicePicture& picture : StandardPictures()) {
        const QString name = QString::fromLatin1(picture.key) + QStringLiteral(".gif");
        QString error = WriteGif(imagesDir + QStringLiteral("/On/") + name, OnPicture(picture));
        if (error.isEmpty())
            error = WriteGif(imagesDir + QStringLiteral("/Off/") + name, OffPicture(picture));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "corvix_imagegen: %s\n", qPrintable(error));
            return 1;
        }
    }
    if (parser.isSet(iconsOption)) {
        const QString error = WriteThemeIcons(parser.value(iconsOption));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "corvix_imagegen: %s\n", qPrintable(error));
            return 1;
        }
    }
    if (parser.isSet(sheetOption)) {
        const QString error =
            WriteContactSheet(imagesDir, StandardPictures(), parser.value(sheetOption));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "corvix_imagegen: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
