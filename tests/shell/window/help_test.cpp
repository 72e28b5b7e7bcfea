// The help pages and every way the program opens them: F1 in the main window
// and in dialogs, the Help buttons, the Help menu and the About box.  A URL
// handler stands in for the browser.

#include "tests/notify/ui/modal.h"
#include "tests/shell/window/editwindowfixture.h"
#include "tests/support/urlrecorder.h"

#include "core/configpages.h"
#include "core/ui/helptopic.h"
#include "shell/window/editcommands.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace corvix;

namespace {

bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + u'/' + name, to + u'/' + name))
            return false;
    for (const QString& sub : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!CopyFolder(from + u'/' + sub, to + u'/' + sub))
            return false;
    return true;
}

class Help : public test::EditWindow {
protected:
    void SetUp() override
    {
        EditWindow::SetUp();
        QDir(test::Home() + QStringLiteral("Help")).removeRecursively();
        ASSERT_TRUE(CopyFolder(test::BuiltProgramDir() + QStringLiteral("/Help"), test::Home() + QStringLiteral("Help")));
    }
    void Key(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, static_cast<Qt::Key>(key), mods);
    }
    QString LastPage() const { return urls_.Urls.isEmpty() ? QString() : urls_.Urls.last().fileName(); }

    test::UrlRecorder urls_{{"file", "https", "mailto"}};
};

} // namespace

// Every topic the program can ask for has its page, every anchor named in a
// topic is on its page, and the pictures the pages show are there.
TEST(HelpPages, EveryTopicHasItsPageAndEveryPictureExists)
{
    const QString folder = test::BuiltProgramDir() + QStringLiteral("/Help/");
    QStringList topics = HelpTopics();
    for (const TCfgPageInfo& page : CfgPages()) {
        EXPECT_TRUE(topics.contains(QString::fromLatin1(page.HelpTopic))) << page.HelpTopic;
    }
    for (const QString& topic : std::as_const(topics)) {
        const QString file = folder + topic.section(u'#', 0, 0) + QStringLiteral(".htm");
        const QString html = QString::fromUtf8(test::ReadFile(file));
        ASSERT_FALSE(html.isEmpty()) << "no page for " << topic.toStdString();
        if (topic.contains(u'#')) {
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(topic.section(u'#', 1)))) << topic.toStdString();
        }
    }
    static const QRegularExpression reference(QStringLiteral("(?:src|href)=\"([^\":#]+)"));
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.htm")})) {
        const QString html = QString::fromUtf8(test::ReadFile(folder + name));
        for (auto it = reference.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(folder + target)) << name.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST_F(Help, F1AndTheHelpMenuOpenTheirPages)
{
    Key(form_.get(), Qt::Key_F1);
    ASSERT_EQ(urls_.Urls.size(), 1);
    EXPECT_EQ(urls_.Urls.last(), HelpPageUrl(QStringLiteral("Corvix")));
    EXPECT_TRUE(QFile::exists(urls_.Urls.last().toLocalFile()));

    Command("actSendEMail")->trigger();
    ASSERT_EQ(urls_.Urls.last().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QUrlQuery(urls_.Urls.last()).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("\"Corvalis %1\"").arg(QStringLiteral(CORVIX_VERSION)));
    EXPECT_FALSE(Command("actForum")->isVisible()); // only with the Russian language

    // The About box comes up on Ctrl+F1.
    test::ModalScript modal;
    QString about;
    modal.On<QDialog>([&](QDialog& dialog) {
        about = dialog.objectName();
        dialog.accept();
    });
    Key(form_.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(about, QStringLiteral("AboutForm"));

    // A page that is missing: one error box naming it, nothing opened.
    QFile::remove(test::Home() + QStringLiteral("Help/FAQ.htm"));
    const qsizetype opened = urls_.Urls.size();
    Command("actFAQ")->trigger();
    EXPECT_EQ(urls_.Urls.size(), opened);
    ASSERT_EQ(questions_.Messages.size(), 1);
    EXPECT_TRUE(questions_.Messages.first().contains(QStringLiteral("Help file not found"))) ;
    EXPECT_TRUE(questions_.Messages.first().contains(QStringLiteral("FAQ.htm")));
}

// A program folder left with an empty Help folder by an older version: the
// installation's page (beside the executable) opens instead.
TEST_F(Help, PagesMissingFromTheProgramFolderComeFromTheInstallation)
{
    QDir(test::Home() + QStringLiteral("Help")).removeRecursively();
    QDir().mkpath(test::Home() + QStringLiteral("Help"));
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/Help/Corvix.htm");
    ASSERT_TRUE(test::WriteFile(installed, "<html></html>"));
    Key(form_.get(), Qt::Key_F1);
    QFile::remove(installed);
    QDir().rmdir(QCoreApplication::applicationDirPath() + QStringLiteral("/Help"));
    ASSERT_EQ(urls_.Urls.size(), 1);
    EXPECT_EQ(urls_.Urls.last().toLocalFile(), installed);
}

// F1 in a dialog opens the dialog's own topic (the options dialog's by
// page), and the Help buttons of the object dialogs theirs.
TEST_F(Help, DialogsOpenTheirTopics)
{
    test::ModalScript modal;
    modal.On<QDialog>([&](QDialog& options) {
        Key(&options, Qt::Key_F1);
        options.reject();
    });
    form_->ShowOptions(cpLanguages);
    EXPECT_EQ(modal.Missed(), 0);
    EXPECT_EQ(LastPage(), QStringLiteral("Lng.htm"));

    for (const char* name : {"Configure", "LineProps"}) {
        test::ModalScript script;
        script.On<QDialog>([&](QDialog& dialog) {
            if (auto* help = dialog.findChild<QPushButton*>(QStringLiteral("btHelp")))
                help->click();
            dialog.reject();
        });
        if (QString::fromUtf8(name) == u"Configure") {
            form_->EditCommands()->ConfigureObject(*Device(2));
        } else {
            ASSERT_GT(CurrentMap()->Lines.Count(), 0);
            form_->EditCommands()->ConfigureObject(*CurrentMap()->Lines.Get(0));
        }
        EXPECT_EQ(LastPage(), QString::fromUtf8(name) + QStringLiteral(".htm"));
    }
}
