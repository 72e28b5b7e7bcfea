// Reading local files that must be regular files, within a size limit.

#include "core/regularfile.h"
#include "tests/support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvix;

// The limit bounds the file, not the buffer: a generous limit (the setup
// kit allows 2 GiB a file) must not cost memory of that size for a small file.
TEST(RegularFile, ReadsWithinTheLimit)
{
    const QString small = test::WriteHomeFile(QStringLiteral("small.txt"), "twelve bytes");
    struct Case {
        qint64 limit;
        bool ok;
    };
    for (const Case c : {Case{qint64(1) << 42, true}, Case{12, true}, Case{11, false}, Case{0, false}}) {
        SCOPED_TRACE(c.limit);
        QByteArray bytes = "old";
        QString error;
        EXPECT_EQ(ReadRegularFile(small, c.limit, bytes, error), c.ok) << error.toStdString();
        EXPECT_EQ(bytes, c.ok ? QByteArray("twelve bytes") : QByteArray());
        EXPECT_EQ(error.contains(QStringLiteral("too large")), !c.ok) << error.toStdString();
    }
    const QString empty = test::WriteHomeFile(QStringLiteral("empty.txt"), {});
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(ReadRegularFile(empty, 100, bytes, error)) << error.toStdString();
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(RegularFile, RefusesWhatIsNotARegularFile)
{
    const QString fifo = test::Home() + QStringLiteral("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString name;
        const char* reason;
    } cases[] = {
        {fifo, "not a regular file"},
        {test::Home(), "it is a folder"},
        {test::Home() + QStringLiteral("missing"), "No such file"},
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        QString error;
        EXPECT_FALSE(ReadRegularFile(c.name, 100, bytes, error)) << c.name.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive)) << error.toStdString();
    }
}
