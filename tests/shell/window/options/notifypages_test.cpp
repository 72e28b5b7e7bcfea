#include "shell/window/options/cfgform.h"

#include "core/config.h"
#include "core/configpages.h"
#include "core/filenames.h"
#include "core/inifile.h"
#include "map/configio.h"
#include "map/devicetypes.h"
#include "notify/extcmdhook.h"
#include "notify/externalcommand.h"
#include "notify/smtpconfig.h"
#include "notify/ui/extcmdform.h"
#include "shell/window/options/commandspage.h"
#include "shell/window/options/emailpage.h"
#include "shell/window/options/optionshost.h"

#include "tests/notify/smtpfixture.h"
#include "tests/notify/ui/modal.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

// A program as the options dialog sees it: the notification settings it
// keeps and how often it was asked to write them.
class NotifyHost : public IOptionsHost {
public:
    TOptionsOutcome InstallService() override { return {}; }
    TOptionsOutcome UninstallService() override { return {}; }
    TOptionsOutcome ServiceStatus() override { return {}; }
    QStringList StdRecipients() override { return recipients; }
    void SetStdRecipients(const QStringList& r) override { recipients = r; }
    void SaveNotificationSettings() override { ++saves; }

    QStringList recipients;
    int saves = 0;
};

class NotifyPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetConfig();
        ConfigHooks() = {};
        DeviceTypes().Clear();
        LineTypes().Clear();
        QFile::remove(AbsoluteFileName(ConfigFileName()));
        InstallMapConfigHooks();
        InstallExtCmdConfigHook();
        Init();
        EMailCfg() = TEMailCfg();
    }

    template <class T>
    static T* Find(const QWidget& form, const char* name)
    {
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    NotifyHost host_;
};

TEST_F(NotifyPages, EMailPageKeepsAnUntypedPasswordAndTiesSmtpsToItsPort)
{
    EMailCfg().SMPTAddress = "mail.example.org:2525";
    EMailCfg().Authorization = true;
    EMailCfg().UserName = "monitor";
    EMailCfg().SetPasswordFromField("s3cret", true);
    host_.recipients = {"ops@example.org"};

    TCfgForm form(nullptr, &host_);
    form.LoadFromSettings();
    auto* password = Find<QLineEdit>(form, "edPassword");
    EXPECT_TRUE(password->text().isEmpty()); // never shown
    EXPECT_EQ(Find<QLineEdit>(form, "edSMTPServer")->text(), "mail.example.org");
    auto* port = Find<QSpinBox>(form, "edPort");
    auto* security = Find<QComboBox>(form, "edSecurity");
    EXPECT_EQ(port->value(), 2525);
    EXPECT_EQ(security->currentIndex(), 0);

    // Choosing SMTPS moves to its port, and back.
    security->setCurrentIndex(1);
    Q_EMIT security->activated(1);
    EXPECT_EQ(port->value(), 465);
    security->setCurrentIndex(0);
    Q_EMIT security->activated(0);
    EXPECT_EQ(port->value(), 25);
    port->setValue(465);
    EXPECT_EQ(security->currentIndex(), 1);

    Find<QLineEdit>(form, "edUserName")->setText("monitor2");
    Find<QCheckBox>(form, "cbAllowPlainAuth")->setChecked(true);
    Find<QLineEdit>(form, "edCAFile")->setText("/etc/corvix/ca.pem");
    form.accept();
    EXPECT_EQ(EMailCfg().SMPTAddress, "mail.example.org:465");
    EXPECT_EQ(EMailCfg().UserName, "monitor2");
    EXPECT_EQ(EMailCfg().PlainPassword(), "s3cret");
    EXPECT_TRUE(EMailCfg().AllowPlainAuth);
    EXPECT_EQ(EMailCfg().CAFile, "/etc/corvix/ca.pem");
    EXPECT_EQ(host_.recipients, QStringList({"ops@example.org"}));
    EXPECT_EQ(host_.saves, 1);

    // Typing a password replaces it; port 25 is not written.
    TCfgForm again(nullptr, &host_);
    again.LoadFromSettings();
    Find<QSpinBox>(again, "edPort")->setValue(25);
    Find<QLineEdit>(again, "edPassword")->setText("new");
    Q_EMIT Find<QLineEdit>(again, "edPassword")->textEdited("new");
    again.accept();
    EXPECT_EQ(EMailCfg().SMPTAddress, "mail.example.org");
    EXPECT_EQ(EMailCfg().PlainPassword(), "new");

    // A port typed after the host name is taken as the port.
    const struct {
        QString server;
        int port;
        QString stored;
    } typed[] = {
        {"mail.example.org:587", 25, "mail.example.org:587"},
        {" mail.example.org : 25 ", 465, "mail.example.org"},
        {"mail.example.org:x", 2525, "mail.example.org:2525"},
    };
    for (const auto& t : typed) {
        TCfgForm form3(nullptr, &host_);
        form3.LoadFromSettings();
        Find<QSpinBox>(form3, "edPort")->setValue(t.port);
        Find<QLineEdit>(form3, "edSMTPServer")->setText(t.server);
        EXPECT_EQ(form3.EMailPage().Settings().SMPTAddress, t.stored) << t.server.toStdString();
    }

    // Cancel changes nothing.
    TCfgForm cancelled(nullptr, &host_);
    cancelled.LoadFromSettings();
    Find<QLineEdit>(cancelled, "edSMTPServer")->setText("other");
    cancelled.reject();
    EXPECT_EQ(EMailCfg().SMPTAddress, "mail.example.org");
    EXPECT_EQ(host_.saves, 2);
}

TEST_F(NotifyPages, SendTestEMailDeliversThroughTheServerAndShowsTheOutcome)
{
    test::AioSmtpServer server;
    ASSERT_TRUE(server.Start("plain", false));
    TCfgForm form(nullptr, &host_);
    form.LoadFromSettings();
    TEMailPage& page = form.EMailPage();
    Find<QLineEdit>(form, "edSMTPServer")->setText("127.0.0.1");
    Find<QSpinBox>(form, "edPort")->setValue(server.Port());
    Find<QLineEdit>(form, "edReplyTo")->setText("monitor@example.org");
    Find<QPushButton>(form, "btTestMail")->click();
    EXPECT_FALSE(Find<QPushButton>(form, "btTestMail")->isEnabled()); // the GUI goes on meanwhile
    ASSERT_TRUE(test::WaitUntil([&] { return !page.TestResult().isEmpty(); }, 20000));
    EXPECT_EQ(page.TestResult(), "Test e-mail sent to monitor@example.org.");
    const QList<QJsonObject> mails = server.Mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["rcpt_tos"].toArray().at(0).toString(), "monitor@example.org");
    EXPECT_TRUE(mails[0]["data"].toString().contains("\r\nSubject: Corvalis test e-mail\r\n"));
    // The settings were tried, not stored.
    EXPECT_EQ(EMailCfg().SMPTAddress, TEMailCfg().SMPTAddress);

    // A server that is not there: the failure is shown on the page.
    Find<QSpinBox>(form, "edPort")->setValue(server.Port() == 1 ? 2 : 1);
    Find<QPushButton>(form, "btTestMail")->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !page.TestResult().isEmpty(); }, 40000));
    EXPECT_TRUE(page.TestResult().startsWith("Unable to connect to SMTP server")) << page.TestResult().toStdString();
}

TEST_F(NotifyPages, CommandsPageEditsCopiesAndOkWritesThemToCorvixIni)
{
    ASSERT_GT(ExternalCommands().Count(), 1); // the standard commands
    const QString first = ExternalCommands().Get(0)->Comment;
    TCfgForm form(nullptr, &host_);
    form.LoadFromSettings();
    TCommandsPage& page = form.CommandsPage();
    ASSERT_EQ(page.Count(), ExternalCommands().Count());

    test::ScriptedQuestions questions;
    test::ModalScript script;
    // Add copy of the first command: named "<name> 2"; an empty comment is refused.
    script.On<TExtCmdForm>([&](TExtCmdForm& dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "edComment")->text(), first + " 2");
        Find<QLineEdit>(dialog, "edComment")->setText("  ");
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        Find<QLineEdit>(dialog, "edComment")->setText(" Ping router ");
        auto* types = Find<QListWidget>(dialog, "lbGroups");
        for (int i = 1; i < types->count(); ++i)
            types->item(i)->setCheckState(Qt::Unchecked);
        dialog.accept();
    });
    page.List()->setCurrentRow(0);
    Find<QPushButton>(form, "btAddCopyCmd")->click();
    EXPECT_EQ(questions.Messages, QStringList({"Enter comment"}));
    ASSERT_EQ(script.Missed(), 0);
    const int added = page.Count() - 1;
    EXPECT_EQ(page.Command(added).Comment, "Ping router");
    EXPECT_EQ(page.Command(added).Groups, QList<int>({DeviceTypes().Get(0)->Id}));

    // Up, then delete the first command.
    Find<QPushButton>(form, "btUpCmd")->click();
    EXPECT_EQ(page.List()->currentRow(), added - 1);
    questions.Answer(true);
    page.List()->setCurrentRow(0);
    Find<QPushButton>(form, "btDeleteCmd")->click();
    EXPECT_EQ(questions.Questions.value(0), "Delete \"" + first + "\" from the list ?");
    const int count = page.Count();

    form.accept();
    ASSERT_EQ(ExternalCommands().Count(), count);
    EXPECT_EQ(ExternalCommands().Get(count - 2)->Comment, "Ping router");
    TMyIniFile ini(AbsoluteFileName(ConfigFileName()));
    ASSERT_TRUE(ini.Load());
    ASSERT_TRUE(ini.OpenSection(QString("ExtCmd%1").arg(count - 2)));
    EXPECT_EQ(ini.ReadString("Comment", {}), "Ping router");
    EXPECT_FALSE(ini.FindSection(QString("ExtCmd%1").arg(count)));
}

} // namespace
