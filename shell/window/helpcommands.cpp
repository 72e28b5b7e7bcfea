#include "shell/window/helpcommands.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/ui/helptopic.h"
#include "core/userinterface.h"
#include "shell/window/aboutform.h"

#include <QAction>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace corvix {
namespace {

// "mailto:<support>?subject="Corvalis 2.2.1"" with the subject encoded.
QString MailLink()
{
    QUrl url(QStringLiteral("mailto:") + SupportMailAddress());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), u'"' + ProductWithVersion() + u'"');
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// A web page or mail link in the user's browser or mail program.
void OpenWebAddress(const QString& address)
{
    if (!QDesktopServices::openUrl(QUrl(address)))
        ShowMessage(MessageKind::Error, QStringLiteral("No program could open \"%1\".").arg(address));
}

bool RussianLanguage()
{
    return Config().Language.compare(QLatin1StringView("russian"), Qt::CaseInsensitive) == 0;
}

} // namespace

void AddHelpMenu(QMainWindow& window)
{
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Help"));
    menu->setObjectName(QStringLiteral("menuHelp"));
    AddHelpItems(window, *menu, QStringLiteral("Corvix"), QStringLiteral("FAQ"));
}

void AddHelpItems(QWidget& window, QMenu& helpMenu, const QString& helpTopic, const QString& faqTopic)
{
    QMenu* menu = &helpMenu;
    const auto add = [&](const char* name, const QString& caption, const QString& hint, const QKeySequence& key,
                         std::function<void()> run) {
        auto* action = new QAction(caption, &window);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
        if (!key.isEmpty())
            action->setShortcut(key);
        QObject::connect(action, &QAction::triggered, &window, std::move(run));
        window.addAction(action);
        menu->addAction(action);
        return action;
    };
    add("actHelp", QStringLiteral("Help"), QStringLiteral("Opens Help Topics dialog box"), QKeySequence(Qt::Key_F1),
        [helpTopic] { ShowHelpTopic(helpTopic); });
    add("actFAQ", QStringLiteral("FAQ..."), QStringLiteral("Opens Frequently Asked Questions dialog box"), {},
        [faqTopic] { ShowHelpTopic(faqTopic); });
    add("actWhatsNew", QStringLiteral("What's New"), QStringLiteral("Displays what's new in last versions"), {}, [] {
        Checkpoint("AU.SWNShowWhatsNew");
        ShowHelpTopic(QStringLiteral("History"));
    });
    menu->addSeparator();
    add("actVisitWebSite", QStringLiteral("Visit Our Web Site"),
        QStringLiteral("Opens your Web browser and points it to our web site"), {}, [] {
            Checkpoint("AU.VWSVisitWebSite");
            OpenWebAddress(ProductWebSite());
        });
    QAction* forum = add("actForum", QStringLiteral("Участвовать в форуме"),
                         QStringLiteral("Открыть Ваш Web браузер на странице форума нашего сайта"), {}, [] {
                             Checkpoint("AU.PIFParticipateInForum");
                             OpenWebAddress(ProductForum());
                         });
    add("actSendEMail", QStringLiteral("Send E-Mail"), QStringLiteral("Send e-mail to us"), {}, [] {
        Checkpoint("AU.SEMSendEMail");
        OpenWebAddress(MailLink());
    });
    add("actOurProducts", QStringLiteral("Our Products..."),
        QStringLiteral("Displays information about all our products"), {}, [] {
            Checkpoint("AU.DOPDisplayOurProducts");
            OpenWebAddress(ProductWebSite() + QStringLiteral("products/"));
        });
    menu->addSeparator();
    add("actAbout", QStringLiteral("About..."), QStringLiteral("Displays copyright and version information for the product"),
        QKeySequence(QStringLiteral("Ctrl+F1")), [&window] { ShowAbout(&window); });
    // The forum speaks Russian: the command exists only with that language.
    forum->setVisible(RussianLanguage());
    QObject::connect(menu, &QMenu::aboutToShow, forum, [forum] { forum->setVisible(RussianLanguage()); });
}

} // namespace corvix
