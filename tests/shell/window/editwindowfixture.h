#pragma once

// The main window offscreen on the demo map, for the editing commands.

#include "tests/shell/window/programhome.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"

#include "map/maps.h"
#include "mapview/mapview.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace corvix::test {

class EditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopyProgramFiles(Home()));
        WriteHomeFile(QStringLiteral("Corvix.ini"), "[Config]\nPingPeriod=999\nMinimizeOnClose=0\n");
        core_ = std::make_unique<TAppCore>(clock_);
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true);
        ASSERT_NE(CurrentMap(), nullptr);
        CurrentMap()->Objects().ClearSelected();
    }
    void TearDown() override
    {
        form_.reset();
        core_->Release();
    }

    TDevice* Device(int id) const { return CurrentMap()->Devices.FindById(id); }
    void Select(std::initializer_list<int> ids)
    {
        for (int id : ids)
            Device(id)->SetSelected(true);
        form_->MapView()->RepaintDeviceWindow();
        WaitUntil([&] { return !form_->MapView()->RepaintPending(); });
        ProcessEventsFor(50);
    }
    QAction* Command(const char* name) const { return form_->findChild<QAction*>(QString::fromLatin1(name)); }
    // The command as the user finds it: in the Edit menu's submenu.
    QAction* FromMenu(const char* submenu, const char* name) const
    {
        auto* edit = form_->menuBar()->findChild<QMenu*>(QStringLiteral("menuEdit"));
        if (!edit)
            return nullptr;
        Q_EMIT edit->aboutToShow();
        for (QAction* item : edit->actions())
            if (item->menu() && item->menu()->objectName() == QLatin1String(submenu)) {
                Q_EMIT item->menu()->aboutToShow();
                for (QAction* a : item->menu()->actions())
                    if (a->objectName() == QLatin1String(name))
                        return a;
            }
        return nullptr;
    }
    // The shown map saved and read back as a new document.
    std::unique_ptr<TMap> Saved()
    {
        const QString path = Home() + QStringLiteral("Maps/Arranged.map");
        EXPECT_TRUE(form_->SaveAsFile(path));
        auto map = std::make_unique<TMap>();
        EXPECT_TRUE(map->Load(path, false));
        return map;
    }

    TestClock clock_;
    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
    ScriptedQuestions questions_;
};

} // namespace corvix::test
