#include "assets/imagegen/devicepictures.h"

#include "assets/imagegen/offstyle.h"

#include <array>

namespace corvix::imagegen {
namespace {

constexpr int kBlink = 40;  // activity lights, 1/100 s per frame

constexpr std::array kPictures{
    DevicePicture{"Server", DrawServer, 2, kBlink},
    DevicePicture{"WorkStation", DrawWorkStation},
    DevicePicture{"WorkStationSmall", DrawWorkStation, 1, 0, 32},
    DevicePicture{"Computer", DrawComputer},
    DevicePicture{"Laptop", DrawLaptop},
    DevicePicture{"InternetServer", DrawInternetServer, 2, kBlink},
    DevicePicture{"MailServer", DrawMailServer, 2, kBlink},
    DevicePicture{"Router", DrawRouter, 2, kBlink},
    DevicePicture{"TerminalServer", DrawTerminalServer, 2, 50},
    DevicePicture{"MiniComputer", DrawMiniComputer, 2, kBlink},
    DevicePicture{"PDA", DrawPda},
    DevicePicture{"SharedResource", DrawSharedResource},
    DevicePicture{"Folder", DrawFolder},
    DevicePicture{"InternetShortcut", DrawInternetShortcut},
    DevicePicture{"Hub", DrawHub, 2, kBlink},
    DevicePicture{"Bridge", DrawBridge},
    DevicePicture{"Multiplexer", DrawMultiplexer},
    DevicePicture{"Repeater", DrawRepeater},
    DevicePicture{"Firewall", DrawFirewall, 2, 25},
    DevicePicture{"MainFrame", DrawMainFrame, 2, kBlink},
    DevicePicture{"Modem", DrawModem, 2, kBlink},
    DevicePicture{"Card", DrawCard},
    DevicePicture{"Printer", DrawPrinter},
    DevicePicture{"Plotter", DrawPlotter},
    DevicePicture{"Scanner", DrawScanner},
    DevicePicture{"Fax", DrawFax},
    DevicePicture{"Telephone", DrawTelephone},
    DevicePicture{"CommTower", DrawCommTower, 2, 60},
    DevicePicture{"Satellite", DrawSatellite},
    DevicePicture{"SatelliteDish", DrawSatelliteDish},
    DevicePicture{"Network", DrawNetwork},
    DevicePicture{"City", DrawCity},
    DevicePicture{"Town", DrawTown},
    DevicePicture{"Switch", DrawSwitch, 2, kBlink},
    DevicePicture{"FiberConverter", DrawFiberConverter},
    DevicePicture{"RadioModem", DrawRadioModem, 2, kBlink},
};

} // namespace

std::span<const DevicePicture> StandardPictures() { return kPictures; }

QImage RenderDrawing(const DevicePicture& picture, Lights lights)
{
    QImage image(picture.size, picture.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(picture.size / kUnits, picture.size / kUnits);
    picture.draw(painter, lights);
    return image;
}

GifPicture OnPicture(const DevicePicture& picture)
{
    GifPicture gif;
    gif.delayCentiseconds = picture.delayCentiseconds;
    for (int phase = 0; phase < picture.frames; ++phase)
        gif.frames.append(RenderDrawing(picture, Lights{phase}));
    return gif;
}

GifPicture OffPicture(const DevicePicture& picture)
{
    QImage image = Greyed(RenderDrawing(picture, Lights{-1}));
    DrawDownMark(image);
    return GifPicture{{image}, 0};
}

} // namespace corvix::imagegen
