#pragma once

#include "watcher/sentreloptions.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace corvix {

// "Sentrel Options": the watcher's settings on pages (general, notification,
// kick list, applications).  It edits a copy; Values() gives it back after OK.
class TSentrelOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSentrelOptionsForm(const TSentrelOptions& options, QWidget* parent = nullptr);

    // The options as the dialog shows them.
    TSentrelOptions Values() const;
    QTableWidget* KickTable() const { return kicks_; }

private:
    void AddKickRow(const TKick& kick);

    TSentrelOptions options_;
    QTabWidget* pages_ = nullptr;
    QDoubleSpinBox* refresh_ = nullptr;
    QSpinBox* connections_ = nullptr;
    QSpinBox* files_ = nullptr;
    QCheckBox* withFilesOnly_ = nullptr;
    QCheckBox* onConnection_ = nullptr;
    QCheckBox* onFirstShare_ = nullptr;
    QCheckBox* onAnyShare_ = nullptr;
    QCheckBox* onFirstFile_ = nullptr;
    QCheckBox* onAnyFile_ = nullptr;
    QCheckBox* onlyKickList_ = nullptr;
    QCheckBox* playSound_ = nullptr;
    QLineEdit* soundFile_ = nullptr;
    QCheckBox* balloon_ = nullptr;
    QCheckBox* popup_ = nullptr;
    QRadioButton* white_ = nullptr;
    QRadioButton* black_ = nullptr;
    QRadioButton* kickNobody_ = nullptr;
    QRadioButton* kickList_ = nullptr;
    QRadioButton* kickEverybody_ = nullptr;
    QTableWidget* kicks_ = nullptr;
    QCheckBox* kickWhileApp_ = nullptr;
    QListWidget* apps_ = nullptr;
};

void RegisterSentrelOptionsLngWindow();

} // namespace corvix
