#pragma once

#include "notify/notificationini.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace corvix {

class TNotificationModule;

// "Notification Options": the log's age limit, the message window's
// time-out and the web page (General), and the texts of a notification
// (Message).  Window name "NotifyOptionsForm".
class TNotifyOptionsForm : public QDialog {
    Q_OBJECT
public:
    enum Page { General = 0, Message = 1 };

    explicit TNotifyOptionsForm(QWidget* parent = nullptr);

    void Load(const TNotificationConfig& config);
    void Store(TNotificationConfig& config) const;
    void ShowPage(int page);
    int CurrentPage() const;

    // A placeholder button: its caption goes in at the caret of the text
    // field entered last, which gets the focus back.
    void InsertPlaceholder(const QString& placeholder);

    // Edits an FTP address ("ftp://..." in and out; true on OK) for the
    // HTML file's "FTP..." button, which stays disabled without one.
    using TFtpEditor = std::function<bool(QWidget* parent, QString& address)>;
    void SetFtpEditor(TFtpEditor editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateEnabled();
    void BrowseHtmlFile();

    QTabWidget* pages_ = nullptr;
    QSpinBox* edDeleteOlderThan_ = nullptr;
    QCheckBox* cbHideMessage_ = nullptr;
    QSpinBox* edMessageTimeOut_ = nullptr;
    QCheckBox* cbShowOnWebPage_ = nullptr;
    QLineEdit* edHTMLFile_ = nullptr;
    QPushButton* btHTMLFile_ = nullptr;
    QPushButton* btHTMLFileFtp_ = nullptr;
    TFtpEditor editFtp_;
    QLineEdit* edHeader_ = nullptr;
    QPlainTextEdit* edBody_ = nullptr;
    QLineEdit* edWhenWakesUp_ = nullptr;
    QLineEdit* edWhenGoesDown_ = nullptr;
    QPushButton* btEvents_ = nullptr;
    QWidget* lastText_ = nullptr; // the text field entered last
};

// Shows the dialog on a page; OK stores the values and saves
// "Notification.ini".  Returns whether OK was chosen.
bool ChangeNotificationOptions(TNotificationModule& module, int page, QWidget* parent = nullptr,
                               TNotifyOptionsForm::TFtpEditor editFtp = {});

} // namespace corvix
