#include "objectfixture.h"

#include "core/filenames.h"
#include "map/linetype.h"
#include "tests/support/pixels.h"
#include "tests/support/testenv.h"

using namespace corvix;
using namespace corvix::test;

namespace {

class DeviceTypesTest : public ObjectTest {};

TEST_F(DeviceTypesTest, StandardSetOnAnEmptyList)
{
    TGroups types;
    TPlugin* const connect = reinterpret_cast<TPlugin*>(0x10);
    QStringList asked;
    TPluginLookup plugins;
    plugins.Find = [&](const QString& file) -> TPlugin* {
        asked.append(file);
        return file == QStringLiteral("Plugins\\Connect\\Connect.dll") ? connect : nullptr;
    };
    AddStdGroups(types, plugins);
    ASSERT_EQ(types.Count(), 37);
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(types[i]->Id, i + 1);
    EXPECT_EQ(types[0]->Name, QStringLiteral("Server"));
    EXPECT_EQ(types[0]->MainImageFileName(), QStringLiteral("Images\\Off\\Server.gif"));
    EXPECT_EQ(types[0]->PingImageFileName(), QStringLiteral("Images\\On\\Server.gif"));

    struct Row {
        int id;
        const char* name;
        const char* picture;
        int mode;
        bool opensMap;
        bool connect;
    };
    const Row rows[] = {
        {3, "WorkStation (small)", "WorkStationSmall", 2, false, false},
        {6, "Internet server", "InternetServer", 2, false, true},
        {12, "Shared resource", "SharedResource", 2, false, false},
        {15, "Hub", "Hub", 1, false, false},
        {23, "Printer", "Printer", 1, false, false},
        {28, "Communication tower", "CommTower", 0, false, false},
        {31, "Network", "Network", 2, true, false},
        {36, "Radio Modem", "RadioModem", 1, false, false},
        {37, "Network printer", "Printer", 2, false, false},
    };
    for (const Row& r : rows) {
        const TGroup* t = types.Find(r.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Name, QString::fromLatin1(r.name));
        EXPECT_EQ(t->PingImageFileName(), QStringLiteral("Images\\On\\") + QString::fromLatin1(r.picture) + ".gif");
        EXPECT_EQ(t->PollMode, r.mode) << r.name;
        EXPECT_EQ(t->OpenAnotherMapByDblClick, r.opensMap) << r.name;
        EXPECT_EQ(t->Plugin == connect, r.connect) << r.name;
    }
    EXPECT_TRUE(asked.contains(QStringLiteral("Plugins\\FileExist\\FileExist.dll")));
    EXPECT_EQ(types.Find(37)->Plugin, nullptr); // not loaded: internal ping

    // A second run adds nothing; a list that lacks some names gets only those.
    AddStdGroups(types);
    EXPECT_EQ(types.Count(), 37);
    TGroups partial;
    auto own = std::make_unique<TGroup>();
    own->Name = QStringLiteral("Router");
    own->Id = partial.NewId();
    partial.Add(std::move(own));
    AddStdGroups(partial);
    EXPECT_EQ(partial.Count(), 37);
    EXPECT_EQ(partial.Find(1)->Name, QStringLiteral("Router"));
    EXPECT_EQ(partial.Find(2)->Name, QStringLiteral("Server"));
}

TEST_F(DeviceTypesTest, PicturesAreLoadedOnFirstUseAndReplacedByNameChange)
{
    WriteHomeFile(QStringLiteral("Images/On/Box.png"), PngOfSize(32, 24));
    WriteHomeFile(QStringLiteral("Images/Off/Box.png"), PngOfSize(16, 16));
    WriteHomeFile(QStringLiteral("Images/On/Big.png"), PngOfSize(40, 10));
    WriteHomeFile(QStringLiteral("Images/On/Broken.gif"), QByteArray("GIF89a not really"));
    WriteHomeFile(QStringLiteral("Images/On/Huge.png"), PngOfSize(TMyAnimator::MaxSide + 1, 4));
    TGroups types;
    auto type = std::make_unique<TGroup>();
    type->Id = 1;
    type->SetMainImageFileName(QStringLiteral("Images\\Off\\Box.png"));
    type->SetPingImageFileName(QStringLiteral("Images\\On\\Box.png"));
    TGroup* t = types.Add(std::move(type));

    TDevice d;
    d.GroupId = 1;
    d.Address = QStringLiteral("h");
    d.Refresh(types);
    EXPECT_FALSE(d.Status.Alive);
    EXPECT_EQ(QSize(d.Width, d.Height), QSize(22, 22));
    d.Status.Alive = true;
    d.UpdateSize();
    EXPECT_EQ(QSize(d.Width, d.Height), QSize(38, 30));

    TMyAnimator* off = t->GetGifMain();
    t->SetPingImageFileName(QStringLiteral("Images\\On\\Big.png"));
    EXPECT_EQ(t->GetGifMain(), off); // the off picture stays cached
    d.UpdateSize();
    EXPECT_EQ(QSize(d.Width, d.Height), QSize(46, 16));

    for (const char* missing : {"Images\\On\\Broken.gif", "Images\\On\\Nothing.gif", "Images\\On\\Huge.png", ""}) {
        t->SetPingImageFileName(QString::fromLatin1(missing));
        d.UpdateSize();
        EXPECT_EQ(QSize(d.Width, d.Height), QSize(20, 20)) << missing;
        EXPECT_EQ(d.CurrentPicture(), nullptr);
    }
}

TEST_F(DeviceTypesTest, SettingsSectionRoundTrip)
{
    TGroups types;
    TGroup type;
    type.Id = 12;
    type.Name = QStringLiteral("Gateway");
    type.PollMode = 1;
    type.ShowNameOnToTheRight = true;
    type.ParticipatesInScanning = false;
    type.SetMainImageFileName(QStringLiteral("Images\\Off\\Router.gif"));
    type.ExtCmd = QStringLiteral("Telnet");
    auto ini = SectionStore();
    type.Save(*ini);
    EXPECT_EQ(KeyNames(*ini), (QStringList{"ID", "Name", "Right", "PollMode", "Scan", "MainImage", "PingImage", "ExtCmd"}));
    TGroup back;
    back.Load(*ini, types);
    EXPECT_EQ(back.Id, 12);
    EXPECT_EQ(back.Name, type.Name);
    EXPECT_EQ(back.PollMode, 1);
    EXPECT_TRUE(back.ShowNameOnToTheRight);
    EXPECT_FALSE(back.ParticipatesInScanning);
    EXPECT_TRUE(back.ShowHints);
    EXPECT_EQ(back.MainImageFileName(), type.MainImageFileName());
    EXPECT_EQ(back.ExtCmd, type.ExtCmd);
    EXPECT_EQ(types.NextId(), 13);

    // Old spellings: "PoolMode" and "WorsStation"; no ID and no Name.
    auto old = SectionStore(QStringLiteral(" PoolMode=0\r\n PollMode=1\r\n MainImage=Images\\Off\\WorsStation.gif\r\n"));
    TGroup legacy;
    legacy.Load(*old, types);
    EXPECT_EQ(legacy.PollMode, 0);
    EXPECT_EQ(legacy.Id, 13);
    EXPECT_EQ(legacy.Name, QStringLiteral("S"));
    EXPECT_EQ(legacy.MainImageFileName(), QStringLiteral("Images\\Off\\WorkStation.gif"));
}

TEST_F(DeviceTypesTest, StandardLineTypes)
{
    TLineTypes types;
    CreateStdLineTypes(types);
    ASSERT_EQ(types.Count(), 7);
    EXPECT_EQ(types[0]->Name, QStringLiteral("Fibre-optic cable"));
    EXPECT_EQ(types[0]->Id, 1);
    EXPECT_EQ(types[6]->Name, QStringLiteral("Satellite communication"));
    EXPECT_EQ(types.FindByID(7), types[6]);
    EXPECT_EQ(types.FindByID(8), nullptr);
}

} // namespace
