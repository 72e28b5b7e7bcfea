#pragma once

#include "watcher/sentreloptions.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace corvix {

// "Item Properties": one kick-list entry (window name "KickCfgForm").  The
// radio buttons follow "&Use"; a mask edit is enabled, and has the window
// colour, only while "&Use" and its "Specified" are ticked; choosing
// "Specified" moves the focus to its edit.
class TKickCfgForm : public QDialog {
    Q_OBJECT
public:
    explicit TKickCfgForm(const TKick& kick, QWidget* parent = nullptr);
    // The entry as OK leaves it.
    TKick Result() const;

private:
    void UpdateEnabled();

    TKick kick_;
    QCheckBox* cbUse_ = nullptr;
    QRadioButton* rbAllComputers_ = nullptr;
    QRadioButton* rbComputer_ = nullptr;
    QLineEdit* edComputer_ = nullptr;
    QRadioButton* rbAllUsers_ = nullptr;
    QRadioButton* rbUser_ = nullptr;
    QLineEdit* edUser_ = nullptr;
};

// TKick.Configure: edits the entry in the dialog; true (and the entry
// changed) on OK.
bool ConfigureKick(TKick& kick, QWidget* parent);

void RegisterKickCfgLngWindow();

} // namespace corvix
