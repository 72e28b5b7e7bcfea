#pragma once

#include "watcher/sentreloptions.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace corvix {

class IOptionsHost;
class TLanguageCfg;
class TPagedFrame;
class TSoundPlayer;

// The pages of "Sentrel Options" in tree order ("CfgPage").
enum TSentrelCfgPage : int {
    spGeneral = 0, spNotification, spKickList, spApplications, spRemote, spReport, spLanguage, spService, spOther,
    SentrelCfgPageCount
};
// The help topic of a page.
QString SentrelCfgHelpTopic(int page);

// "Sentrel Options": the watcher's settings on pages in a tree, the page's
// title in a bar above it.  It edits a copy of the options (the kick entries
// included); Values() gives them back after OK.  The Other page edits the
// program's own start-up and tray settings, which OK stores, saves and
// applies (the logon start).  The Service page works through the host.
class TSentrelOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSentrelOptionsForm(const TSentrelOptions& options, QWidget* parent = nullptr,
                                 IOptionsHost* host = nullptr);
    ~TSentrelOptionsForm() override;

    // The options as the dialog shows them.
    TSentrelOptions Values() const;
    QTableWidget* KickTable() const { return kicks_; }
    void ShowPage(int page);
    int CurrentPage() const;

    // How the report template is opened for editing (default: the user's
    // text editor); tests put their own.
    std::function<void(const QString& fileName)> OpenTextFile;

    // OK: the program's shared settings stored, saved and the logon start applied.
    void accept() override;
    // A language chosen on the Language page is kept whichever way the dialog closes.
    void done(int result) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildNotificationPage();
    QWidget* BuildKickListPage();
    QWidget* BuildApplicationsPage();
    QWidget* BuildRemotePage();
    QWidget* BuildReportPage();
    QWidget* BuildServicePage();
    QWidget* BuildOtherPage();
    void TranslatePages();

    void AddKickRow(const TKick& kick);
    void SetKickRow(int row, const TKick& kick);
    void AddKick();
    void EditKick();
    void DeleteKick();
    void ClearKicks();
    void UpdateKickButtons();
    void AddApp();
    void EditApp();
    void DeleteApp();
    void ClearApps();
    void UpdateAppButtons();
    void UpdateRemoteEnabled();
    void InstallService(bool install);
    void ViewServices();
    void PlaySoundFile();
    void BrowseSoundFile();

    TSentrelOptions options_;
    IOptionsHost* host_ = nullptr;
    std::unique_ptr<TPagedFrame> frame_;
    QString language_; // the program's language when the dialog opened

    // General
    QDoubleSpinBox* refresh_ = nullptr;
    QSpinBox* connections_ = nullptr;
    QSpinBox* files_ = nullptr;
    QCheckBox* withFilesOnly_ = nullptr;
    // Notification
    QCheckBox* onConnection_ = nullptr;
    QCheckBox* onFirstShare_ = nullptr;
    QCheckBox* onAnyShare_ = nullptr;
    QCheckBox* onFirstFile_ = nullptr;
    QCheckBox* onAnyFile_ = nullptr;
    QCheckBox* onlyKickList_ = nullptr;
    QCheckBox* playSound_ = nullptr;
    QLineEdit* soundFile_ = nullptr;
    QWidget* soundRow_ = nullptr;
    QCheckBox* balloon_ = nullptr;
    QCheckBox* popup_ = nullptr;
    TSoundPlayer* player_ = nullptr;
    // Kicklist: the table's rows are the edited copies of the entries; the
    // check marks are their "Use".
    QRadioButton* white_ = nullptr;
    QRadioButton* black_ = nullptr;
    QRadioButton* kickNobody_ = nullptr;
    QRadioButton* kickList_ = nullptr;
    QRadioButton* kickEverybody_ = nullptr;
    QTableWidget* kicks_ = nullptr;
    std::vector<TKick> kickCopies_;
    QPushButton* kickDelete_ = nullptr;
    QPushButton* kickEdit_ = nullptr;
    QPushButton* kickClear_ = nullptr;
    // Applications
    QCheckBox* kickWhileApp_ = nullptr;
    QListWidget* apps_ = nullptr;
    QPushButton* appAdd_ = nullptr;
    QPushButton* appDelete_ = nullptr;
    QPushButton* appEdit_ = nullptr;
    QPushButton* appClear_ = nullptr;
    // Remote
    QCheckBox* remote_ = nullptr;
    QLineEdit* remoteComputer_ = nullptr;
    QPushButton* browse_ = nullptr;
    // Report
    QRadioButton* reportInWord_ = nullptr;
    QRadioButton* reportInBrowser_ = nullptr;
    // Language
    TLanguageCfg* languages_ = nullptr;
    // Service
    std::vector<QPushButton*> serviceButtons_;
    // Other
    QCheckBox* cbLaunchOnStartup_ = nullptr;
    QCheckBox* cbAllowOnlyOneCopy_ = nullptr;
    QCheckBox* cbLaunchAsMinimized_ = nullptr;
    QCheckBox* cbShowTrayIcon_ = nullptr;
    QCheckBox* cbMinimizeInTray_ = nullptr;
    QCheckBox* cbMinimizeByESC_ = nullptr;
    QCheckBox* cbMinimizeOnClose_ = nullptr;
    QCheckBox* cbCheckNewVersion_ = nullptr;
    QKeySequenceEdit* edHotKey_ = nullptr;
};

void RegisterSentrelOptionsLngWindow();

} // namespace corvix
