#include "core/checkpoint.h"
#include "shell/commandline.h"
#include "shell/programstart.h"
#include "shell/watcherinstall.h"
#include "shell/window/windowstart.h"
#include "core/ui/languagefiles.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[])
{
    corvix::Checkpoint("M.Main");
    const QStringList arguments = ArgumentsOf(argc, argv);
    if (arguments == QStringList{QStringLiteral("/install-watcher-helper")}) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return corvix::InstallWatcherHelper(QCoreApplication::applicationDirPath(), out, err);
    }
    const bool windowed = corvix::NeedsWindows(arguments);
    const corvix::TCommandLine line = corvix::ParseCommandLine(arguments);
    // "/updatelng" creates the windows only to read their texts; they are never shown.
    const bool updateLanguages = line.Error.isEmpty() && !line.Help && line.UpdateLng;
    if (line.AsService || updateLanguages)
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts and pictures without a display
    if (windowed && !HasDisplay()) {
        std::fprintf(stderr, "Corvix: no display to show the window on; run \"Corvix /asservice\" to monitor "
                             "without one.\n");
        return 1;
    }

    std::unique_ptr<QCoreApplication> app;
    if (windowed || updateLanguages)
        app = std::make_unique<corvix::TCorvixApplication>(argc, argv);
    else if (line.AsService)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvix"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    corvix::InstallWindowLanguage();
    return corvix::RunProgram(arguments, out, err, &corvix::RunWindowed, [] { return corvix::UpdateLanguageFiles(); });
}
