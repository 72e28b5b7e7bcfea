#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace corvix {

// The lock wizard "Lock": page 1 chooses the strength and whether the lock
// ends with the program, page 2 takes the password twice.  Finish closes it
// only when both entries agree.
class TLockForm : public QDialog {
    Q_OBJECT
public:
    explicit TLockForm(QWidget* parent);

    int Mode() const; // TLockSettings::WholeApp, ForbidChanges or ForbidMoving
    bool AutoUnlock() const;
    QString Password() const;

    QPushButton* NextButton() const { return btNext_; }
    QPushButton* BackButton() const { return btBack_; }
    QLineEdit* PasswordEdit() const { return edPassword_; }
    QLineEdit* RetypeEdit() const { return edRetype_; }

private:
    void Next();
    void Back();

    QStackedWidget* pages_;
    QRadioButton* rbWhole_;
    QRadioButton* rbChanges_;
    QRadioButton* rbMoving_;
    QCheckBox* cbAutoUnlock_;
    QLineEdit* edPassword_;
    QLineEdit* edRetype_;
    QPushButton* btBack_;
    QPushButton* btNext_;
};

// The wizard over parent; when finished: the lock settings from it, saved.
// True if the program was locked.
bool Lock(QWidget* parent);

void RegisterLockLngWindow();

} // namespace corvix
