#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/inifile.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    corvix::Checkpoint("M.Main");
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    corvix::TMyIniFile ini(QStringLiteral("Corvix.ini"));
    const bool loaded = ini.Load();
    out << "Corvix " << CORVIX_VERSION << "\n"
        << "Program folder: " << corvix::ProgramFolder() << "\n"
        << "Settings: " << ini.FileName() << (loaded ? " (loaded)" : " (defaults)") << "\n";
    return 0;
}
