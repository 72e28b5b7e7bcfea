// The options dialog's OK while the program forbids changes: the password
// prompt first; Cancel keeps the dialog, the right password applies it.

#include "tests/notify/ui/modal.h"
#include "tests/shell/window/editwindowfixture.h"

#include "core/config.h"
#include "shell/lockpassword.h"
#include "shell/window/options/cfgform.h"
#include "shell/window/lockform.h"
#include "shell/window/passwordform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QSpinBox>

using namespace corvix;

using LockedOptions = test::EditWindow;

TEST_F(LockedOptions, OkAsksForThePasswordAndCancelKeepsTheDialog)
{
    TLockSettings& lock = Config().Lock;
    lock.Locked = true;
    lock.LockMode = TLockSettings::ForbidChanges;
    lock.AutoUnlock = false;
    lock.LockPassword = PasswordDigest(QStringLiteral("open sesame"));
    const int period = Config().PingPeriod;

    int okClicks = 0;
    test::ModalScript script;
    const auto pressOk = [&](TCfgForm& form) {
        ++okClicks;
        if (okClicks == 1)
            form.findChild<QSpinBox*>(QStringLiteral("edPingPeriod"))->setValue(period + 7);
        form.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    };
    script.On<TCfgForm>(pressOk);
    script.On<TPasswordForm>([](TPasswordForm& prompt) { prompt.reject(); });
    script.On<TCfgForm>(pressOk); // still open after the cancelled prompt
    script.On<TPasswordForm>([](TPasswordForm& prompt) {
        prompt.PasswordEdit()->setText(QStringLiteral("open sesame"));
        prompt.OkButton()->click();
    });
    Command("actOptions")->trigger();
    EXPECT_EQ(script.Missed(), 0);
    EXPECT_EQ(okClicks, 2);
    EXPECT_FALSE(lock.Locked);
    EXPECT_EQ(Config().PingPeriod, period + 7) << "the dialog closed with its changes applied";
    lock = TLockSettings{};
}

TEST_F(LockedOptions, TrayMenuIsDetachedWhileTheWholeProgramIsLocked)
{
    QSystemTrayIcon* tray = form_->TrayIcon();
    ASSERT_NE(tray, nullptr);
    QMenu* menu = tray->contextMenu();
    ASSERT_NE(menu, nullptr);
    test::ModalScript script;
    script.On<TLockForm>([](TLockForm& wizard) {
        wizard.findChild<QRadioButton*>(QStringLiteral("rbWhole"))->click();
        wizard.NextButton()->click();
        wizard.PasswordEdit()->setText(QStringLiteral("let me in"));
        wizard.RetypeEdit()->setText(QStringLiteral("let me in"));
        wizard.NextButton()->click();
    });
    Command("actLock")->trigger();
    ASSERT_TRUE(Config().Lock.IsWholeAppLocked());
    EXPECT_EQ(tray->contextMenu(), nullptr);

    script.On<TPasswordForm>([](TPasswordForm& prompt) {
        prompt.PasswordEdit()->setText(QStringLiteral("let me in"));
        prompt.OkButton()->click();
    });
    Command("actLock")->trigger();
    EXPECT_FALSE(Config().Lock.Locked);
    EXPECT_EQ(tray->contextMenu(), menu);
    Config().Lock = TLockSettings{};
}
