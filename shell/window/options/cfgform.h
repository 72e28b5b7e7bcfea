#pragma once

#include "core/config.h"
#include "map/appearance.h"
#include "map/devicetypes.h"
#include "map/linetype.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;

namespace corvix {

class IOptionsHost;
class TColorButton;
class TCommandsPage;
class TEMailPage;
class TLanguageCfg;

// The options dialog: a tree of thirteen pages (TCfgPage order) on the left,
// the page on the right.  It edits copies of the settings, the device types
// and the line types; only OK writes them back, saves Corvix.ini and applies
// the logon start.  Window name "CfgForm".  It reaches the program only
// through the host it is given (the Service page).
class TCfgForm : public QDialog {
    Q_OBJECT
public:
    explicit TCfgForm(QWidget* parent = nullptr, IOptionsHost* host = nullptr);
    ~TCfgForm() override;

    // Fills every page from the program's current settings and selects the
    // page of "LastCfgPage".
    void LoadFromSettings();
    // Copies every page back into the program's settings, device types and
    // line types (no saving).
    void StoreToSettings();

    void ShowPage(int page);
    int CurrentPage() const;
    // The tree texts from the translated messages (on show and after a
    // language switch).
    void TranslatePages();

    // The program the Service page works on (not owned; null disables it).
    void SetHost(IOptionsHost* host);

    // The edited copies (for the list pages and tests).
    TGroups& EditedDeviceTypes() { return deviceTypes_; }
    TLineTypes& EditedLineTypes() { return lineTypes_; }
    TCommandsPage& CommandsPage() const { return *commands_; }
    TEMailPage& EMailPage() const { return *email_; }

    // OK: a metrics address the host cannot use keeps the dialog open with
    // a message; else StoreToSettings, SaveConfig, SetLaunchOnStartup, the host saves
    // the notification settings (mail server, standard recipients), close.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildAppearancePage();
    QWidget* BuildMapsPage();
    QWidget* BuildDevicesPage();
    QWidget* BuildLinesPage();
    QWidget* BuildCommandsPage();
    QWidget* BuildPingPage();
    QWidget* BuildTraceRoutePage();
    QWidget* BuildExportPage();
    QWidget* BuildEMailPage();
    QWidget* BuildMousePage();
    QWidget* BuildServicePage();
    QWidget* BuildOtherPage();

    void LoadAppearance();
    void StoreAppearance();
    void AppearanceChanged();
    void ChooseFont();
    void LoadMaps();
    void UpdateMapsEnabled();
    void BrowseFolder(QLineEdit* edit);
    void UpdateExportEnabled();
    void UpdateTraceEnabled();
    void PingTimeOutChanged(int value);

    void RefreshDeviceList(int select);
    void UpdateDeviceButtons();
    void AddDeviceType(bool copy);
    void DeleteDeviceType();
    void EditDeviceType();
    void RefreshLineList(int select);
    void UpdateLineButtons();
    void AddLineType(bool copy);
    void DeleteLineType();
    void EditLineType();

    void InstallService(bool install);
    void ViewServices();

    // Frame
    QTreeWidget* tvPages_ = nullptr;
    QLabel* header_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    bool loading_ = false; // filling the pages: no questions

    // Appearance
    TAppearance appearance_;
    TColorButton* clSelectedBevel_ = nullptr;
    QSpinBox* edIndent_ = nullptr;
    TColorButton* clActiveName_ = nullptr;
    TColorButton* clInactiveName_ = nullptr;
    QLineEdit* edBackGroundFileName_ = nullptr;
    QCheckBox* cbTileBackGroundImage_ = nullptr;
    TColorButton* clBackGround_ = nullptr;

    // Maps
    QCheckBox* cbUpdateOnOpen_ = nullptr;
    QLineEdit* edUpdateFolder_ = nullptr;
    QCheckBox* cbConfirmUpdate_ = nullptr;
    QCheckBox* cbCopyOnSave_ = nullptr;
    QCheckBox* cbSameFolder_ = nullptr;
    QLabel* lbSameFolderHelp_ = nullptr;
    QLineEdit* edUploadFolder_ = nullptr;

    // Devices and lines
    TGroups deviceTypes_;
    QListWidget* lbDevices_ = nullptr;
    QLabel* imMainImage_ = nullptr;
    TLineTypes lineTypes_;
    QListWidget* lbLineTypes_ = nullptr;

    // Commands
    TCommandsPage* commands_ = nullptr;
    QCheckBox* cbMenuForExtCmds_ = nullptr;

    // E-Mail
    TEMailPage* email_ = nullptr;

    // Ping
    QSpinBox* edPingPeriod_ = nullptr;
    QSpinBox* edPingTimeOut_ = nullptr;
    QSpinBox* edEchoRetries_ = nullptr;
    QRadioButton* rbEchoService_ = nullptr;
    QRadioButton* rbRawSocket_ = nullptr;
    QCheckBox* cbEconomyMode_ = nullptr;
    QSpinBox* edHistoryDays_ = nullptr;
    QLineEdit* edMetricsListen_ = nullptr;

    // TraceRoute
    QCheckBox* cbUpdateTrace_ = nullptr;
    QSpinBox* edTracePeriod_ = nullptr;
    QCheckBox* cbLogTrace_ = nullptr;
    QLineEdit* edTraceLogFile_ = nullptr;
    QCheckBox* cbResolveNames_ = nullptr;

    // Export
    QCheckBox* cbExportToBitmap_ = nullptr;
    QLineEdit* edBitmapFileName_ = nullptr;
    QCheckBox* cbUpdateDesktop_ = nullptr;
    QCheckBox* cbExportToGif_ = nullptr;
    QLineEdit* edGifFileName_ = nullptr;
    QCheckBox* cbExportBackground_ = nullptr;

    // Mouse
    std::array<QRadioButton*, 5> rbDoubleClick_{};

    // Service
    IOptionsHost* host_ = nullptr;
    std::array<QPushButton*, 3> serviceButtons_{};

    // Other
    QKeySequenceEdit* edHotKey_ = nullptr;
    QCheckBox* cbMinimizeByESC_ = nullptr;
    QCheckBox* cbMinimizeOnClose_ = nullptr;
    QCheckBox* cbShowTrayIcon_ = nullptr;
    QCheckBox* cbMinimizeInTray_ = nullptr;
    QCheckBox* cbLaunchOnStartup_ = nullptr;
    QCheckBox* cbLaunchAsMinimized_ = nullptr;
    QCheckBox* cbAllowOnlyOneCopy_ = nullptr;
    QCheckBox* cbCheckNewVersion_ = nullptr;

    // Languages
    TLanguageCfg* languages_ = nullptr;
};

// "&Options...": shows the options dialog on the page of "LastCfgPage" (or
// on the given page, 0..12) and returns true when the user confirmed it
// with OK (the settings are then saved and applied).
bool ChangeData(IOptionsHost& host, QWidget* parent = nullptr, int page = -1);

// Registers the options dialog for the language file of the running program.
void RegisterOptionsLngWindow();

} // namespace corvix
