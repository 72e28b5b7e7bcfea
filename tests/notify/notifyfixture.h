#pragma once

#include "map/devicetypes.h"
#include "map/maphooks.h"
#include "map/maps.h"
#include "map/mapsettings.h"
#include "notify/rulelist.h"

#include "core/errorlist.h"

#include "tests/support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace corvix::test {

constexpr int ServerType = 1; // checked by ping
constexpr int HubType = 15;   // bound to other devices

// A clean map list, the standard device types and an empty error list.
class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (DeviceTypes().Count() == 0)
            AddStdGroups(DeviceTypes());
        for (const auto& type : DeviceTypes())
            type->Rules.clear();
        MapHooks() = {};
        MapSettings() = {};
        Maps().FreeAndClear();
        SetCurrentMap(nullptr);
        ErrorList().TakeErrors();
        for (const char* name : {"Notification.ini", "Notification.log", "Notification.htm"})
            QFile::remove(Home() + QString::fromLatin1(name));
    }
    void TearDown() override
    {
        Maps().FreeAndClear();
        SetCurrentMap(nullptr);
    }

    // A map file below the program folder with one section per device:
    // {id, address, name}.
    struct DeviceRow {
        int id;
        QString address;
        QString name;
        int type = ServerType;
        QString extra = {};
    };
    static TMap* LoadMap(const QString& name, std::initializer_list<DeviceRow> rows)
    {
        QByteArray text;
        int section = 0;
        for (const DeviceRow& row : rows) {
            text += "[Device" + QByteArray::number(section++) + "]\r\n ID=" + QByteArray::number(row.id) +
                    "\r\n Group=" + QByteArray::number(row.type) + "\r\n Name=" + row.name.toUtf8() + "\r\n";
            if (!row.address.isEmpty())
                text += " Address=" + row.address.toUtf8() + "\r\n";
            if (!row.extra.isEmpty())
                text += " Addresses=" + row.extra.toUtf8() + "\r\n";
        }
        WriteHomeFile(QStringLiteral("Maps/") + name, text);
        return Maps().GetMap(QStringLiteral("Maps\\") + name, true);
    }

    static std::unique_ptr<TNotification> DeviceRule(const QString& map, int id, bool wakesUp = false)
    {
        auto rule = std::make_unique<TNotification>();
        rule->Map = map;
        rule->DeviceID = id;
        rule->WhenWakesUp = wakesUp;
        return rule;
    }
    static std::unique_ptr<TNotification> TypeRule(int groupId, bool wakesUp = false)
    {
        auto rule = std::make_unique<TNotification>();
        rule->ForDevice = false;
        rule->GroupID = groupId;
        rule->WhenWakesUp = wakesUp;
        return rule;
    }
};

} // namespace corvix::test
