#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace corvix {

// The help is a folder of HTML pages ("Help/" in the program folder), one
// page per topic, shown in the user's web browser.  A topic is a page name
// without ".htm", optionally followed by "#" and an anchor on that page
// ("MenuFile#Lock": the page MenuFile.htm at the anchor Lock).

// Every topic the program opens (the Help menu, the Help buttons and F1 of
// its windows).  The help folder has a page and, where named, an anchor for
// each.
const QStringList& HelpTopics();

// The page file of a topic ("Help/<page>.htm" below the program folder, else
// beside the executable; without the anchor) and the address that shows it
// (with the anchor).
QString HelpPageFile(const QString& topic);
QUrl HelpPageUrl(const QString& topic);

// Opens the topic's page in the browser; a missing page gives the error box
// "Help file not found ("<page>")".
void ShowHelpTopic(const QString& topic);

// F1 in the window (and its child widgets) opens its topic; `topic` is
// asked at the key press, so a dialog with pages can answer by page.
void SetHelpTopic(QWidget& window, std::function<QString()> topic);
void SetHelpTopic(QWidget& window, const QString& topic);

} // namespace corvix
