// Reads arbitrary bytes as "Notification.ini", writes the rules back and
// reads them again: the second reading must give the same file text.
#include "notify/notificationini.h"
#include "notify/rulelist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every save flushes the file and its folder: memory-backed files keep
    // the runs fast.
    static const QString folder = (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                             : QDir::tempPath()) +
                                  QStringLiteral("/fuzz_notificationini_") + QString::number(QCoreApplication::applicationPid());
    static const bool made = QDir().mkpath(folder);
    if (!made)
        return 0;
    const QString input = folder + QStringLiteral("/in.ini");
    const QString first = folder + QStringLiteral("/1.ini");
    const QString second = folder + QStringLiteral("/2.ini");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    corvix::TNotificationConfig config;
    corvix::TNotifications rules;
    corvix::LoadNotificationConfig(config, rules, {}, input);
    if (!corvix::SaveNotificationConfig(config, rules, {}, first))
        std::abort();
    corvix::TNotificationConfig config2;
    corvix::TNotifications rules2;
    if (!corvix::LoadNotificationConfig(config2, rules2, {}, first) || rules2.Count() != rules.Count()
        || !corvix::SaveNotificationConfig(config2, rules2, {}, second))
        std::abort();
    if (ReadAll(first) != ReadAll(second))
        std::abort();
    return 0;
}
