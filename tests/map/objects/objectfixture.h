#pragma once

#include "core/errorlist.h"
#include "core/inifile.h"
#include "map/device.h"
#include "map/devicetypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvix::test {

// A private set of device types: 1 = check by ping, 2 = bind, 3 = always on,
// 4 = check by ping with the caption to the right; no pictures.
inline std::unique_ptr<TGroups> MakeTypes()
{
    auto types = std::make_unique<TGroups>();
    auto add = [&](int id, unsigned char mode, bool right) {
        auto type = std::make_unique<TGroup>();
        type->Id = id;
        type->PollMode = mode;
        type->ShowNameOnToTheRight = right;
        types->NoteId(id);
        types->Add(std::move(type));
    };
    add(1, TGroup::PollCheck, false);
    add(2, TGroup::PollBind, false);
    add(3, TGroup::PollAlwaysOn, false);
    add(4, TGroup::PollCheck, true);
    return types;
}

inline std::unique_ptr<TDevice> MakeDevice(const TGroups& types, int groupId, int id = -1,
                                           const QString& name = {}, const QString& address = {})
{
    auto device = std::make_unique<TDevice>();
    device->GroupId = groupId;
    device->Id = id;
    device->Name = name;
    device->Address = address;
    device->Refresh(types);
    return device;
}

// A store with one open section, to write or read one object's keys.
inline std::unique_ptr<TMyIniFile> SectionStore(const QString& text = {})
{
    auto ini = std::make_unique<TMyIniFile>();
    if (!text.isEmpty())
        ini->LoadFromText(QString(QStringLiteral("[S]\r\n") + text));
    else
        ini->CreateSection(QStringLiteral("S"));
    ini->OpenSection(QStringLiteral("S"));
    return ini;
}

// The key names of the open section in file order.
inline QStringList KeyNames(const TMyIniFile& ini)
{
    QStringList names = ini.CurrentSection()->Names;
    for (const auto& sub : ini.CurrentSection()->SubSections)
        names.append(QStringLiteral("[") + sub->Name + QStringLiteral("]"));
    return names;
}

// Starts each test with an empty error list.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { ErrorList().TakeErrors(); }
};

} // namespace corvix::test
