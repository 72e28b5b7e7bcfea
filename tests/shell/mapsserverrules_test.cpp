#include "shell/mapsserverrules.h"

#include "tests/support/testenv.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace corvix;

TEST(MapsServerRules, OnlyMapsDirectlyInTheMapsFolderTakePart)
{
    const struct {
        const char* stored;
        TMapsServerType type;
        const char* folder;
        const char* remote; // null: does not take part
    } cases[] = {
        {"Maps\\Office.map", TMapsServerType::Update, "/srv/maps", "/srv/maps/Office.map"},
        {"maps\\Office.MAP", TMapsServerType::Upload, "ftp://u:p@h/maps/", "ftp://u:p@h/maps/Office.map"},
        {"Maps\\Office.map", TMapsServerType::Update, "ftp://h", "ftp://h/Office.map"},
        {"Maps\\Site\\Office.map", TMapsServerType::Update, "/srv/maps", nullptr},
        {"Other\\Office.map", TMapsServerType::Update, "/srv/maps", nullptr},
        {"Maps\\Office.txt", TMapsServerType::Update, "/srv/maps", nullptr},
        {"Maps\\.map", TMapsServerType::Update, "/srv/maps", nullptr},
        {"Maps\\Office.map", TMapsServerType::None, "/srv/maps", nullptr},
        {"Maps\\Office.map", TMapsServerType::Update, "", nullptr},
    };
    for (const auto& c : cases) {
        TServerMapNames names;
        const bool takes = GetLocalAndRemoteMap(QString::fromUtf8(c.stored), c.type, QString::fromUtf8(c.folder), names);
        EXPECT_EQ(takes, c.remote != nullptr) << c.stored << " " << c.folder;
        if (takes && c.remote) {
            EXPECT_EQ(names.Remote, QString::fromUtf8(c.remote));
            EXPECT_EQ(names.Short, "Office");
        }
    }
}

TEST(MapsServerRules, LockKeysAreReplacedRemovedAndUnlocked)
{
    const QString text = "[MapInfo]\nAuthor=me\nLocked=1\nUser=old\nLocked=1\n[Device0]\nName=A\n";
    const TLockRecord me{true, "pc1", "alice", "10.0.0.1"};
    const QString locked = AddModifierInfo(text, me);
    EXPECT_EQ(locked.count("Locked="), 1);
    const TLockRecord read = ReadLockRecord(locked);
    EXPECT_TRUE(read.Locked && read.SameHolder(me));
    EXPECT_EQ(read.IP, "10.0.0.1");
    const TLockRecord unlocked = ReadLockRecord(UnlockText(locked));
    EXPECT_FALSE(unlocked.Locked);
    EXPECT_EQ(unlocked.User, "alice");
    EXPECT_EQ(RemoveModifierInfo(locked), RemoveModifierInfo(text));
    EXPECT_FALSE(RemoveModifierInfo(locked).contains("Computer="));
    EXPECT_TRUE(RemoveModifierInfo(locked).contains("Author=me"));
}

TEST(MapsServerRules, FileTimesWithinTwoSecondsAreTheSame)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    EXPECT_TRUE(SameFileTime(t, t.addMSecs(1999)));
    EXPECT_TRUE(SameFileTime(t.addSecs(1), t));
    EXPECT_FALSE(SameFileTime(t, t.addSecs(2)));
    EXPECT_FALSE(SameFileTime(t, QDateTime()));
}

TEST(MapsServerRules, BackupFoldersAreDigitsAndNeverShared)
{
    const QString parent = test::Home() + "Backup";
    const QDateTime now = QDateTime::fromString("2026-12-13T07:48:05", Qt::ISODate);
    const QString first = CreateBackupFolder(parent, now);
    const QString second = CreateBackupFolder(parent, now);
    EXPECT_EQ(QDir(first).dirName(), "20261213074805");
    EXPECT_EQ(QDir(second).dirName(), "202612130748051");
    EXPECT_TRUE(QDir(second).exists());
}
