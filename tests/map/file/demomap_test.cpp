// The demo maps shipped in assets/maps are built here with the map writer
// and compared with the committed files, so they always have the exact
// layout the program writes.  CORVIX_WRITE_DEMO=1 writes them anew.
#include "mapfixture.h"

#include "core/filenames.h"
#include "core/textcodec.h"

#include <QDir>

using namespace corvix;
using namespace corvix::test;

namespace {

using DemoMap = MapTest;

constexpr int Router = 8, WorkStation = 2, Laptop = 5, InternetServer = 6, MailServer = 7, Printer = 23,
              Switch = 34;
constexpr int FibreOptic = 1, TwistedPair = 2, Wireless = 4, DedicatedLine = 6;
constexpr int Half = 27; // half of a 48-pixel picture's box

const QDateTime DemoTime(QDate(2026, 1, 15), QTime(9, 0, 0));

TDevice* Device(TMap& map, int type, const QString& name, const QString& address, int x, int y)
{
    auto device = std::make_unique<TDevice>();
    device->Id = map.Devices.NewId();
    device->GroupId = type;
    device->Name = name;
    device->Address = address;
    device->SetLeftTop(x, y);
    return map.Devices.Add(std::move(device));
}

QPoint Center(const TDevice* d) { return QPoint(d->Left + Half, d->Top + Half); }

TPolyLine* Line(TMap& map, int type, TColor color, int style, std::initializer_list<QPoint> nodes)
{
    auto line = std::make_unique<TPolyLine>();
    line->TypeId = type;
    line->Color = color;
    line->Style = style;
    line->Thickness = type == FibreOptic ? 2 : 1;
    for (const QPoint& p : nodes)
        line->AddNode(p.x(), p.y());
    return map.Lines.Add(std::move(line));
}

TGrLabel* Title(TMap& map, const QString& text)
{
    auto label = std::make_unique<TGrLabel>();
    label->Text = text;
    label->Left = 20;
    label->Top = 10;
    label->HAlign = 0;
    label->Brush = false;
    label->Frame = false;
    label->Font = TFontSpec{};
    label->Font.Size = 11;
    label->Font.Bold = true;
    label->Font.Color = clWhite;
    return map.GrLabels.Add(std::move(label));
}

TGrLabel* Room(TMap& map, const QString& name, QRect area)
{
    auto label = std::make_unique<TGrLabel>();
    label->Text = name;
    label->Left = area.left();
    label->Top = area.top();
    label->Width = area.width();
    label->Height = area.height();
    label->AutoSize = false;
    label->HAlign = 0;
    label->Brush = false;
    label->FrameColor = clWhite;
    label->FrameThickness = 2;
    label->Font = TFontSpec{};
    label->Font.Size = 10;
    label->Font.Color = clWhite;
    return map.GrLabels.Add(std::move(label));
}

void BuildOffice(TMap& map)
{
    map.Author = "Corvalis demo";
    map.ModificationTime = DemoTime;
    Title(map, "Demo office network: every device answers on this computer (127.0.0.x)");
    Room(map, "Office", QRect(20, 60, 470, 320));
    Room(map, "Server room", QRect(520, 60, 280, 320));

    TDevice* router = Device(map, Router, "Router\r\n%Address", "127.0.0.1", 60, 110);
    TDevice* sw = Device(map, Switch, "Switch", "", 250, 110);
    TDevice* pc1 = Device(map, WorkStation, "Office PC 1\r\n%Address", "127.0.0.10", 60, 280);
    TDevice* pc2 = Device(map, WorkStation, "Office PC 2\r\n%Address", "127.0.0.11", 180, 280);
    TDevice* laptop = Device(map, Laptop, "Laptop\r\n%Address", "127.0.0.12", 300, 280);
    // A printer of the passive type: it follows the switch it hangs on (the
    // "Network printer" type needs a plug-in the program does not deliver).
    TDevice* printer = Device(map, Printer, "Network printer\r\n%Address", "127.0.0.20", 400, 190);
    TDevice* web = Device(map, InternetServer, "Web server\r\n%Address, port 631", "127.0.0.1", 560, 110);
    web->Port = 631;
    web->HintText = "Checked by the <b>Connect</b> plug-in: does TCP port 631 accept a connection?";
    TDevice* files = Device(map, 1, "File server\r\n%Address", "127.0.0.2", 560, 280);
    TDevice* more = Device(map, 31, "More servers", "127.0.0.1", 700, 190);
    more->MapFile = "Maps\\Demo Servers.map";
    more->HintText = "Opens the map of the server room; Backspace comes back.";
    TDevice* internet = Device(map, Router, "Internet gateway\r\n%Address", "127.0.0.254", 250, 420);
    internet->HintText = "The way out of the office network.";
    // Nothing listens on the discard port: this service shows as down at once,
    // without sending anything beyond this computer.
    TDevice* mail = Device(map, MailServer, "Old mail server\r\n%Address, port 9", "127.0.0.7", 700, 280);
    mail->Port = 9;
    mail->HintText = "Checked by the <b>Connect</b> plug-in: nothing listens on TCP port 9, so it shows as down.";
    sw->BoundDevices = {pc1, pc2, printer};
    sw->HintText = "Bound to the two office PCs and the printer: up while they are.";

    Line(map, TwistedPair, clLime, 0, {Center(router), Center(sw)})->Length = 12;
    Line(map, TwistedPair, clLime, 0, {Center(sw), QPoint(Center(sw).x(), 230), QPoint(Center(pc1).x(), 230), Center(pc1)});
    Line(map, TwistedPair, clLime, 0, {Center(sw), QPoint(Center(sw).x(), 230), QPoint(Center(pc2).x(), 230), Center(pc2)});
    Line(map, TwistedPair, clLime, 0, {Center(sw), QPoint(Center(printer).x(), Center(sw).y()), Center(printer)});
    Line(map, Wireless, clAqua, 1, {Center(router), Center(laptop)})->HintText = "Office Wi-Fi";
    TPolyLine* fibre = Line(map, FibreOptic, clYellow, 0, {Center(sw), Center(web)});
    fibre->CabiningDate = "2024-03-15";
    fibre->Length = 40;
    Line(map, FibreOptic, clYellow, 0, {Center(sw), QPoint(505, Center(sw).y()), QPoint(505, Center(files).y()), Center(files)});
    Line(map, FibreOptic, clYellow, 0, {Center(web), Center(more)});
    Line(map, DedicatedLine, clRed, 2, {Center(router), QPoint(Center(router).x(), Center(internet).y()), Center(internet)});
}

void BuildServers(TMap& map)
{
    map.Author = "Corvalis demo";
    map.ModificationTime = DemoTime;
    Title(map, "Server room: a linked map, monitored together with the office");
    Room(map, "Rack 1", QRect(20, 60, 520, 260));
    TDevice* rack = Device(map, Switch, "Rack switch", "", 250, 100);
    TDevice* db = Device(map, 1, "Database server\r\n%Address", "127.0.0.4", 60, 220);
    TDevice* backup = Device(map, 1, "Backup server\r\n%Address", "127.0.0.5", 250, 220);
    TDevice* dc = Device(map, 1, "Domain controller\r\n%Address", "127.0.0.6", 440, 220);
    TDevice* back = Device(map, 31, "Back to the office", "127.0.0.1", 600, 100);
    back->MapFile = "Maps\\Demo.map";
    rack->BoundDevices = {db, backup, dc};
    for (const TDevice* server : {db, dc})
        Line(map, TwistedPair, clLime, 0, {Center(rack), QPoint(Center(server).x(), Center(rack).y()), Center(server)});
    Line(map, TwistedPair, clLime, 0, {Center(rack), Center(backup)});
    Line(map, FibreOptic, clYellow, 0, {Center(rack), Center(back)});
}

QString DemoText(void (*build)(TMap&))
{
    TMap map;
    build(map);
    TMyIniFile ini;
    map.WriteTo(ini);
    return ini.SaveToText();
}

const std::pair<const char*, void (*)(TMap&)> DemoFiles[] = {
    {"Demo.map", BuildOffice},
    {"Demo Servers.map", BuildServers},
};

} // namespace

TEST_F(DemoMap, FilesAreWhatTheWriterProduces)
{
    const QString folder = SourceDir() + QStringLiteral("/assets/maps/");
    for (const auto& [name, build] : DemoFiles) {
        const QByteArray expected = EncodeText(DemoText(build));
        if (qEnvironmentVariableIntValue("CORVIX_WRITE_DEMO") == 1) {
            QDir().mkpath(folder);
            QFile out(folder + QLatin1String(name));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(expected);
        }
        EXPECT_EQ(ReadFile(folder + QLatin1String(name)), expected) << name;
    }
}

TEST_F(DemoMap, EveryDeviceHasAStandardTypeAndTheLinksResolve)
{
    const QString folder = SourceDir() + QStringLiteral("/assets/maps/");
    TMap* office = Maps().GetMap(folder + "Demo.map", true);
    ASSERT_GT(office->Devices.Count(), 8);
    EXPECT_TRUE(ErrorList().Entries().isEmpty());
    EXPECT_FALSE(office->Devices.IdsChanged);
    EXPECT_GE(office->Lines.Count(), 8);
    EXPECT_GE(office->GrLabels.Count(), 3);
    for (const auto& d : office->Devices)
        EXPECT_NE(d->DeviceType, nullptr) << d->Name.toStdString();

    // In the program folder the two maps link to each other.
    for (const char* name : {"Demo.map", "Demo Servers.map"})
        WriteHomeFile(QStringLiteral("Maps/") + QLatin1String(name), ReadFile(folder + QLatin1String(name)));
    Maps().FreeAndClear();
    TMap* shown = Maps().GetMap(TMapSettings::DefaultMapFile(), true);
    UpdateMaps();
    ASSERT_EQ(Maps().Count(), 2);
    TMap* servers = Maps().Get(1);
    EXPECT_EQ(servers->FileName, "Maps\\Demo Servers.map");
    for (const auto& d : servers->Devices)
        EXPECT_NE(d->DeviceType, nullptr) << d->Name.toStdString();
    int linked = 0;
    for (const auto& d : shown->Devices)
        linked += d->Map == servers;
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(servers->Devices.Get(servers->Devices.Count() - 1)->Map, shown);
    // The web server is checked by the Connect plug-in on port 631.
    const TDevice* web = nullptr;
    for (const auto& d : shown->Devices)
        if (d->Name.startsWith("Web server"))
            web = d.get();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->Port, 631);
    EXPECT_EQ(web->DeviceType->Name, "Internet server");
    EXPECT_TRUE(ErrorList().Entries().isEmpty());
}
