#pragma once

#include <QDialog>

class QCheckBox;
class QMenu;
class QPushButton;

namespace corvix {

struct TKitChoices;

// "Create Setup": what goes into the distribution kit; "&Next" asks for
// the kit's file name (a replaced file and a kit inside the program folder
// are confirmed first) and, once accepted, the choices and the name are
// kept in the settings and the kit is built.
class TCreateSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TCreateSetupForm(QWidget* parent);

    TKitChoices Choices() const;
    // The kit file chosen on "&Next"; empty until then.
    const QString& KitFile() const { return kitFile_; }

private:
    void Next();

    QCheckBox* cbGeneral_ = nullptr;
    QCheckBox* cbToolBar_ = nullptr;
    QCheckBox* cbNotification_ = nullptr;
    QCheckBox* cbSentrel_ = nullptr;
    QCheckBox* cbScan_ = nullptr;
    QString kitFile_;
};

// The kit name offered first: the last kit's (absolute), else the shown
// map's name up to its first "." with ".run", in the program folder.
QString ProposedKitName();

// The "Create &Setup..." command of the window, added to the menu.
QAction* AddCreateSetupCommand(QWidget& window, QMenu& menu);

void RegisterCreateSetupLngWindow();

} // namespace corvix
