#include "objectfixture.h"

#include "map/appearance.h"
#include "map/geometry.h"
#include "map/polyline.h"

using namespace corvix;
using namespace corvix::test;

namespace {

class DeviceTest : public ObjectTest {
protected:
    std::unique_ptr<TGroups> types = MakeTypes();
};

TEST_F(DeviceTest, NormalizeIdsGivesDistinctSortedIdentifiers)
{
    struct Case {
        std::vector<int> ids;
        std::vector<int> expected;
        bool changed;
    };
    const Case cases[] = {
        {{5, -1, 5}, {5, 6, 7}, true},
        {{3, 1, 2}, {1, 2, 3}, false},
        {{-1, -1}, {0, 1}, true},
        {{4, 4, 4}, {4, 5, 6}, true},
        {{-5, 2}, {-5, 2}, false}, // only -1 means "no identifier"
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        TDevices devices;
        for (int id : c.ids)
            devices.Add(MakeDevice(*types, 1, id));
        devices.NormalizeIds();
        std::vector<int> ids;
        for (const auto& d : devices)
            ids.push_back(d->Id);
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(devices.IdsChanged, c.changed);
    }
}

TEST_F(DeviceTest, NewDeviceAfterLargestIdentifierGetsNext)
{
    TDevices devices;
    devices.Add(MakeDevice(*types, 1, 7));
    devices.Add(MakeDevice(*types, 1, 2));
    devices.NormalizeIds();
    EXPECT_EQ(devices.NewId(), 8);
    EXPECT_EQ(devices.FindById(7)->Id, 7);
    EXPECT_EQ(devices.FindById(5), nullptr);
}

TEST_F(DeviceTest, DisplayNameFillsAddressOnlyForPingableDevices)
{
    const QString name = QStringLiteral("Server\r\n%Address");
    struct Case {
        int group;
        QString expected;
    };
    const Case cases[] = {
        {1, QStringLiteral("Server\r\n10.0.0.1")},
        {2, QStringLiteral("Server\r\n")}, // bind type
        {99, QStringLiteral("Server\r\n")}, // no such type
    };
    for (const Case& c : cases) {
        auto d = MakeDevice(*types, c.group, 1, name, QStringLiteral("10.0.0.1"));
        EXPECT_EQ(d->DisplayName, c.expected) << c.group;
    }
    auto d = MakeDevice(*types, 1, 1, name, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(d->OneLineName(), QStringLiteral("Server; 10.0.0.1"));
    EXPECT_EQ(d->NameWithAddress(), QStringLiteral("Server; 10.0.0.1 (10.0.0.1)"));
    d->Name = QStringLiteral("  10.0.0.1 ");
    d->UpdateDisplayName();
    EXPECT_EQ(d->NameWithAddress(), QStringLiteral("10.0.0.1"));
}

TEST_F(DeviceTest, ResolveTypeSettlesDevicesThatAreNeverChecked)
{
    struct Case {
        int group;
        QString address;
        bool alive;
        bool suspendedKept;
    };
    const Case cases[] = {
        {1, QStringLiteral("h"), false, true}, {1, QString(), true, true}, {3, QStringLiteral("h"), true, false},
        {99, QStringLiteral("h"), true, false}, {2, QString(), true, true},
    };
    for (const Case& c : cases) {
        TDevice d;
        d.GroupId = c.group;
        d.Address = c.address;
        d.Status.Suspended = true;
        d.ResolveType(*types);
        EXPECT_EQ(d.Status.Alive, c.alive) << c.group;
        EXPECT_EQ(d.Status.Phase, c.alive ? 1 : 0);
        EXPECT_EQ(d.Status.Suspended, c.suspendedKept) << c.group;
    }
}

TEST_F(DeviceTest, GeometryWithoutPictureAndCaptionPlacement)
{
    TAppearance appearance;
    appearance.Indent = 5;
    auto d = std::make_unique<TDevice>();
    d->Appearance = &appearance;
    d->GroupId = 1;
    d->Name = QStringLiteral("A rather wide caption");
    d->Refresh(*types);
    d->SetPosition(100, 50);
    EXPECT_EQ(d->Width, 20);
    EXPECT_EQ(d->Height, 20);
    EXPECT_EQ(d->NameFrame.top(), 50 + 20 + 5 - 3);
    const QSize caption = appearance.NameWidths.Measure(appearance.NameFont, d->DisplayName);
    ASSERT_GT(caption.width(), 20);
    EXPECT_EQ(d->NameFrame.left(), 100 + 10 - caption.width() / 2);
    EXPECT_EQ(d->FullLeft(), d->NameFrame.left());
    EXPECT_EQ(d->FullRight(), d->NameFrame.left() + caption.width()); // the caption's right edge
    EXPECT_EQ(d->FullHeight(), 20 + 5 - 3 + caption.height());

    // Caption to the right of the picture, centred vertically.
    d->GroupId = 4;
    d->Refresh(*types);
    EXPECT_EQ(d->NameFrame.left(), 100 + 20 + 5 - 3);
    EXPECT_EQ(d->NameFrame.top(), 50 + 10 - caption.height() / 2);
    EXPECT_EQ(d->FullWidth(), 20 + 5 - 3 + caption.width());

    // Moving shifts the caption without re-measuring; SetFullLeft puts the caption's left edge at X.
    d->GroupId = 1;
    d->Refresh(*types);
    d->Move(7, 3);
    EXPECT_EQ(d->NameFrame.top(), 53 + 22);
    d->SetFullLeft(0);
    EXPECT_EQ(d->FullLeft(), 0);
}

TEST_F(DeviceTest, SetPositionMovesAttachedLineNodes)
{
    auto d = MakeDevice(*types, 1, 1);
    d->SetPosition(10, 10);
    TLines lines;
    auto line = std::make_unique<TPolyLine>();
    line->AddNode(15, 15);
    line->AddNode(200, 200);
    line->Nodes[0].AttachedDevice = d.get();
    lines.Add(std::move(line));
    d->SetPosition(30, 40, &lines);
    EXPECT_EQ(lines[0]->Nodes[0].X, 35);
    EXPECT_EQ(lines[0]->Nodes[0].Y, 45);
    EXPECT_EQ(lines[0]->Nodes[1].X, 200);
    d->SetPosition(0, 0); // LinkLines off: nodes stay
    EXPECT_EQ(lines[0]->Nodes[0].X, 35);
}

TEST_F(DeviceTest, HitTests)
{
    auto d = MakeDevice(*types, 1, 1, {}, QStringLiteral("h"));
    d->SetPosition(100, 100);
    d->ExtraAddresses.AddAddress(QStringLiteral("e"), 10, 10);
    EXPECT_EQ(d->PointOnExtraAddress(113, 113), 0);
    EXPECT_EQ(d->PointOnExtraAddress(117, 113), -1);
    EXPECT_TRUE(d->PointOnImage(QPoint(103, 117)));
    EXPECT_FALSE(d->PointOnImage(QPoint(102, 110)));
    EXPECT_TRUE(d->PointInDevice(120, 120));
    EXPECT_FALSE(d->PointInDevice(121, 120));
    d->GroupId = 2; // a bind type has no extra addresses
    d->Refresh(*types);
    EXPECT_EQ(d->PointOnExtraAddress(113, 113), -1);
}

TEST_F(DeviceTest, Predicates)
{
    struct Case {
        QString address;
        bool web;
    };
    for (const Case& c : {Case{QStringLiteral("http://x"), true}, Case{QStringLiteral("WWW.example.org"), true},
                          Case{QStringLiteral("host:80"), true}, Case{QStringLiteral("fileserver"), false},
                          Case{QStringLiteral("awww.x"), false}}) {
        auto d = MakeDevice(*types, 1, 1, {}, c.address);
        EXPECT_EQ(d->IsWebAddress(), c.web) << c.address.toStdString();
        EXPECT_EQ(d->CanOpenInFileManager(), !c.web);
    }
    auto check = MakeDevice(*types, 1, 1, {}, QStringLiteral("h"));
    EXPECT_TRUE(check->IsCheckable());
    check->Status.Suspended = true;
    EXPECT_FALSE(check->IsCheckable());
    EXPECT_TRUE(check->IsWatchable());
    auto bind = MakeDevice(*types, 2, 2);
    EXPECT_TRUE(bind->IsBindType());
    EXPECT_TRUE(bind->IsWatchable());
    EXPECT_FALSE(bind->HasPingableAddress());
    auto always = MakeDevice(*types, 3, 3, {}, QStringLiteral("h"));
    EXPECT_FALSE(always->IsPolled());
    EXPECT_TRUE(always->HasPingableAddress());
    EXPECT_FALSE(always->IsWatchable());
}

TEST_F(DeviceTest, HintFollowsTypeAndCheckKind)
{
    auto d = MakeDevice(*types, 1, 1, QStringLiteral("Srv"), QStringLiteral("10.1.1.1"));
    d->Status.Text = QStringLiteral("timed out");
    THintData hint = d->GetHintData();
    EXPECT_EQ(hint.Status, QStringLiteral("<b>Status 10.1.1.1:</b> timed out"));
    EXPECT_EQ(hint.Text, QStringLiteral("Srv"));
    EXPECT_TRUE(hint.Error);

    // A plug-in status text with placeholders.
    types->Find(1)->Plugin = reinterpret_cast<TPlugin*>(0x1);
    d->Status.Text = QStringLiteral("%Status of %Name at %Address is %IP");
    hint = d->GetHintData([](const QString&) { return QStringLiteral("10.1.1.1"); });
    EXPECT_EQ(hint.Status, QStringLiteral("Status of Srv at 10.1.1.1 is 10.1.1.1"));
    types->Find(1)->Plugin = nullptr;

    d->HintText = QStringLiteral("<b>core</b>");
    THintData back;
    back.FromText(d->GetHint());
    EXPECT_EQ(back.Text, d->HintText);

    types->Find(1)->ShowHints = false;
    EXPECT_TRUE(d->GetHint().isEmpty());
}

TEST_F(DeviceTest, ResolveBindingsDropsSelfUnknownAndInvalidEntries)
{
    TDevices devices;
    for (int id : {1, 3, 7})
        devices.Add(MakeDevice(*types, 2, id));
    TDevice* a = devices.FindById(1);
    a->BoundIdsText = QStringLiteral("7; 1;x;; 3 ;99;7;03");
    a->ResolveBindings(devices);
    ASSERT_EQ(a->BoundDevices.size(), 2u);
    EXPECT_EQ(a->BoundDevices[0]->Id, 7);
    EXPECT_EQ(a->BoundDevices[1]->Id, 3);
    EXPECT_TRUE(a->BoundIdsText.isEmpty());
    EXPECT_EQ(a->BoundIdsAsText(), QStringLiteral("7;3"));
}

TEST_F(DeviceTest, BindingTogglesBothWaysAndDeletionUnbinds)
{
    TDevices devices;
    TDevice* hub = devices.Add(MakeDevice(*types, 2, 1));
    TDevice* otherHub = devices.Add(MakeDevice(*types, 2, 2));
    TDevice* host = devices.Add(MakeDevice(*types, 1, 3, {}, QStringLiteral("h")));
    TDevices::ToggleBinding(*hub, *otherHub);
    TDevices::ToggleBinding(*hub, *host);
    TDevices::ToggleBinding(*hub, *hub);
    EXPECT_EQ(hub->BoundDevices, (std::vector<TDevice*>{otherHub, host}));
    EXPECT_EQ(otherHub->BoundDevices, (std::vector<TDevice*>{hub}));
    EXPECT_TRUE(host->BoundDevices.empty()); // not a bind type

    hub->SetSelected(true);
    devices.UpdateShownAsBound();
    EXPECT_FALSE(hub->View.ShownAsBound);
    EXPECT_TRUE(otherHub->View.ShownAsBound);
    EXPECT_TRUE(host->View.ShownAsBound);

    TDevices::ToggleBinding(*hub, *otherHub);
    EXPECT_TRUE(otherHub->BoundDevices.empty());
    auto removed = devices.ExtractDevice(host);
    EXPECT_EQ(removed.get(), host);
    EXPECT_TRUE(hub->BoundDevices.empty());
}

TEST_F(DeviceTest, SaveWritesOnlyWhatDiffersFromDefaults)
{
    auto d = MakeDevice(*types, 1, 4, QStringLiteral("Alpha"));
    auto ini = SectionStore();
    d->Save(*ini, {});
    EXPECT_EQ(KeyNames(*ini), (QStringList{"Name", "Left", "Top", "Group", "ID"}));

    d->Name = QStringLiteral("Two\r\nlines");
    auto ini2 = SectionStore();
    d->Save(*ini2, {});
    EXPECT_EQ(KeyNames(*ini2), (QStringList{"Left", "Top", "Group", "ID", "[Name]"}));
}

TEST_F(DeviceTest, SaveLoadRoundTripKeepsEveryStoredField)
{
    TDevices devices;
    TDevice* d = devices.Add(MakeDevice(*types, 1, 5, QStringLiteral("Web\r\n%Address"), QStringLiteral("10.0.0.9")));
    TDevice* b1 = devices.Add(MakeDevice(*types, 1, 3));
    TDevice* b2 = devices.Add(MakeDevice(*types, 1, 7));
    d->SetLeftTop(-5, 123456);
    d->Port = 8080;
    d->UserName = QStringLiteral("admin");
    d->Password = QStringLiteral("secret");
    d->Params = QStringLiteral("-x");
    d->MapFile = QStringLiteral("Maps\\Sub.map");
    d->BoundDevices = {b1, b2};
    d->ExtraAddresses.AddAddress(QStringLiteral("10.0.0.10"), 4, -2);
    d->ExtraAddresses.AddAddress(QStringLiteral("10.0.0.11"), 30, 0);
    d->ImageFileName = QStringLiteral("Images\\photo.png");
    d->HintText = QStringLiteral("<b>Rack 3</b>\r\nsecond line");

    auto encode = [](const QString& p) { return QStringLiteral("enc:") + p; };
    auto ini = SectionStore();
    d->Save(*ini, encode);
    EXPECT_EQ(KeyNames(*ini), (QStringList{"Left", "Top", "Group", "ID", "Address", "Port", "UserName", "Password",
                                           "Params", "MapFile", "Binded", "Addresses", "AddressesPos", "Image",
                                           "[Name]", "[Hint]"}));
    EXPECT_EQ(ini->ReadString(QStringLiteral("Password")), QStringLiteral("enc:secret"));

    // Through the text form, as a map file would be.
    auto reread = SectionStore(ini->SaveToText().section(u'\n', 1));
    TDevice r;
    r.Load(*reread, [](const QString& s) { return s.mid(4); });
    EXPECT_EQ(r.Name, d->Name);
    EXPECT_EQ(r.Left, -5);
    EXPECT_EQ(r.Top, 123456);
    EXPECT_EQ(r.GroupId, 1);
    EXPECT_EQ(r.Id, 5);
    EXPECT_EQ(r.Address, d->Address);
    EXPECT_EQ(r.Port, 8080);
    EXPECT_EQ(r.UserName, d->UserName);
    EXPECT_EQ(r.Password, d->Password);
    EXPECT_EQ(r.Params, d->Params);
    EXPECT_EQ(r.MapFile, d->MapFile);
    EXPECT_EQ(r.BoundIdsText, QStringLiteral("3;7"));
    EXPECT_EQ(r.ExtraAddresses.GetAddressesAsStr(), QStringLiteral("10.0.0.10; 10.0.0.11"));
    EXPECT_EQ(r.ExtraAddresses.GetPositionsAsStr(), QStringLiteral("[4;-2][30;0]"));
    EXPECT_EQ(r.ImageFileName, d->ImageFileName);
    EXPECT_EQ(r.HintText, d->HintText);
}

TEST_F(DeviceTest, LoadCopesWithDamagedValues)
{
    auto ini = SectionStore(QStringLiteral(" Left=99999999999\r\n Top=-2147483648\r\n ID=2147483647\r\n"
                                           " Port=70000\r\n Password=zz\r\n AddressesPos=[1;2]\r\n"));
    TDevice d;
    d.Load(*ini, [](const QString&) -> QString { throw std::runtime_error("not hexadecimal"); });
    EXPECT_EQ(d.Left, 0); // not a number
    EXPECT_EQ(d.Top, -MaxCoord);
    EXPECT_EQ(d.Id, -1); // too large: renumbered by NormalizeIds
    EXPECT_EQ(d.Port, 70000 & 0xFFFF);
    EXPECT_TRUE(d.Password.isEmpty());
    EXPECT_TRUE(d.ExtraAddresses.IsEmpty());
    ASSERT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_TRUE(ErrorList().Entries().front().contains(QStringLiteral("\"Password\"")));
    EXPECT_FALSE(ErrorList().Entries().front().contains(QStringLiteral("zz")));
}

TEST_F(DeviceTest, AssignCopiesDeeplyAndKeepsReferences)
{
    auto d = MakeDevice(*types, 1, 9, QStringLiteral("n"), QStringLiteral("a"));
    auto other = MakeDevice(*types, 1, 10);
    d->ExtraAddresses.AddAddress(QStringLiteral("x"), 1, 2);
    d->BoundDevices = {other.get()};
    d->SetSelected(true);
    auto copy = d->NewCopy();
    auto* c = dynamic_cast<TDevice*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Selected);
    EXPECT_EQ(c->DeviceType, d->DeviceType);
    EXPECT_EQ(c->BoundDevices, d->BoundDevices);
    d->ExtraAddresses.Get(0)->X = 50;
    EXPECT_EQ(c->ExtraAddresses.Get(0)->X, 1);
}

} // namespace
