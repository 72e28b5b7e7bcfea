#pragma once

#include <QDialog>

namespace corvix {

// The About box: product, version, copyright, the web site and mail
// address, and what the program runs on (Qt, the system, the program
// folder) for support requests.
class TAboutForm : public QDialog {
public:
    explicit TAboutForm(QWidget* parent);
};

// The About box over the window, modal.
void ShowAbout(QWidget* parent);

// The maker's addresses the Help menu and the About box lead to.
QString ProductWebSite();
QString ProductForum();
QString SupportMailAddress();
// "Corvalis 2.2.1": the product with its version.
QString ProductWithVersion();

void RegisterAboutLngWindow();

} // namespace corvix
