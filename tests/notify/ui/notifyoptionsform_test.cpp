#include "notify/ui/notifyoptionsform.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace corvix {
namespace {

TEST(NotifyOptionsForm, PlaceholdersGoToTheFieldEnteredLastAndItemsCannotListEvents)
{
    TNotifyOptionsForm form;
    TNotificationConfig config;
    form.Load(config);
    form.ShowPage(TNotifyOptionsForm::Message);
    form.show();
    QApplication::setActiveWindow(&form);
    auto* header = form.findChild<QLineEdit*>("edHeader");
    auto* item = form.findChild<QLineEdit*>("edWhenGoesDown");
    auto* events = form.findChild<QPushButton*>("btEvents");

    header->setFocus();
    QApplication::processEvents();
    header->setCursorPosition(0);
    form.findChild<QPushButton*>("btTime")->click();
    EXPECT_EQ(header->text(), "%TimeYou asked to be notified when...");
    EXPECT_TRUE(events->isEnabled());

    item->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(events->isEnabled());
    item->setCursorPosition(item->text().size());
    form.findChild<QPushButton*>("btIP")->click();
    EXPECT_EQ(item->text(), "%Name (%Address) is down%IP");
    EXPECT_TRUE(item->hasFocus());
}

TEST(NotifyOptionsForm, StoresEveryValueWithTheBodyInCrLfLines)
{
    TNotifyOptionsForm form;
    TNotificationConfig config;
    form.Load(config);
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("edBody")->toPlainText(),
              "%Time\n\n%Events\n\n---\nCorvix Event Notification Service");
    auto* hide = form.findChild<QCheckBox*>("cbHideMessage");
    auto* timeout = form.findChild<QSpinBox*>("edMessageTimeOut");
    EXPECT_FALSE(timeout->isEnabled());
    hide->setChecked(true);
    EXPECT_TRUE(timeout->isEnabled());
    timeout->setValue(12);
    form.findChild<QSpinBox*>("edDeleteOlderThan")->setValue(30);
    form.findChild<QCheckBox*>("cbShowOnWebPage")->setChecked(true);
    form.findChild<QLineEdit*>("edHTMLFile")->setText(" Web\\Events.htm ");
    form.findChild<QPlainTextEdit*>("edBody")->setPlainText("%Events\nbye");
    form.Store(config);
    EXPECT_TRUE(config.HideMessage);
    EXPECT_EQ(config.MessageTimeOut, 12);
    EXPECT_EQ(config.DeleteOlderThan, 30);
    EXPECT_TRUE(config.ShowOnWebPage);
    EXPECT_EQ(config.HTMLFile, "Web\\Events.htm");
    EXPECT_EQ(config.Body, "%Events\r\nbye");
}

} // namespace
} // namespace corvix
