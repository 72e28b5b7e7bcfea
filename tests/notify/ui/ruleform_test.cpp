#include "notify/ui/ruleform.h"

#include "map/device.h"
#include "notify/ui/recipientsform.h"

#include "tests/notify/notifyfixture.h"
#include "tests/notify/ui/modal.h"
#include "tests/support/scriptedquestions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace corvix::test {
namespace {

using RuleForm = NotifyTest;

template <typename W>
W* Child(QWidget& form, const char* name)
{
    W* widget = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST_F(RuleForm, VerifyIsOfferedOnlyForAFoundDeviceThatIsNotBound)
{
    LoadMap("A.map", {{0, "10.0.0.1", "Web"}, {5, "", "Hub", HubType}});
    struct Case {
        std::unique_ptr<TNotification> rule;
        bool verifyEnabled;
    };
    Case cases[] = {
        {DeviceRule("Maps\\A.map", 0), true},
        {DeviceRule("Maps\\A.map", 5), false}, // bound: Alive comes from other devices
        {DeviceRule("Maps\\A.map", 9), false}, // not found
        {TypeRule(ServerType), false},
    };
    for (Case& c : cases) {
        TNotificationConfig config;
        TAddEventForm form(*c.rule, config, {}, TRuleScope::Program());
        auto* verify = Child<QCheckBox>(form, "cbVerify");
        auto* count = Child<QSpinBox>(form, "edVerifyCount");
        EXPECT_EQ(verify->isEnabled(), c.verifyEnabled) << c.rule->GetComment().toStdString();
        EXPECT_EQ(count->isEnabled(), c.verifyEnabled);
        verify->setChecked(false);
        EXPECT_FALSE(count->isEnabled());
    }
}

TEST_F(RuleForm, ActionFieldsFollowTheirCheckBoxes)
{
    TNotification rule;
    TNotificationConfig config;
    TAddEventForm form(rule, config, {}, TRuleScope::Program());
    const struct {
        const char* box;
        std::vector<const char*> followers;
    } groups[] = {
        {"cbSendEmail", {"edSendTo", "lbSendTo", "btSendTo"}},
        {"cbPlaySound", {"edSoundFile", "lbSoundFile", "btPlay"}},
        {"cbExecute", {"edApplication", "lbApplication", "edParameters", "lbParameters"}},
    };
    for (const auto& g : groups) {
        auto* box = Child<QCheckBox>(form, g.box);
        for (bool on : {true, false}) {
            box->setChecked(on);
            for (const char* name : g.followers)
                EXPECT_EQ(Child<QWidget>(form, name)->isEnabled(), on) << g.box << " " << name;
        }
    }
    EXPECT_TRUE(Child<QPushButton>(form, "btConfigureLog")->isEnabled() == false); // no options dialog given
}

TEST_F(RuleForm, OkStoresEveryFieldAndRemembersTheDefaultsCancelChangesNothing)
{
    TNotificationConfig config;
    TNotification rule(config.Defaults);
    TNotification before(config.Defaults);
    before.Assign(rule);

    ModalScript cancel;
    cancel.On<TAddEventForm>([](TAddEventForm& form) {
        Child<QCheckBox>(form, "cbOnlyOnce")->setChecked(true);
        Child<QLineEdit>(form, "edSendTo")->setText("x@y");
        form.reject();
    });
    EXPECT_FALSE(ConfigureRule(rule, config, {}, TRuleScope::Program()));
    EXPECT_EQ(cancel.Missed(), 0);
    EXPECT_FALSE(rule.OnlyOnce);
    EXPECT_EQ(rule.SendTo, before.SendTo);
    EXPECT_EQ(config.Defaults.DefaultSendTo, TRuleDefaults::InitialSendTo());

    ModalScript ok;
    ok.On<TAddEventForm>([](TAddEventForm& form) {
        Child<QCheckBox>(form, "cbOnlyOnce")->setChecked(true);
        EXPECT_TRUE(Child<QCheckBox>(form, "cbDependencyAware")->isEnabled()); // a goes-down rule
        Child<QCheckBox>(form, "cbDependencyAware")->setChecked(false);
        Child<QSpinBox>(form, "edVerifyCount")->setValue(5);
        Child<QCheckBox>(form, "cbSaveToLogFile")->setChecked(false);
        Child<QCheckBox>(form, "cbShowMessage")->setChecked(true);
        Child<QCheckBox>(form, "cbAnimateTrayIcon")->setChecked(true);
        Child<QCheckBox>(form, "cbSendEmail")->setChecked(true);
        Child<QLineEdit>(form, "edSendTo")->setText("  ops@example.org; noc@example.org  ");
        Child<QCheckBox>(form, "cbPlaySound")->setChecked(true);
        Child<QLineEdit>(form, "edSoundFile")->setText("Sounds\\WakesUp.wav");
        Child<QCheckBox>(form, "cbExecute")->setChecked(true);
        Child<QLineEdit>(form, "edApplication")->setText("/usr/bin/logger");
        Child<QLineEdit>(form, "edParameters")->setText("-t corvix \"%Name is down\"");
        Child<QPushButton>(form, "btOK")->click();
    });
    EXPECT_TRUE(ConfigureRule(rule, config, {}, TRuleScope::Program()));
    EXPECT_TRUE(rule.OnlyOnce);
    EXPECT_FALSE(rule.DependencyAware);
    EXPECT_EQ(rule.VerifyCount, 5);
    EXPECT_FALSE(rule.SaveToLogFile);
    EXPECT_TRUE(rule.ShowMessage && rule.AnimateTrayIcon && rule.SendEmail && rule.PlaySound && rule.Execute);
    EXPECT_EQ(rule.SendTo, "ops@example.org; noc@example.org");
    EXPECT_EQ(rule.SoundFile, "Sounds\\WakesUp.wav");
    EXPECT_EQ(rule.Application, "/usr/bin/logger");
    EXPECT_EQ(rule.Parameters, "-t corvix \"%Name is down\"");
    // The next rule proposes what this one chose.
    EXPECT_EQ(TNotification(config.Defaults).SendTo, "ops@example.org; noc@example.org");
    EXPECT_EQ(TNotification(config.Defaults).SoundFile, "Sounds\\WakesUp.wav");
}

TEST_F(RuleForm, OkRefusesAnActionThatLacksWhatItNeeds)
{
    const struct {
        const char* box;
        const char* edit;
        QString text;
        QString message;
    } cases[] = {
        {"cbSendEmail", "edSendTo", " ; ; ", "Enter the e-mail address of at least one recipient"},
        {"cbExecute", "edApplication", "  ", "Enter application"},
    };
    for (const auto& c : cases) {
        TNotificationConfig config;
        TNotification rule(config.Defaults);
        TAddEventForm form(rule, config, {}, TRuleScope::Program());
        form.show();
        ScriptedQuestions questions;
        Child<QCheckBox>(form, c.box)->setChecked(true);
        Child<QLineEdit>(form, c.edit)->setText(c.text);
        Child<QPushButton>(form, "btOK")->click();
        EXPECT_EQ(questions.Messages, QStringList({c.message}));
        EXPECT_TRUE(form.isVisible()) << c.box; // still open, the rule untouched
        EXPECT_FALSE(rule.SendEmail || rule.Execute);
    }
}

TEST_F(RuleForm, RecipientsButtonEditsTheSendToTextAndTheStandardRecipients)
{
    TNotificationConfig config;
    config.StdRecipients = {"zed@example.org"};
    TNotification rule(config.Defaults);
    rule.SendEmail = true;
    rule.SendTo = "bob@example.org;alice@example.org";
    TNotifyDialogHooks hooks;
    hooks.AskAddress = [](const QString&) { return QString("carol@example.org"); };

    ModalScript script;
    script.On<TAddEventForm>([](TAddEventForm& form) { Child<QPushButton>(form, "btSendTo")->click(); });
    script.On<TRecipientsForm>([](TRecipientsForm& form) {
        auto* list = Child<QListWidget>(form, "lbRecipients");
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        EXPECT_EQ(shown, QStringList({"alice@example.org+", "bob@example.org+", "zed@example.org-"}));
        list->item(1)->setCheckState(Qt::Unchecked); // bob
        Child<QPushButton>(form, "btAdd")->click();   // carol, ticked
        form.accept();
    });
    script.On<TAddEventForm>([](TAddEventForm& form) {
        EXPECT_EQ(Child<QLineEdit>(form, "edSendTo")->text(), "alice@example.org; carol@example.org");
        form.accept();
    });
    EXPECT_TRUE(ConfigureRule(rule, config, hooks, TRuleScope::Program()));
    EXPECT_EQ(script.Missed(), 0);
    EXPECT_EQ(rule.SendTo, "alice@example.org; carol@example.org");
    EXPECT_EQ(config.StdRecipients,
              QStringList({"alice@example.org", "bob@example.org", "carol@example.org", "zed@example.org"}));
}

} // namespace
} // namespace corvix::test
