#pragma once

#include "core/errorlist.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/mapshistory.h"
#include "mapview/mappainter.h"

#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace corvix::test {

// Standard device types of the pictures used here.
constexpr int WorkStationType = 2;
constexpr int RouterType = 8;
constexpr int SwitchType = 34;

// Copies the built device pictures into this process' program folder, so
// that the types find them as the program would.
inline void InstallPictures()
{
    const QString target = Home() + QStringLiteral("Images/");
    if (QFile::exists(target + QStringLiteral("On")))
        return;
    for (const QString& sub : {QStringLiteral("On"), QStringLiteral("Off")}) {
        QDir source(BuiltProgramDir() + QStringLiteral("/Images/") + sub);
        QDir().mkpath(target + sub);
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), target + sub + u'/' + name);
    }
}

// The standard device types with their pictures, an empty map list and
// error list.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallPictures();
        if (DeviceTypes().Count() == 0)
            AddStdGroups(DeviceTypes());
        Maps().FreeAndClear();
        SetCurrentMap(nullptr);
        MapsHistory().Clear();
        ErrorList().TakeErrors();
    }
    void TearDown() override
    {
        ErrorList().SetIndicator(nullptr);
        SetCurrentMap(nullptr);
        Maps().FreeAndClear();
    }

    static TMap* NewMap(const QString& fileName = QStringLiteral("Maps\\Test.map"))
    {
        auto map = std::make_unique<TMap>();
        map->SetFileName(fileName);
        return Maps().Add(std::move(map));
    }

    static TDevice* AddDevice(TMap& map, int type, const QString& name, int x, int y, bool alive = true)
    {
        auto device = std::make_unique<TDevice>();
        device->Id = map.Devices.NewId();
        device->GroupId = type;
        device->Name = name;
        device->Address = QStringLiteral("127.0.0.1");
        device->Appearance = &map.Appearance;
        device->SetLeftTop(x, y);
        device->Refresh();
        device->Status.Alive = alive;
        device->UpdateSize();
        return map.Devices.Add(std::move(device));
    }

    static TPolyLine* AddLine(TMap& map, std::initializer_list<QPoint> nodes, TColor color = clRed, int thickness = 1)
    {
        auto line = std::make_unique<TPolyLine>();
        line->Color = color;
        line->Style = 0;
        line->Thickness = thickness;
        for (const QPoint& p : nodes)
            line->AddNode(p.x(), p.y());
        return map.Lines.Add(std::move(line));
    }

    static TGrLabel* AddLabel(TMap& map, const QString& text, QRect area, TColor fill)
    {
        auto label = std::make_unique<TGrLabel>();
        label->Text = text;
        label->Left = area.left();
        label->Top = area.top();
        label->Width = area.width();
        label->Height = area.height();
        label->AutoSize = false;
        label->BrushColor = fill;
        label->Frame = false;
        return map.GrLabels.Add(std::move(label));
    }

    // True when the picture's opaque pixels appear at the device's picture
    // position in the image, whose top-left corner is map point origin.
    static bool ShowsPicture(const QImage& image, const TDevice& device, const QImage& frame,
                             QPoint origin = {})
    {
        const QPoint at = QPoint(device.Left + 3, device.Top + 3) - origin;
        int compared = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb p = frame.pixel(x, y);
                if (qAlpha(p) < 255)
                    continue;
                if ((image.pixel(at.x() + x, at.y() + y) & 0xFFFFFF) != (p & 0xFFFFFF))
                    return false;
                ++compared;
            }
        return compared > 0;
    }
};

} // namespace corvix::test
