// "&Find..." of the main window on the demo map, whose "More servers" device
// opens the servers map.

#include "tests/shell/window/editwindowfixture.h"
#include "tests/support/scriptedquestions.h"

#include "core/config.h"
#include "map/device.h"
#include "map/map.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

class FindCommand : public test::MainWindowTest {
protected:
    // Ctrl+F with the text typed into the question.
    void Find(const QString& text)
    {
        QTimer::singleShot(0, [text] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setTextValue(text);
            dialog->accept();
        });
        form_->findChild<QAction*>("actFind")->trigger();
    }

    TDevice* Named(const QString& name)
    {
        for (const auto& d : CurrentMap()->Devices)
            if (d->DisplayName == name)
                return d.get();
        return nullptr;
    }
};

} // namespace

TEST_F(FindCommand, FindsOnTheShownMapAndThroughTheDeviceThatOpensAnotherMap)
{
    TDevice* link = Named("More servers");
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->Map, nullptr);
    struct Case {
        const char* text;
        const char* expected; // the device of the shown map that ends up selected
    };
    // "Rack switch" lives only on the servers map: the link device stands for it.
    for (const Case& c : {Case{"Rack switch", "More servers"}, Case{"more SERVERS", "More servers"}}) {
        SCOPED_TRACE(c.text);
        CurrentMap()->Objects().ClearSelected();
        Find(c.text);
        TDevice* expected = Named(c.expected);
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(test::WaitUntil([&] { return expected->Selected; }, 3000));
        EXPECT_EQ(Config().TextToFind, c.text);
        int selected = 0;
        for (const auto& d : CurrentMap()->Devices)
            selected += d->Selected ? 1 : 0;
        EXPECT_EQ(selected, 1);
    }
}

TEST_F(FindCommand, NothingFoundSaysSoAndLeavesNothingSelected)
{
    test::ScriptedQuestions questions;
    CurrentMap()->Devices[0]->SetSelected(true);
    Find("no such device anywhere");
    ASSERT_EQ(questions.Messages.size(), 1u);
    EXPECT_TRUE(questions.Messages[0].contains("Device not found"));
    for (const auto& d : CurrentMap()->Devices)
        EXPECT_FALSE(d->Selected);
}
