// The map information dialog through the real main window.

#include "tests/shell/window/editwindowfixture.h"

#include "map/undo.h"
#include "shell/window/mapinfoform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace corvix;

namespace {

class MapInfo : public test::EditWindow {
protected:
    // Opens the dialog with Ctrl+I and lets `drive` work it.
    void Run(std::function<void(TMapInfoForm&)> drive)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TMapInfoForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ran = true;
            drive(*form);
            if (form->isVisible())
                form->reject();
        });
        QApplication::setActiveWindow(form_.get());
        QTest::keyClick(form_->MapView()->Canvas(), Qt::Key_I, Qt::ControlModifier);
        EXPECT_TRUE(ran);
    }
    static QStringList Row(const QTreeWidget* list, int i)
    {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        return cells;
    }
};

TEST_F(MapInfo, TotalRowOfLinesSelectsEveryLine)
{
    ASSERT_GE(CurrentMap()->Lines.Count(), 2);
    Run([](TMapInfoForm& form) {
        QTreeWidget* lines = form.LinesList();
        const int last = lines->topLevelItemCount() - 1;
        ASSERT_GE(last, 0);
        EXPECT_EQ(lines->topLevelItem(last)->text(0), QStringLiteral("Total"));
        // A double click on the row selects its lines.
        const QPoint at = lines->visualItemRect(lines->topLevelItem(last)).center();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, at);
    });
    for (const auto& line : CurrentMap()->Lines)
        EXPECT_TRUE(line->Selected);
    for (const auto& device : CurrentMap()->Devices)
        EXPECT_FALSE(device->Selected);
    EXPECT_FALSE(NeedSave(*CurrentMap())); // selecting is no change of the map
}

TEST_F(MapInfo, AuthorChangeIsAChangeOfTheMap)
{
    Run([](TMapInfoForm& form) {
        // The devices list ends with the two summary rows.
        QTreeWidget* devices = form.DevicesList();
        const int n = devices->topLevelItemCount();
        ASSERT_GE(n, 3);
        EXPECT_EQ(Row(devices, n - 2)[0], QStringLiteral("Total"));
        EXPECT_EQ(Row(devices, n - 2)[3], QString::number(CurrentMap()->Devices.Count()));
        EXPECT_EQ(Row(devices, n - 1)[0], QStringLiteral("IP addresses"));
        // Unchanged and confirmed: nothing happens.
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btOK")), Qt::LeftButton);
    });
    EXPECT_FALSE(NeedSave(*CurrentMap()));
    Run([](TMapInfoForm& form) {
        auto* author = form.findChild<QLineEdit*>(QStringLiteral("edAuthor"));
        author->setText(QStringLiteral("Network team"));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btOK")), Qt::LeftButton);
    });
    EXPECT_EQ(CurrentMap()->Author, QStringLiteral("Network team"));
    EXPECT_TRUE(NeedSave(*CurrentMap()));
    EXPECT_EQ(Saved()->Author, QStringLiteral("Network team"));
}

} // namespace
