#include "core/checkpoint.h"
#include "shell/programstart.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    corvix::Checkpoint("M.Main");
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return corvix::RunProgram(app.arguments().mid(1), out, err);
}
