#pragma once

#include "map/clipboard.h"
#include "map/devicetypes.h"
#include "map/linkedmaps.h"
#include "map/map.h"
#include "map/maphooks.h"
#include "map/maps.h"
#include "map/mapsettings.h"

#include "core/errorlist.h"
#include "core/inifile.h"

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

namespace corvix::test {

// Standard device types used by the maps of these tests.
constexpr int ServerType = 1;   // checked by ping
constexpr int HubType = 15;     // bound to other devices
constexpr int TowerType = 28;   // always on
constexpr int NetworkType = 31; // opens another map

// A clean map list, the standard device types, no hooks and an empty error list.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (DeviceTypes().Count() == 0)
            AddStdGroups(DeviceTypes());
        MapHooks() = {};
        MapSettings() = {};
        Maps().FreeAndClear();
        ClearClipboard();
        ErrorList().TakeErrors();
    }
    void TearDown() override
    {
        Maps().FreeAndClear();
        ClearClipboard();
    }

    static TDevice* AddDevice(TMap& map, int id, const QString& name, int x = 0, int y = 0,
                              int type = ServerType)
    {
        auto device = std::make_unique<TDevice>();
        device->Id = id;
        device->Name = name;
        device->GroupId = type;
        device->SetLeftTop(x, y);
        device->ResolveType();
        map.Devices.NextDeviceId = std::max(map.Devices.NextDeviceId, id + 1);
        return map.Devices.Add(std::move(device));
    }

    static TPolyLine* AddLine(TMap& map, std::initializer_list<QPoint> nodes)
    {
        auto line = std::make_unique<TPolyLine>();
        for (const QPoint& p : nodes)
            line->AddNode(p.x(), p.y());
        return map.Lines.Add(std::move(line));
    }

    static TGrLabel* AddLabel(TMap& map, const QString& text, int x, int y)
    {
        auto label = std::make_unique<TGrLabel>();
        label->Text = text;
        label->Left = x;
        label->Top = y;
        return map.GrLabels.Add(std::move(label));
    }

    // Writes a map file below the program folder and loads it into the list.
    static TMap* LoadText(const QString& name, const QByteArray& text)
    {
        WriteHomeFile(QStringLiteral("Maps/") + name, text);
        return Maps().GetMap(QStringLiteral("Maps\\") + name, true);
    }

    static QStringList Keys(TMyIniFile& ini, const QString& section)
    {
        return ini.OpenSection(section) ? ini.CurrentSection()->Names : QStringList{QStringLiteral("<none>")};
    }
};

} // namespace corvix::test
