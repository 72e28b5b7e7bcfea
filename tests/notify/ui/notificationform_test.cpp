#include "notify/ui/notificationform.h"

#include "core/inifile.h"
#include "map/device.h"
#include "notify/notifymodule.h"

#include "tests/notify/notifyfixture.h"
#include "tests/notify/ui/modal.h"
#include "tests/support/scriptedquestions.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace corvix::test {
namespace {

class NotificationList : public NotifyTest {
protected:
    QString IniPath() const { return Home() + "Notification.ini"; }

    static QStringList Items(TNotificationForm& form)
    {
        QStringList items;
        for (int i = 0; i < form.List()->count(); ++i) {
            const QListWidgetItem* item = form.List()->item(i);
            items << item->text() + (item->checkState() == Qt::Checked ? " [x]" : " [ ]");
        }
        return items;
    }
    static QPushButton* Button(QWidget& form, const char* name)
    {
        return form.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    TNotificationModule module_;
};

TEST_F(NotificationList, ANewDeviceRuleIsConfiguredFirstThenListedSavedAndLinked)
{
    TMap* map = LoadMap("A.map", {{0, "10.0.0.1", "Web"}});
    TDevice* web = map->Devices.FindById(0);

    // Cancel in the rule dialog: no rule and no list.
    {
        ModalScript cancel;
        cancel.On<TAddEventForm>([](TAddEventForm& form) { form.reject(); });
        cancel.On<TNotificationForm>([](TNotificationForm& form) { form.reject(); });
        EXPECT_FALSE(ChangeNotifications(module_, {}, web, nullptr, false, map->FileName));
        EXPECT_EQ(cancel.Missed(), 1);
    }
    EXPECT_EQ(module_.Rules().Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(IniPath()));

    ModalScript ok;
    ok.On<TAddEventForm>([](TAddEventForm& form) {
        EXPECT_EQ(form.windowTitle(), "When 'Web (10.0.0.1)' goes down");
        form.accept();
    });
    ok.On<TNotificationForm>([](TNotificationForm& form) {
        EXPECT_EQ(Items(form), QStringList({"'Web (10.0.0.1)' goes down [x]"}));
        EXPECT_EQ(form.List()->currentRow(), 0);
        EXPECT_FALSE(form.findChild<QLabel*>("lbNotFound")->isVisibleTo(&form));
        form.accept();
    });
    EXPECT_TRUE(ChangeNotifications(module_, {}, web, nullptr, false, map->FileName));
    EXPECT_EQ(ok.Missed(), 0);
    ASSERT_EQ(module_.Rules().Count(), 1);
    TNotification* rule = module_.Rules().Get(0);
    EXPECT_EQ(rule->DeviceID, 0);
    EXPECT_EQ(rule->Map, map->FileName);
    EXPECT_EQ(web->Notify.Rules, std::vector<TNotification*>({rule}));

    // Saved, owner-only, and read back as the same rule.
    EXPECT_EQ(QFileInfo(IniPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    TNotificationConfig config;
    TNotifications reread;
    ASSERT_TRUE(LoadNotificationConfig(config, reread, {}, IniPath()));
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Get(0)->DeviceID, 0);
    EXPECT_FALSE(reread.Get(0)->WhenWakesUp);
}

TEST_F(NotificationList, AnyDeviceOfATypeGetsATypeRuleListedAfterTheDeviceRules)
{
    TMap* map = LoadMap("A.map", {{0, "10.0.0.1", "Web"}});
    module_.Rules().Add(DeviceRule(map->FileName, 0, true));
    module_.LinkNotifications();
    TGroup* servers = DeviceTypes().Find(ServerType);

    for (int round = 0; round < 2; ++round) { // made, then found and preselected
        ModalScript script;
        if (round == 0)
            script.On<TAddEventForm>([](TAddEventForm& form) {
                EXPECT_EQ(form.windowTitle(), "When any 'Server' wakes up");
                form.accept();
            });
        script.On<TNotificationForm>([](TNotificationForm& form) {
            EXPECT_EQ(Items(form), QStringList({"'Web (10.0.0.1)' wakes up [x]", "Any 'Server' wakes up [x]"}));
            EXPECT_EQ(form.List()->currentRow(), 1);
            form.accept();
        });
        EXPECT_TRUE(ChangeNotifications(module_, {}, nullptr, servers, true, {}));
        EXPECT_EQ(script.Missed(), 0);
    }
    ASSERT_EQ(module_.Rules().Count(), 2);
    EXPECT_FALSE(module_.Rules().Get(1)->ForDevice);
    EXPECT_EQ(module_.Rules().Get(1)->GroupID, ServerType);
    EXPECT_EQ(servers->Rules, std::vector<TNotification*>({module_.Rules().Get(1)}));
}

TEST_F(NotificationList, DeletingARuleUnlinksItAndCancelKeepsTheOldRulesLinked)
{
    TMap* map = LoadMap("A.map", {{0, "10.0.0.1", "Web"}});
    TDevice* web = map->Devices.FindById(0);
    TNotification* down = module_.Rules().Add(DeviceRule(map->FileName, 0));
    TNotification* up = module_.Rules().Add(DeviceRule(map->FileName, 0, true));
    module_.LinkNotifications();
    web->Notify.PendingRule = down; // due in the next batch
    web->Status.Phase = 3;

    for (bool confirm : {false, true}) {
        ScriptedQuestions questions;
        questions.Answer(true);
        ModalScript script;
        script.On<TNotificationForm>([confirm](TNotificationForm& form) {
            form.List()->setCurrentRow(0);
            Button(form, "btDelete")->click();
            EXPECT_EQ(Items(form), QStringList({"'Web (10.0.0.1)' wakes up [x]"}));
            EXPECT_EQ(form.List()->currentRow(), 0);
            confirm ? form.accept() : form.reject();
        });
        EXPECT_EQ(ChangeNotifications(module_, {}, nullptr, nullptr, false, {}), confirm);
        EXPECT_EQ(questions.Questions, QStringList({"Delete notification \"When 'Web (10.0.0.1)' goes down\"?"}));
        if (!confirm) {
            // The very same rules, linked again.
            EXPECT_EQ(module_.Rules().Count(), 2);
            EXPECT_EQ(web->Notify.Rules, std::vector<TNotification*>({down, up}));
            web->Notify.PendingRule = down;
        }
    }
    ASSERT_EQ(module_.Rules().Count(), 1);
    TNotification* kept = module_.Rules().Get(0);
    EXPECT_TRUE(kept->WhenWakesUp);
    // Nothing points at the freed rules.
    EXPECT_EQ(web->Notify.Rules, std::vector<TNotification*>({kept}));
    EXPECT_EQ(web->Notify.PendingRule, nullptr);
    TMyIniFile ini(IniPath());
    ASSERT_TRUE(ini.Load());
    EXPECT_TRUE(ini.FindSection("N0"));
    EXPECT_FALSE(ini.FindSection("N1"));
}

TEST_F(NotificationList, UpAndDownKeepDeviceRulesAboveTypeRulesAndChecksBecomeNotify)
{
    TMap* map = LoadMap("A.map", {{0, "10.0.0.1", "Web"}, {1, "10.0.0.2", "Mail"}});
    module_.Rules().Add(DeviceRule(map->FileName, 0));
    module_.Rules().Add(DeviceRule(map->FileName, 1));
    module_.Rules().Add(TypeRule(ServerType))->Notify = false; // fired once, switched off
    module_.Rules().Add(DeviceRule(map->FileName, 7));         // its device is gone
    module_.Rules().SortNotifications();

    ScriptedQuestions questions;
    ModalScript script;
    script.On<TNotificationForm>([](TNotificationForm& form) {
        const QStringList before = Items(form);
        EXPECT_EQ(before.at(3), "Any 'Server' goes down [ ]");
        EXPECT_EQ(form.List()->item(2)->foreground().color(), QColor(Qt::red));
        EXPECT_TRUE(form.findChild<QLabel*>("lbNotFound")->isVisibleTo(&form));
        form.List()->setCurrentRow(3);
        Button(form, "btUp")->click(); // a type rule above a device rule
        EXPECT_EQ(Items(form), before);
        form.List()->setCurrentRow(1);
        Button(form, "btUp")->click();
        EXPECT_EQ(form.List()->currentRow(), 0);
        EXPECT_FALSE(Button(form, "btUp")->isEnabled());
        form.List()->item(3)->setCheckState(Qt::Checked);
        form.List()->item(0)->setCheckState(Qt::Unchecked);
        form.accept();
    });
    EXPECT_TRUE(ChangeNotifications(module_, {}, nullptr, nullptr, false, {}));
    EXPECT_EQ(questions.Messages, QStringList({"The priority of group can't be higher than a computer priority."}));
    ASSERT_EQ(module_.Rules().Count(), 4);
    const TNotifications& rules = module_.Rules();
    EXPECT_EQ(rules.Get(0)->DeviceID, 1);
    EXPECT_FALSE(rules.Get(0)->Notify);
    EXPECT_EQ(rules.Get(1)->DeviceID, 0);
    EXPECT_FALSE(rules.Get(3)->ForDevice);
    EXPECT_TRUE(rules.Get(3)->Notify);
    for (int i = 0; i < rules.Count(); ++i)
        EXPECT_EQ(rules.Get(i)->Index, i);
}

} // namespace
} // namespace corvix::test
