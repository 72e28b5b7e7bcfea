#pragma once

#include "shell/window/dialogs/devicecfg.h"
#include "shell/window/dialogs/dialogparts.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace corvix {

class TDevice;
class TMap;
class TMarksPanel;
struct TObjectDialogHost;

// "Device Properties": name and hint, type, addresses and the values a
// check needs, the map the device opens and where the marks of its extra
// addresses sit.  The rules are TDeviceCfg's; the dialog moves values
// between them and its controls.
class TDeviceCfgDialog : public QDialog {
public:
    enum Page { pgDescription = 0, pgType = 1 };
    // A dialog without device is made only for its texts.
    TDeviceCfgDialog(TMap* map, TDevice* device, bool viewOnly, QWidget* parent = nullptr);
    ~TDeviceCfgDialog() override;

    void ShowPage(int page, bool focusName);
    int CurrentPage() const;
    // The values of the controls.
    TDeviceCfgValues Values() const;
    // Shows the rows the chosen type needs.
    void UpdateCurrentState();
    // The host's ShowHistory shows the "History..." button.
    void SetHost(TObjectDialogHost* host);

    void accept() override;

private:
    void Build();
    void Fill();
    void ConfigureType();
    void PickAddresses();
    QLineEdit* AddRow(int row, const char* labelName, const QString& label, const char* editName);

    TMap* map_;
    TDevice* device_;
    const bool viewOnly_;
    TObjectDialogHost* host_ = nullptr;
    QStringList serviceLines_;
    bool filling_ = false;
    TOkCancel buttons_;
    QPushButton* btHistory_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QPlainTextEdit* edName_ = nullptr;
    THintEditor* hint_ = nullptr;
    QLineEdit* edImage_ = nullptr;
    QComboBox* edGroups_ = nullptr;
    QPushButton* btCfgType_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QLineEdit* edAddress_ = nullptr;
    QLineEdit* edMapFile_ = nullptr;
    QLineEdit* edAddresses_ = nullptr;
    QComboBox* edPort_ = nullptr;
    QPushButton* btEditServices_ = nullptr;
    QLineEdit* edUserName_ = nullptr;
    QLineEdit* edPassword_ = nullptr;
    QLineEdit* edParams_ = nullptr;
    QPushButton* btBind_ = nullptr;
    QLabel* lbAddressesInfo_ = nullptr;
    QLabel* lbMoveCircles_ = nullptr;
    TMarksPanel* marks_ = nullptr;
};

// The device's dialog; applies the values on OK.  It opens on the page
// shown when it was last closed, or on the name when asked.
bool ConfigureDevice(QWidget* parent, TMap& map, TDevice& device, bool viewOnly, TObjectDialogHost* host,
                     bool focusName = false);

void RegisterDeviceCfgLngWindow();

} // namespace corvix
