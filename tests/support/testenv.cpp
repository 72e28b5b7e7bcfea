#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace corvix::test {

QString Home()
{
    QString home = qEnvironmentVariable("CORVIX_HOME");
    if (!home.endsWith(u'/'))
        home += u'/';
    return home;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString WriteHomeFile(const QString& relativeName, const QByteArray& bytes)
{
    const QString path = Home() + relativeName;
    if (!WriteFile(path, bytes))
        qFatal("cannot write test file %s", qPrintable(path));
    return path;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsRoot() { return ::geteuid() == 0; }

} // namespace corvix::test
