#pragma once

class QMainWindow;
class QMenu;
class QString;
class QWidget;

namespace corvix {

// The main window's "&Help" menu (category "Help"): Help (F1, the topic of
// the main window), FAQ, What's New, the web site, the forum (only with the
// Russian language), mail to the makers, Our Products and About (Ctrl+F1).
void AddHelpMenu(QMainWindow& window);
// The same items in another window's Help menu, with that window's help
// and FAQ topics; the commands act within that window.
void AddHelpItems(QWidget& window, QMenu& menu, const QString& helpTopic, const QString& faqTopic);

} // namespace corvix
