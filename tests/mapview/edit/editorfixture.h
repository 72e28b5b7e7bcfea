#pragma once

#include "core/config.h"
#include "mapview/edit/mapeditor.h"

#include "tests/mapview/viewfixture.h"

#include <QStringList>

#include <vector>

namespace corvix::test {

// A host that records what the editor asks of the window.
class RecordingHost : public IMapEditorHost {
public:
    TMap* Map = nullptr;
    bool IsLocked = false;
    bool LockCheckPasses = true;
    int LockChecks = 0;
    bool CanScroll = true;
    QPoint Scrolled;
    QRect Visible{0, 0, 400, 300};
    std::vector<TEditPopup> Popups;
    QStringList Statuses;
    QString Hint;
    std::vector<TGrObject*> Configured;
    std::vector<TDevice*> DefaultActions;
    int DeviceChanges = 0;

    TMap* EditedMap() override { return Map; }
    bool Locked() const override { return IsLocked; }
    bool CheckCanClose() override
    {
        ++LockChecks;
        return LockCheckPasses;
    }
    bool ScrollBy(int dx, int dy) override
    {
        if (!CanScroll)
            return false;
        Scrolled += QPoint(dx, dy);
        Visible.translate(dx, dy);
        return true;
    }
    QRect VisibleArea() const override { return Visible; }
    void ShowStatus(const QString& text) override { Statuses << text; }
    void SetHint(const QString& hint) override { Hint = hint; }
    void ShowPopup(TEditPopup kind, QPoint) override { Popups.push_back(kind); }
    void ConfigureObject(TGrObject& object) override { Configured.push_back(&object); }
    void DeviceDefaultAction(TDevice& device) override { DefaultActions.push_back(&device); }
    void DevicesChanged(TMap&) override { ++DeviceChanges; }
};

// A map with the standard device types, an editor on it and mouse helpers
// that send the events the canvas would.
class EditorTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ResetConfig();
        map = NewMap();
        SetCurrentMap(map);
        host.Map = map;
        ClearUndo(*map);
    }

    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        editor.MousePress(p, button, mods);
        editor.MouseRelease(p, button, mods);
    }
    // Press at `from`, move in `steps` equal steps to `to`, release there.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier,
              Qt::MouseButton button = Qt::LeftButton, int steps = 1)
    {
        editor.MousePress(from, button, mods);
        for (int i = 1; i <= steps; ++i)
            editor.MouseMove(from + (to - from) * i / steps, mods);
        editor.MouseRelease(to, button, mods);
    }
    static QPoint Centre(const TDevice& d) { return QPoint(d.Left + d.Width / 2, d.Top + d.Height / 2); }

    TMap* map = nullptr;
    RecordingHost host;
    TMapEditor editor{host};
};

} // namespace corvix::test
