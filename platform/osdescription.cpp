#include "platform/osdescription.h"

#include <QFile>

#include <sys/utsname.h>

namespace corvix {
namespace {

QString Unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString ProductNameFromOsRelease(const QByteArray& text)
{
    QString pretty, name, version;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(u'#') || eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = Unquote(line.mid(eq + 1));
        if (key == QLatin1String("PRETTY_NAME"))
            pretty = value;
        else if (key == QLatin1String("NAME"))
            name = value;
        else if (key == QLatin1String("VERSION"))
            version = value;
    }
    if (!pretty.isEmpty())
        return pretty;
    if (version.isEmpty())
        return name;
    return name.isEmpty() ? version : name + u' ' + version;
}

OsDescription ReadOsDescription()
{
    OsDescription os;
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            os.productName = ProductNameFromOsRelease(file.read(64 * 1024));
            break;
        }
    }
    struct utsname uts {};
    if (::uname(&uts) == 0) {
        os.version = QString::fromLocal8Bit(uts.sysname) + u' ' + QString::fromLocal8Bit(uts.release);
        os.servicePack = QString::fromLocal8Bit(uts.machine);
    }
    return os;
}

} // namespace corvix
