// The pictures of the standard device types as the build wrote them into
// the program folder, read back with Qt's own GIF reader.

#include "tests/support/testenv.h"

#include <QColor>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

using namespace corvix;

namespace {

struct StandardPicture {
    const char* key;
    bool blinks;  // the "on" picture is an animation
};

// Every file name the standard device types refer to ("Network printer"
// shares "Printer").
const StandardPicture kStandardPictures[] = {
    {"Server", true},           {"WorkStation", false},     {"WorkStationSmall", false},
    {"Computer", false},        {"Laptop", false},          {"InternetServer", true},
    {"MailServer", true},       {"Router", true},           {"TerminalServer", true},
    {"MiniComputer", true},     {"PDA", false},             {"SharedResource", false},
    {"Folder", false},          {"InternetShortcut", false}, {"Hub", true},
    {"Bridge", false},          {"Multiplexer", false},     {"Repeater", false},
    {"Firewall", true},         {"MainFrame", true},        {"Modem", true},
    {"Card", false},            {"Printer", false},         {"Plotter", false},
    {"Scanner", false},         {"Fax", false},             {"Telephone", false},
    {"CommTower", true},        {"Satellite", false},       {"SatelliteDish", false},
    {"Network", false},         {"City", false},            {"Town", false},
    {"Switch", true},           {"FiberConverter", false},  {"RadioModem", true},
};

void PrintTo(const StandardPicture& picture, std::ostream* out) { *out << picture.key; }

struct ReadPicture {
    QList<QImage> frames;
    QList<int> delays;
    int loopCount = 0;
};

ReadPicture Read(const QString& fileName)
{
    ReadPicture picture;
    QImageReader reader(fileName);
    EXPECT_EQ(reader.format(), "gif") << qPrintable(fileName);
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        picture.frames.append(frame.convertToFormat(QImage::Format_ARGB32));
        picture.delays.append(reader.nextImageDelay());
    }
    picture.loopCount = reader.loopCount();
    return picture;
}

QString PicturePath(const char* state, const char* key)
{
    return test::BuiltProgramDir() + QStringLiteral("/Images/") + QLatin1String(state) +
           QLatin1Char('/') + QLatin1String(key) + QStringLiteral(".gif");
}

bool IsGrey(QRgb pixel)
{
    return std::abs(qRed(pixel) - qGreen(pixel)) <= 6 && std::abs(qGreen(pixel) - qBlue(pixel)) <= 6;
}

bool IsStrongRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

double Luminance(QRgb pixel)
{
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

// A frame that could stand on any map: 32 to 48 pixels square, transparent
// corners, and a real drawing in between.
void ExpectUsableFrame(const QImage& frame)
{
    EXPECT_EQ(frame.width(), frame.height());
    EXPECT_GE(frame.width(), 32);
    EXPECT_LE(frame.width(), 48);
    const int last = frame.width() - 1;
    for (QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        EXPECT_EQ(qAlpha(frame.pixel(corner)), 0) << "corner " << corner.x() << "," << corner.y();
    int opaque = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            opaque += qAlpha(frame.pixel(x, y)) == 255;
    EXPECT_GT(opaque, frame.width() * frame.height() / 8);
}

class DevicePictures : public ::testing::TestWithParam<StandardPicture> {};

} // namespace

TEST_P(DevicePictures, OnPictureIsUsableAndBlinksWhenItShould)
{
    const StandardPicture& expected = GetParam();
    const ReadPicture on = Read(PicturePath("On", expected.key));
    ASSERT_FALSE(on.frames.isEmpty()) << expected.key;
    for (const QImage& frame : on.frames)
        ExpectUsableFrame(frame);
    bool coloured = false;
    for (int y = 0; y < on.frames[0].height(); ++y)
        for (int x = 0; x < on.frames[0].width(); ++x)
            coloured = coloured || QColor(on.frames[0].pixel(x, y)).hsvSaturation() > 120;
    EXPECT_TRUE(coloured);

    if (!expected.blinks) {
        EXPECT_EQ(on.frames.size(), 1);
        return;
    }
    ASSERT_GE(on.frames.size(), 2);
    EXPECT_LE(on.frames.size(), 4);
    EXPECT_EQ(on.loopCount, -1);  // forever
    for (int delay : on.delays)
        EXPECT_GT(delay, 0);
    EXPECT_NE(on.frames[0], on.frames[1]);
    for (const QImage& frame : on.frames)
        EXPECT_EQ(frame.size(), on.frames[0].size());
}

TEST_P(DevicePictures, OffPictureIsTheSameShapeGreyedLighterAndMarkedDown)
{
    const StandardPicture& expected = GetParam();
    const ReadPicture on = Read(PicturePath("On", expected.key));
    const ReadPicture off = Read(PicturePath("Off", expected.key));
    ASSERT_FALSE(on.frames.isEmpty());
    ASSERT_EQ(off.frames.size(), 1) << expected.key;  // a device that is down shows no activity
    const QImage& colour = on.frames[0];
    const QImage& grey = off.frames[0];
    ExpectUsableFrame(grey);
    ASSERT_EQ(grey.size(), colour.size());
    EXPECT_NE(grey, colour);

    // The red mark sits in the lower right corner; everything else is grey
    // and, on average, lighter than the coloured drawing.
    const int markStart = grey.width() * 31 / 48;
    int shared = 0, onlyOne = 0, redPixels = 0;
    double onLight = 0, offLight = 0;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb g = grey.pixel(x, y);
            const QRgb c = colour.pixel(x, y);
            if (x >= markStart && y >= markStart) {
                redPixels += qAlpha(g) == 255 && IsStrongRed(g);
                continue;
            }
            if (qAlpha(g) == 255) {
                EXPECT_TRUE(IsGrey(g)) << x << "," << y;
            }
            if (qAlpha(g) == 255 && qAlpha(c) == 255) {
                ++shared;
                onLight += Luminance(c);
                offLight += Luminance(g);
            } else if (qAlpha(g) != qAlpha(c)) {
                ++onlyOne;
            }
        }
    }
    EXPECT_GT(redPixels, 20);
    EXPECT_LT(onlyOne, shared / 10) << "off is not the same drawing";
    EXPECT_GT(offLight, onLight);
}

INSTANTIATE_TEST_SUITE_P(Standard, DevicePictures, ::testing::ValuesIn(kStandardPictures),
                         [](const auto& p) { return std::string(p.param.key); });
