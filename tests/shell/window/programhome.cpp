#include "tests/shell/window/programhome.h"

#include "tests/support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

namespace corvix::test {

namespace {

bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool any = false;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
        any = true;
    }
    return any;
}

} // namespace

bool CopyProgramFiles(const QString& home)
{
    const QString program = BuiltProgramDir();
    for (const char* folder : {"Images", "Maps", "Plugins"})
        if (!CopyTree(program + u'/' + QLatin1String(folder), home + QLatin1String(folder)))
            return false;
    return true;
}

quint16 ClosedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace corvix::test
