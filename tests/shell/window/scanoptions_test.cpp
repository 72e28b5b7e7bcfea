// The scan options' port editing and the results' port pictures, from the
// main window's Tools menu, probing a port on 127.0.0.1 the test opens.

#include "tests/shell/window/scanwindowfixture.h"
#include "tests/support/scriptedquestions.h"

#include "shell/window/porteditor.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

// A bitmap of the size given, its corner (the mask colour) white, the rest red.
void WriteBitmap(const QString& relative, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(0, size - 1, qRgb(255, 255, 255));
    QDir().mkpath(test::Home() + "Images/Ports");
    ASSERT_TRUE(image.save(test::Home() + relative, "BMP"));
}

class ScanOptions : public test::ScanWindowTest {
protected:
    // Ports with a 16-pixel and a 20-pixel picture, both on the open port;
    // one device of the shown map on this host.
    void SetUp() override
    {
        ScanWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteBitmap("Images/Ports/Small.bmp", 16);
        WriteBitmap("Images/Ports/Big.bmp", 20);
        const QString port = QString::number(open_.serverPort());
        StartScanning(("[Port0]\nName=Pictured\nPort=" + port + "\nImage=Images\\Ports\\Small.bmp\n"
                       "[Port1]\nName=Oversized\nPort=" + port + "\nImage=Images\\Ports\\Big.bmp\n"
                       "[Port2]\nName=HTTP\nScan=0\n[Port3]\nName=HTTPS\nScan=0\n"
                       "[Port4]\nName=FTP\nScan=0\n[Port5]\nName=StarCraft\nScan=0\n"
                       "[Config]\nScanAll=1\n")
                          .toUtf8(),
                      1);
    }

    QStringList ResultNames(TScanForm* scan) const
    {
        QStringList names;
        for (int i = 0; i < scan->Results()->topLevelItemCount(); ++i)
            names << scan->Results()->topLevelItem(i)->text(0);
        names.sort();
        return names;
    }
};

TEST_F(ScanOptions, ResultsShowTheSixteenPixelPortPictureOnly)
{
    TScanForm* scan = Trigger("actScan");
    ASSERT_TRUE(test::WaitUntil([&] { return !scan->IsScanning(); }));
    ASSERT_EQ(ResultNames(scan), QStringList({"Oversized", "Pictured"}));
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem* item = scan->Results()->topLevelItem(i);
        const QImage icon = item->icon(0).pixmap(16, 16).toImage();
        if (item->text(0) == "Oversized") {
            EXPECT_TRUE(item->icon(0).isNull());
        } else {
            ASSERT_FALSE(icon.isNull());
            EXPECT_EQ(qAlpha(icon.pixel(0, 15)), 0); // the mask colour is transparent
            EXPECT_EQ(icon.pixel(8, 8), qRgb(255, 0, 0));
        }
    }
}

TEST_F(ScanOptions, EditAddDeleteAndRescanWithTheNewPort)
{
    test::ScriptedQuestions questions;
    TScanForm* scan = Trigger("actScanOptions");
    ASSERT_NE(scan, nullptr);
    auto* list = scan->findChild<QListWidget*>("edPortsList");
    auto* name = scan->findChild<QLineEdit*>("edName");
    auto* port = scan->findChild<QSpinBox*>("edPort");
    auto* command = scan->findChild<QLineEdit*>("edCommand");
    auto* check = scan->findChild<QCheckBox*>("cbScan");
    ASSERT_TRUE(list && name && port && command && check);
    EXPECT_EQ(name->text(), "Pictured");

    // The second port: not scanned any more (box and list mark in step).
    list->setCurrentRow(1);
    EXPECT_EQ(name->text(), "Oversized");
    check->click();
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);

    // A new port on the open port with its own command.
    const int ports = list->count();
    QTest::mouseClick(scan->findChild<QPushButton*>("btAdd"), Qt::LeftButton);
    ASSERT_EQ(list->count(), ports + 1);
    EXPECT_EQ(list->currentRow(), ports);
    EXPECT_EQ(name->text(), "New port");
    name->clear();
    QTest::keyClicks(name, "Added");
    EXPECT_EQ(list->item(ports)->text(), "Added");
    port->setValue(open_.serverPort());
    QTest::keyClicks(command, "tool %IP %Port");

    // A picture of the wrong size is refused.
    EXPECT_FALSE(scan->findChild<TPortEditor*>()->SetImage(test::Home() + "Images/Ports/Big.bmp"));
    ASSERT_EQ(questions.Messages.size(), 1);
    EXPECT_EQ(questions.Messages[0], "Allowed only 16x16 bitmaps.");

    // "&Delete" asks first; the first port goes.
    list->setCurrentRow(0);
    questions.Answer(true);
    QTest::mouseClick(scan->findChild<QPushButton*>("btDelete"), Qt::LeftButton);
    ASSERT_EQ(questions.Questions.size(), 1);
    EXPECT_EQ(questions.Questions[0], "Delete port \"Pictured\" ?");
    ASSERT_EQ(list->count(), ports);

    QTest::mouseClick(scan->findChild<QPushButton*>("btOk"), Qt::LeftButton);
    const QString ini = QString::fromUtf8(test::ReadFile(test::Home() + "PortScan.ini"));
    EXPECT_FALSE(ini.contains("Pictured"));
    EXPECT_TRUE(ini.contains("Name=Added")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Command=tool %IP %Port")) << ini.toStdString();

    test::ProcessEventsFor(50); // the closed window goes
    scan = Trigger("actScan");
    ASSERT_TRUE(test::WaitUntil([&] { return !scan->IsScanning(); }));
    ASSERT_EQ(ResultNames(scan), QStringList({"Added"}));
    EXPECT_EQ(scan->Results()->topLevelItem(0)->text(2), "tool 127.0.0.1 " + QString::number(open_.serverPort()));
}

} // namespace
