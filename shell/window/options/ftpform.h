#pragma once

#include "core/ftpaddress.h"
#include "core/ui/secretaddressbox.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace corvix {

// The FTP address dialog: host, port (1-65535, "Restore default port" sets
// 21), user name, password and the remote folder ("&Directory") or file
// ("&File").  Address() builds the stored form (the password included).
class TFTPForm : public QDialog {
    Q_OBJECT
public:
    TFTPForm(QWidget* parent, bool file);
    void SetAddress(const TFtpAddress& address);
    TFtpAddress Address() const;
    QLineEdit* HostEdit() const { return edHost_; }
    QSpinBox* PortEdit() const { return sePort_; }
    QLineEdit* UserEdit() const { return edUser_; }
    QLineEdit* PasswordEdit() const { return edPassword_; }
    QLineEdit* FolderEdit() const { return edFolder_; }
    QPushButton* OkButton() const { return btOK_; }

private:
    void UpdateOk();

    QLineEdit* edHost_;
    QSpinBox* sePort_;
    QLineEdit* edUser_;
    QLineEdit* edPassword_;
    QLineEdit* edFolder_;
    QPushButton* btOK_;
};

// Edits an FTP address in the dialog; `address` in and out (a text that is
// no FTP address starts empty).  True on OK.
bool EditFtpAddress(QWidget* parent, QString& address, bool file);

// "Connect to FTP server": user name and password for an address stored
// without a password.  The password box gets the focus unless the user is
// "anonymous".  True on OK (the address then carries both).
class TFtpLoginForm : public QDialog {
    Q_OBJECT
public:
    TFtpLoginForm(QWidget* parent, const TFtpAddress& address);
    QLineEdit* UserEdit() const { return edUser_; }
    QLineEdit* PasswordEdit() const { return edPassword_; }

private:
    QLineEdit* edUser_;
    QLineEdit* edPassword_;
};
bool AskFtpLogin(QWidget* parent, TFtpAddress& address);

// Adds an "FTP..." button after the box's row that edits the box's address
// in the FTP address dialog.
void AddFtpButton(QWidget* row, QLineEdit* edit, bool file);

void RegisterFtpLngWindows();

} // namespace corvix
