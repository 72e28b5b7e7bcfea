#pragma once

// The program started as a user starts it, offscreen: the program folder
// with the built pictures, maps and plug-ins, quiet settings, the
// application core and the main window on the demo map.  The editing, arrange,
// hint and property dialog tests share it.

#include "tests/shell/window/programhome.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "map/maps.h"
#include "mapview/mapview.h"
#include "shell/appcore.h"
#include "shell/window/editcommands.h"
#include "shell/window/mainform.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvix::test {

class MainWindowTest : public ::testing::Test {
protected:
    // No cycle runs by itself (the clock stands still anyway), checks end
    // within a second, closing closes, no tray icon.
    virtual QByteArray Settings() const
    {
        return "[Config]\nPingPeriod=600\nPingTimeOut=1\nMinimizeOnClose=0\nShowTrayIcon=0\n";
    }

    void SetUp() override
    {
        ASSERT_TRUE(CopyProgramFiles(Home()));
        WriteHomeFile(QStringLiteral("Corvix.ini"), Settings());
        StartProgram();
        ASSERT_NE(CurrentMap(), nullptr);
    }
    void TearDown() override { StopProgram(); }

    // The core and the main window, as the program starts them.
    void StartProgram()
    {
        core_ = std::make_unique<TAppCore>(clock_);
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true);
        edit_ = form_->EditCommands();
    }
    void StopProgram()
    {
        form_.reset();
        if (core_)
            core_->Release();
        edit_ = nullptr;
    }

    QWidget* Canvas() const { return form_->MapView()->Canvas(); }
    TDevice* Device(int id) const { return CurrentMap()->Devices.FindById(id); }
    static QPoint Centre(const TDevice& d) { return QPoint(d.Left + d.Width / 2, d.Top + d.Height / 2); }
    void Select(std::initializer_list<int> ids)
    {
        for (int id : ids)
            Device(id)->SetSelected(true);
        form_->MapView()->RepaintDeviceWindow();
        WaitUntil([&] { return !form_->MapView()->RepaintPending(); });
        ProcessEventsFor(50);
    }
    QAction* Command(const char* name) const { return form_->findChild<QAction*>(QString::fromLatin1(name)); }
    // A key pressed in the active main window (shortcuts need an active window).
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(form_.get());
        QTest::keyClick(form_.get(), static_cast<Qt::Key>(key), mods);
    }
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
    TEditCommands* edit_ = nullptr;
};

// The same with the usual check time-out (the first check's states are part
// of the pictures tests take), nothing selected and every question answered
// by script.
class EditWindow : public MainWindowTest {
protected:
    QByteArray Settings() const override { return "[Config]\nPingPeriod=999\nMinimizeOnClose=0\n"; }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (CurrentMap())
            CurrentMap()->Objects().ClearSelected();
    }

    ScriptedQuestions questions_;
};

} // namespace corvix::test
