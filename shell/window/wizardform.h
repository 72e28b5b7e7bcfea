#pragma once

#include "discovery/wizardrange.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;

namespace corvix {

class TMap;
class TTamrixMainForm;
class TWizardInquiry;

// What the wizard hands to the map: one device per entry.
struct TWizardResult {
    QStringList Names;
    QStringList Addresses;
    int TypeId = -1;
    bool NewMap = false;
};

// The map wizard: page "First" takes the range and the time-out, page
// "Second" lists the addresses that have a name (the reverse lookups run on
// the inquiry's worker, the window never waits), page "Third" chooses how
// the devices are made.  Back, Cancel and closing end the walk at once; its
// late results never reach the window.
class TWizardForm : public QDialog {
    Q_OBJECT
public:
    explicit TWizardForm(QWidget* parent = nullptr);
    ~TWizardForm() override;

    // Runs the dialog modally and keeps the settings whatever the outcome;
    // the devices to add when the user finished it.
    static std::optional<TWizardResult> DoWizard(QWidget* parent);

    int Page() const;
    const std::optional<TWizardResult>& Result() const { return result_; }
    QTreeWidget* List() const { return lvList_; }
    bool IsInquiring() const;

    void btNextClick();
    void btBackClick();
    void btCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FillDefaultRange();
    std::optional<TIpRange> GetRange();
    QString GetDNSSuffix() const;
    void Add(const QString& address, const QString& name);
    void ShowResult();
    void UpdateCurrentState();
    void AddDevices();
    void LoadSettings();
    void SaveSettings() const;
    void StopInquiry();

    TWizardInquiry* inquiry_ = nullptr;
    std::optional<TWizardResult> result_;
    bool settingsSaved_ = false;

    QStackedWidget* pages_ = nullptr;
    QLineEdit* edLocalIPAddress_ = nullptr;
    QLineEdit* edRange_ = nullptr;
    QCheckBox* cbTimeOut_ = nullptr;
    QSpinBox* seTimeOut_ = nullptr;
    QTreeWidget* lvList_ = nullptr;
    QLabel* lbStatus_ = nullptr;
    QProgressBar* pbProgress_ = nullptr;
    QComboBox* cbType_ = nullptr;
    QRadioButton* rbUseIP_ = nullptr;
    QRadioButton* rbUseDNS_ = nullptr;
    QCheckBox* cbRemoveDNSSuffix_ = nullptr;
    QLineEdit* edDNSSuffix_ = nullptr;
    QRadioButton* rbNewMap_ = nullptr;
    QRadioButton* rbCurrentMap_ = nullptr;
    QPushButton* btBack_ = nullptr;
    QPushButton* btNext_ = nullptr;
};

// Adds the wizard's devices to the map: the next free identifiers, the
// chosen type, not alive, the hint from the shown name and the address, then
// laid out in rows within visibleArea from the top-left corner and selected.
void AddWizardDevices(TMap& map, const TWizardResult& result, QSize visibleArea);

// "&Wizard..." (actWizard) into the menu, owned by the main window.
void AddWizardAction(TTamrixMainForm& mainWindow, QMenu& menu);

void RegisterWizardLngWindow();

} // namespace corvix
