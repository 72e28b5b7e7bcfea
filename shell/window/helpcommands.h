#pragma once

class QMainWindow;

namespace corvix {

// The main window's "&Help" menu (category "Help"): Help (F1, the topic of
// the main window), FAQ, What's New, the web site, the forum (only with the
// Russian language), mail to the makers, Our Products and About (Ctrl+F1).
void AddHelpMenu(QMainWindow& window);

} // namespace corvix
