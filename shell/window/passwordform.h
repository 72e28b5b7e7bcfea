#pragma once

#include <QByteArray>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace corvix {

// The password prompt "Unlock": OK closes it only when the typed password
// matches the stored digest; a wrong one says so and keeps it open.
class TPasswordForm : public QDialog {
    Q_OBJECT
public:
    TPasswordForm(QWidget* parent, QByteArray digest);
    QLineEdit* PasswordEdit() const { return edPassword_; }
    QPushButton* OkButton() const { return btOK_; }
    void accept() override;

private:
    QByteArray digest_;
    QLineEdit* edPassword_;
    QPushButton* btOK_;
};

// Shows the prompt; true when the right password was entered and confirmed.
bool AskPassword(QWidget* parent, const QByteArray& digest);

// The lock check of every changing command and of OK in the property and
// options dialogs: true unless changes are locked; then the password
// prompt, and the right password ends the lock (saved at once).
bool CheckCanClose(QWidget* parent);

void RegisterPasswordLngWindow();

} // namespace corvix
