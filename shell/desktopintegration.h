#pragma once

#include "shell/commandrunner.h"
#include "shell/serviceinstaller.h"

#include <QString>

namespace corvix {

// The desktop's view of map files for one user: a desktop entry that opens
// a map given to it (a running instance takes it over the single-instance
// channel), a shared-MIME type for "*.map" with the entry as its default
// program, and the program's icons in the hicolor theme.  Everything lives
// below the user's data folder; the desktop's own tools (update-mime-database,
// update-desktop-database, xdg-mime) run through the runner, never a shell.
class TDesktopIntegration {
public:
    // `dataHome`: the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
    TDesktopIntegration(QString dataHome, TCommandRunner runner);

    // Writes the entry for `programPath`, the MIME type and the icons found
    // in `iconTheme` (a folder laid out as the hicolor theme), brings the
    // desktop's caches up to date and makes the entry the default program
    // for maps.
    TServiceResult Install(const QString& programPath, const QString& iconTheme);
    // Removes what Install wrote and brings the caches up to date.
    TServiceResult Uninstall();
    bool Installed() const;

    QString DesktopFilePath() const;
    QString MimePackagePath() const;

    // The texts of the two files.
    static QString DesktopEntryText(const QString& programPath);
    static QString MimePackageText();

private:
    // Empty when the tool ran well or is not installed, else the error text.
    QString RunTool(const QString& program, const QStringList& arguments, bool required);

    QString dataHome_;
    TCommandRunner runner_;
};

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString UserDataHome();

// The MIME type of map files and the name of the desktop entry.
inline constexpr QLatin1StringView MapMimeType{"application/x-corvix-map"};
inline constexpr QLatin1StringView DesktopEntryName{"corvix.desktop"};

} // namespace corvix
