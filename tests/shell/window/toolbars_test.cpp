// The main window's tool bars: "ToolBar.ini" read at start and written at
// close, the toggle commands, Reset and the tool bar area's popup menu.

#include "tests/shell/window/programhome.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"

#include "core/userinterface.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"
#include "shell/window/customizeform.h"
#include "shell/window/toolbars.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QFile>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

using namespace corvix;

namespace {

// The version is named: a value read earlier in the process would stay.
const QByteArray Settings = "[Config]\nMinimizeOnClose=0\nVersion=" CORVIX_VERSION "\n";

class ToolBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
        Start(Settings);
    }

    void TearDown() override { Stop(); }

    void Start(const QByteArray& settings)
    {
        test::WriteHomeFile(QStringLiteral("Corvix.ini"), settings);
        core_ = std::make_unique<TAppCore>(clock_);
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(false);
    }

    void Stop()
    {
        form_.reset();
        if (core_)
            core_->Release();
        core_.reset();
    }

    // The program closed through its own close sequence and started again.
    void Restart(const QByteArray& settings = Settings)
    {
        form_->Exit();
        ASSERT_TRUE(form_->Closing());
        Stop();
        Start(settings);
    }

    QToolBar* Bar(const char* name) const { return form_->findChild<QToolBar*>(QString::fromLatin1(name)); }
    QAction* Command(const char* name) const { return form_->findChild<QAction*>(QString::fromLatin1(name)); }

    // Tool bar names in band order and whether each starts a new row.
    QStringList Order() const
    {
        QStringList names;
        for (QToolBar* bar : form_->ToolBars()->Bars())
            names << bar->objectName();
        return names;
    }

    static QStringList Buttons(QToolBar* bar)
    {
        QStringList names;
        for (QAction* action : bar->actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return names;
    }

    QString IniPath() const { return test::Home() + QStringLiteral("ToolBar.ini"); }

    test::TestClock clock_;
    test::ScriptedQuestions questions_;
    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
};

} // namespace

TEST_F(ToolBars, DesignedBarsInTheTopArea)
{
    EXPECT_EQ(Order(), (QStringList{"tbGeneral", "tbEdit", "tbTools", "tbAlign", "tbRotate", "tbDevice", "tbLine"}));
    for (QToolBar* bar : form_->ToolBars()->Bars())
        EXPECT_EQ(form_->toolBarArea(bar), Qt::TopToolBarArea) << bar->objectName().toStdString();
    EXPECT_EQ(Buttons(Bar("tbEdit")),
              (QStringList{"actViewEditMode", "actUndo", "actRedo", "actCut", "actCopy", "actPaste", "actDelete"}));
    EXPECT_TRUE(Buttons(Bar("tbGeneral")).contains(QStringLiteral("actOpen")));
    EXPECT_FALSE(Bar("tbGeneral")->isHidden());
    EXPECT_TRUE(Bar("tbAlign")->isHidden());
    EXPECT_TRUE(form_->toolBarBreak(Bar("tbAlign")));
    EXPECT_FALSE(form_->toolBarBreak(Bar("tbEdit")));
    EXPECT_TRUE(Command("actToolBarGeneral")->isChecked());
    EXPECT_FALSE(Command("actToolBarAlign")->isChecked());
    // Nothing changed: the close writes no layout.
    form_->Exit();
    EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(ToolBars, HiddenBarAndMovedButtonsSurviveARestart)
{
    Command("actToolBarEdit")->trigger();
    Command("actToolbarRotate")->trigger();
    EXPECT_TRUE(Bar("tbEdit")->isHidden());
    EXPECT_FALSE(Command("actToolBarEdit")->isChecked());
    Restart();
    const QByteArray written = test::ReadFile(IniPath());
    EXPECT_TRUE(written.contains("[tbEdit]")) << written.toStdString();
    EXPECT_TRUE(Bar("tbEdit")->isHidden());
    EXPECT_FALSE(Bar("tbRotate")->isHidden());
    EXPECT_FALSE(Command("actToolBarEdit")->isChecked());
    EXPECT_TRUE(Command("actToolbarRotate")->isChecked());
    EXPECT_EQ(Buttons(Bar("tbRotate")),
              (QStringList{"actMirror", "actFlip", "actRotateClockwise", "actRotateCounterClockwise"}));
}

TEST_F(ToolBars, FileOrdersBarsAndEmptySectionsKeepVisible)
{
    test::WriteHomeFile(QStringLiteral("ToolBar.ini"),
                        "[tbEdit]\n Index=0\n Visible=1\n Break=1\n [Items]\n  Count=4\n  Item0=actUndo\n  Item1=-\n"
                        "  Item2=actRedo\n  Item3=actFromAnotherVersion\n"
                        "[tbGeneral]\n Index=1\n Visible=0\n Break=0\n");
    Restart();
    const QStringList order = Order();
    ASSERT_EQ(order.size(), 7);
    EXPECT_EQ(order.first(), QStringLiteral("tbEdit"));
    EXPECT_EQ(order.at(1), QStringLiteral("tbGeneral"));
    EXPECT_EQ(Buttons(Bar("tbEdit")), (QStringList{"actUndo", "-", "actRedo"}));
    const QWidget* separator = Bar("tbEdit")->widgetForAction(Bar("tbEdit")->actions().at(1));
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->maximumWidth(), 10);
    // A section with no items honours its Visible.
    EXPECT_TRUE(Bar("tbGeneral")->isHidden());
    EXPECT_FALSE(Command("actToolBarGeneral")->isChecked());
    // No section: shown, with no buttons.
    EXPECT_FALSE(Bar("tbAlign")->isHidden());
    EXPECT_TRUE(Bar("tbAlign")->actions().isEmpty());
}

TEST_F(ToolBars, ResetReturnsTheDesignAndDeletesTheFile)
{
    const QString designed = form_->ToolBars()->DefaultToolBarLayout();
    test::WriteHomeFile(QStringLiteral("ToolBar.ini"), "[tbLine]\n Index=0\n Visible=1\n");
    Restart();
    EXPECT_NE(form_->ToolBars()->SaveToolBar(false), designed);

    questions_.Answer(Answer::No);
    Command("actResetToolbar")->trigger();
    EXPECT_TRUE(QFile::exists(IniPath()));

    questions_.Answer(Answer::Yes);
    Command("actResetToolbar")->trigger();
    ASSERT_EQ(questions_.Questions.size(), 2);
    EXPECT_EQ(questions_.Questions.last(), QStringLiteral("Reset all toolbars to its default configuration?"));
    EXPECT_EQ(form_->ToolBars()->SaveToolBar(false), designed);
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_FALSE(Command("actToolBarLine")->isChecked());
    form_->Exit();
    EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(ToolBars, SettingsOfAnOldVersionDropTheLayout)
{
    test::WriteHomeFile(QStringLiteral("ToolBar.ini"), "[tbLine]\n Index=0\n Visible=1\n");
    Restart("[Config]\nMinimizeOnClose=0\nVersion=4.3 alfa\n");
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_TRUE(Bar("tbLine")->isHidden());
    EXPECT_EQ(Order().first(), QStringLiteral("tbGeneral"));
}

TEST_F(ToolBars, PopupMenuTogglesTheBars)
{
    std::unique_ptr<QMenu> menu(form_->createPopupMenu());
    QStringList names;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            names << action->objectName();
    EXPECT_EQ(names, (QStringList{"actToolBarGeneral", "actToolBarEdit", "actToolBarTools", "actToolBarAlign",
                                  "actToolbarRotate", "actToolBarDevice", "actToolBarLine", "actResetToolbar",
                                  "actCustomize"}));
    menu->actions().at(3)->trigger(); // Align
    EXPECT_FALSE(Bar("tbAlign")->isHidden());
    EXPECT_TRUE(form_->ToolBars()->Changed());
}

namespace {

// A tool button dropped on a tool bar at `pos`, as a drag from the
// Customize window delivers it.
void DropOn(QToolBar* bar, const QByteArray& name, QPoint pos = {4000, 4})
{
    QMimeData data;
    data.setData(QString::fromLatin1(ToolButtonMime), name);
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &drop);
}

} // namespace

TEST_F(ToolBars, CustomizedLayoutIsKeptAfterARestart)
{
    Command("actCustomize")->trigger();
    TCustomizeForm* customize = form_->ToolBars()->CustomizeWindow();
    ASSERT_NE(customize, nullptr);
    EXPECT_FALSE(customize->isModal());
    EXPECT_TRUE(customize->isVisible());
    EXPECT_EQ(customize->windowTitle(), QStringLiteral("Customize"));

    // The bars by caption, checked when shown; unticking hides the bar.
    QListWidget* bars = customize->ToolBarList();
    ASSERT_EQ(bars->count(), 7);
    EXPECT_EQ(bars->item(1)->text(), QStringLiteral("Edit"));
    EXPECT_EQ(bars->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(bars->item(6)->checkState(), Qt::Unchecked);
    bars->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(Bar("tbEdit")->isHidden());
    EXPECT_FALSE(Command("actToolBarEdit")->isChecked());
    bars->item(6)->setCheckState(Qt::Checked); // Line

    // Categories are the menus; a command shows its hint.
    QListWidget* categories = customize->Categories();
    ASSERT_GT(categories->count(), 2);
    EXPECT_EQ(categories->item(0)->text(), QStringLiteral("File"));
    EXPECT_FALSE(customize->Commands()->findItems(QStringLiteral("Open..."), Qt::MatchExactly).isEmpty());

    // Commands and a separator dropped onto the line bar past its buttons
    // land at its end, in drop order; a name no command has adds nothing.
    DropOn(Bar("tbLine"), "actSave");
    DropOn(Bar("tbLine"), "-");
    DropOn(Bar("tbLine"), "actOpen");
    DropOn(Bar("tbLine"), "actNoSuchCommand");
    QStringList line = Buttons(Bar("tbLine"));
    ASSERT_GE(line.size(), 3);
    EXPECT_EQ(line.mid(line.size() - 3), (QStringList{"actSave", "-", "actOpen"})) << line.join(u',').toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("actNoSuchCommand")));
    // Dropped again in front of the first button, Open moves there.
    DropOn(Bar("tbLine"), "actOpen", Bar("tbLine")->widgetForAction(Bar("tbLine")->actions().first())->geometry().center());
    line = Buttons(Bar("tbLine"));
    EXPECT_EQ(line.first(), QStringLiteral("actOpen")) << line.join(u',').toStdString();
    EXPECT_EQ(line.count(QStringLiteral("actOpen")), 1);

    // Buttons do not run their commands while customizing.
    QWidget* save = Bar("tbLine")->widgetForAction(Command("actSave"));
    ASSERT_NE(save, nullptr);
    int saves = 0;
    QObject::connect(Command("actSave"), &QAction::triggered, [&saves] { ++saves; });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(save, &release);
    EXPECT_EQ(saves, 0);

    customize->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form_->ToolBars()->CustomizeWindow(), nullptr);
    Restart();
    EXPECT_TRUE(Bar("tbEdit")->isHidden());
    EXPECT_FALSE(Bar("tbLine")->isHidden());
    EXPECT_EQ(Buttons(Bar("tbLine")), line);
}

TEST_F(ToolBars, ProgramClosesUnderAnOpenCustomizeWindow)
{
    Command("actCustomize")->trigger();
    QPointer<TCustomizeForm> customize = form_->ToolBars()->CustomizeWindow();
    ASSERT_TRUE(customize);
    customize->ToolBarList()->item(2)->setCheckState(Qt::Unchecked); // Tools
    form_->Exit();
    EXPECT_TRUE(form_->Closing());
    EXPECT_FALSE(customize);
    EXPECT_TRUE(test::ReadFile(IniPath()).contains("[tbTools]"));
    Stop();
    Start(Settings);
    EXPECT_TRUE(Bar("tbTools")->isHidden());
}
