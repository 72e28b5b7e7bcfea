#pragma once

#include "shell/commandrunner.h"

#include <QString>

namespace corvix {

// Where the unit goes and which systemd manager takes it.
struct TServicePlacement {
    QString UnitFolder;      // with a trailing "/"
    bool SystemUnit = false; // the system manager (root), else the user's manager
};

// A system unit for root, else a user unit of the calling user.
TServicePlacement DefaultServicePlacement();

struct TServiceResult {
    bool Ok = false;
    QString Message; // for the user, success or failure
};

// "/install" and "/uninstall": writes or removes the unit file and asks
// systemctl to enable or stop and disable it.  systemctl runs through the
// given runner, always from an argument list.
class TServiceInstaller {
public:
    TServiceInstaller(TServicePlacement placement, TCommandRunner runner);

    // Writes the unit for the program, reloads the manager and enables the
    // unit.  A system unit is refused while anyone but root can change the
    // program or what it loads (SystemServiceRisk).
    TServiceResult Install(const QString& programPath, const QString& programFolder);
    // Stops and disables the unit, removes its file and reloads the manager.
    TServiceResult Uninstall();

    QString UnitPath() const;

private:
    // Empty on success, else the error text.
    QString Systemctl(const QStringList& arguments);

    TServicePlacement placement_;
    TCommandRunner runner_;
};

} // namespace corvix
