// The setup kit: its exact bytes, read back by a record parser, and
// "Corvix /createsetup" run as a real process.

#include "tests/support/testenv.h"

#include "shell/setupkit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

using namespace corvix;

namespace {

// A kit taken apart: what precedes the signature, the header, the records.
struct TParsedKit {
    bool Ok = false;
    QString Error;
    QByteArray Installer;
    QByteArray Version;
    std::vector<std::pair<QString, QByteArray>> Files;
};

TParsedKit ParseKit(const QByteArray& kit)
{
    TParsedKit parsed;
    const auto fail = [&](const char* why) {
        parsed.Error = QString::fromLatin1(why);
        return parsed;
    };
    if (kit.size() < 4)
        return fail("shorter than its checksum");
    const QByteArray body = kit.left(kit.size() - 4);
    if (qFromLittleEndian<quint32>(kit.constData() + body.size()) != KitChecksum(body))
        return fail("checksum");
    const qsizetype signature = body.indexOf("VARNHOLTSBREKENIA SETUP SIGNATURE");
    if (signature < 0)
        return fail("no signature");
    parsed.Installer = body.left(signature);
    qsizetype at = signature + 33;
    if (body.mid(at, 2) != QByteArray("\x03\x05", 2))
        return fail("format bytes");
    at += 2;
    parsed.Version = body.mid(at, 5);
    at += 5;
    if (body.mid(at, 1) != "0")
        return fail("reserved character");
    ++at;
    while (at < body.size()) {
        if (at + 8 > body.size())
            return fail("record header cut");
        const qint32 nameLength = qFromLittleEndian<qint32>(body.constData() + at);
        const qint32 length = qFromLittleEndian<qint32>(body.constData() + at + 4);
        at += 8;
        if (nameLength < 0 || length < 0 || at + nameLength + length > body.size())
            return fail("record cut");
        parsed.Files.emplace_back(QString::fromUtf8(body.mid(at, nameLength)), body.mid(at + nameLength, length));
        at += nameLength + length;
    }
    parsed.Ok = true;
    return parsed;
}

QStringList Names(const TParsedKit& kit)
{
    QStringList names;
    for (const auto& file : kit.Files)
        names << file.first;
    return names;
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// The program folder of the test with the installer stub and program files.
void WriteProgramFiles()
{
    test::WriteHomeFile(QStringLiteral("Uninstal"), "STUB\x7f");
    test::WriteHomeFile(QStringLiteral("Corvix"), "ELF!");
    test::WriteHomeFile(QStringLiteral("History.txt"), "2.2.1\n");
}

// No settings chosen, nothing in the sub-folders: installer, header, the
// program files and the checksum, byte for byte.
TEST(SetupKit, EmptyKitIsExactlyTheGoldenBytes)
{
    QDir(test::Home()).removeRecursively();
    QDir().mkpath(test::Home() + QStringLiteral("Maps"));
    WriteProgramFiles();
    test::WriteHomeFile(QStringLiteral("Corvix.ini"), "[Config]\nPingPeriod=5\n"); // not chosen
    QTemporaryDir out;
    const QString kit = out.path() + QStringLiteral("/kit.run");
    QString error;
    ASSERT_TRUE(BuildKit(kit, TKitChoices{}, error)) << error.toStdString();

    QByteArray golden("STUB\x7f" "VARNHOLTSBREKENIA SETUP SIGNATURE\x03\x05" "2.2.10"
                      "\x06\0\0\0\x04\0\0\0" "CorvixELF!"
                      "\x0b\0\0\0\x06\0\0\0" "History.txt2.2.1\n",
                      5 + 33 + 2 + 6 + 8 + 10 + 8 + 17);
    quint32 sum = 0x12345678;
    for (qsizetype i = 0; i < golden.size(); ++i)
        sum ^= quint32(quint8(golden[i])) << (8 * (i % 4));
    char tail[4];
    qToLittleEndian(sum, tail);
    golden.append(tail, 4);
    EXPECT_EQ(test::ReadFile(kit).toHex().toStdString(), golden.toHex().toStdString());
    EXPECT_EQ(ModeOf(kit), 0600u);
}

TEST(SetupKit, ChecksumOfNothingIsTheStartValue)
{
    EXPECT_EQ(KitChecksum({}), 0x12345678u);
    EXPECT_EQ(KitChecksum(QByteArray("\x01\x01\x01\x01\x01", 5)), 0x12345678u ^ 0x01010101u ^ 0x01u);
}

// Chosen settings are packed cleaned; the sub-folders follow at any depth
// in name order, hidden files left out, files at the top left out.
TEST(SetupKit, SettingsWithoutPasswordsAndTheWalkInOrder)
{
    QDir(test::Home()).removeRecursively();
    WriteProgramFiles();
    test::WriteHomeFile(QStringLiteral("Corvix.ini"),
                        "[Config]\nMapFile=ftp://admin:s3cret@127.0.0.1/Net.map\nPingPeriod=5\n");
    test::WriteHomeFile(QStringLiteral("Notification.ini"),
                        "[EMail]\nSMPTAddress=mail.example:25\nPassword=5mtp\nUser=ops\n[N0]\nPassword=kept\n");
    test::WriteHomeFile(QStringLiteral("PortScan.ini"), "[Ports]\n80=HTTP\n");
    test::WriteHomeFile(QStringLiteral("Status.dat"), "top-level files stay out");
    test::WriteHomeFile(QStringLiteral("Maps/b.map"), "B");
    test::WriteHomeFile(QStringLiteral("Maps/a.map"), "A");
    test::WriteHomeFile(QStringLiteral("Maps/.hidden"), "H");
    test::WriteHomeFile(QStringLiteral("Maps/Sub/deep.txt"), "D");
    test::WriteHomeFile(QStringLiteral("Images/On/x.gif"), "GIF");

    QTemporaryDir out;
    const QString kit = out.path() + QStringLiteral("/kit.run");
    TKitChoices choices;
    choices.GeneralPreferences = true;
    choices.NotificationPreferences = true;
    choices.SentrelPreferences = true; // chosen but missing: skipped
    QString error;
    ASSERT_TRUE(BuildKit(kit, choices, error)) << error.toStdString();

    const QByteArray bytes = test::ReadFile(kit);
    const TParsedKit parsed = ParseKit(bytes);
    ASSERT_TRUE(parsed.Ok) << parsed.Error.toStdString();
    EXPECT_EQ(parsed.Installer, QByteArray("STUB\x7f"));
    EXPECT_EQ(parsed.Version, QByteArray("2.2.1"));
    EXPECT_EQ(Names(parsed), (QStringList{"Corvix", "History.txt", "Corvix.ini", "Notification.ini",
                                          "Images\\On\\x.gif", "Maps\\a.map", "Maps\\b.map", "Maps\\Sub\\deep.txt"}));
    EXPECT_EQ(parsed.Files[2].second, QByteArray("[Config]\nMapFile=ftp://admin@127.0.0.1/Net.map\nPingPeriod=5\n"));
    EXPECT_EQ(parsed.Files[3].second,
              QByteArray("[EMail]\nSMPTAddress=mail.example:25\nUser=ops\n[N0]\nPassword=kept\n"));
    EXPECT_FALSE(bytes.contains("s3cret") || bytes.contains("5mtp"));
    EXPECT_EQ(parsed.Files[7].second, QByteArray("D"));
}

// "Corvix /createsetup" in a program folder of its own.
class CreateSetupCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }

    int Run(QByteArray* out = nullptr, QByteArray* err = nullptr)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVIX_HOME"), home_.path());
        program.setProcessEnvironment(env);
        program.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("/CreateSetup")});
        if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = program.readAllStandardOutput();
        if (err)
            *err = program.readAllStandardError();
        return program.exitCode();
    }
    QString Home() const { return home_.path() + u'/'; }
    QString Kit() const { return Home() + QStringLiteral("Corvix_2_2_1.run"); }

    QTemporaryDir home_;
};

TEST_F(CreateSetupCommand, BuildsTheKitWithoutSettings)
{
    ASSERT_TRUE(test::WriteFile(Home() + QStringLiteral("Uninstal"), "#!/bin/sh\n"));
    ASSERT_TRUE(test::WriteFile(Home() + QStringLiteral("History.txt"), "history\n"));
    ASSERT_TRUE(test::WriteFile(Home() + QStringLiteral("Corvix.ini"), "[EMail]\nPassword=x\n"));
    ASSERT_TRUE(test::WriteFile(Home() + QStringLiteral("Maps/Net.map"), "[Device0]\n"));
    QByteArray out, err;
    ASSERT_EQ(Run(&out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QByteArray("\"Corvix_2_2_1.run\" successfully created!\n"));
    EXPECT_EQ(ModeOf(Kit()), 0600u);

    const TParsedKit parsed = ParseKit(test::ReadFile(Kit()));
    ASSERT_TRUE(parsed.Ok) << parsed.Error.toStdString();
    EXPECT_EQ(parsed.Installer, QByteArray("#!/bin/sh\n"));
    const QStringList names = Names(parsed);
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"Corvix", "History.txt"}));
    EXPECT_EQ(parsed.Files[0].second, test::ReadFile(test::BuiltProgramDir() + QStringLiteral("/Corvix")))
        << "the running program, found beside it";
    EXPECT_FALSE(names.contains(QStringLiteral("Corvix.ini")));
    EXPECT_TRUE(names.contains(QStringLiteral("Maps\\Net.map")));
}

// A file that cannot be read, here deep in the walk: exit status 1, the
// name in the message, and the kit from before left as it was.
TEST_F(CreateSetupCommand, UnreadableFileFailsAndWritesNothing)
{
    ASSERT_TRUE(test::WriteFile(Home() + QStringLiteral("Uninstal"), "stub"));
    ASSERT_TRUE(test::WriteFile(Home() + QStringLiteral("Kits/old.txt"), "x"));
    QByteArray err;
    EXPECT_EQ(Run(nullptr, &err), 1) << "History.txt is missing";
    EXPECT_TRUE(err.contains("Unable to read file") && err.contains("History.txt")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(Kit()));

    ASSERT_TRUE(test::WriteFile(Home() + QStringLiteral("History.txt"), "h"));
    ASSERT_EQ(Run(), 0);
    const QByteArray before = test::ReadFile(Kit());
    // A named pipe is no regular file: reading it would never end.
    ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("Maps/zz")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Home() + QStringLiteral("Maps/zz/pipe")).constData(), 0600), 0);
    EXPECT_EQ(Run(nullptr, &err), 1);
    EXPECT_TRUE(err.contains(QFile::encodeName(Home() + QStringLiteral("Maps/zz/pipe")))) << err.toStdString();
    EXPECT_EQ(test::ReadFile(Kit()), before);
}

} // namespace
