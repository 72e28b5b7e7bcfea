#pragma once

#include <QDialog>
#include <QSize>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace corvix {

class TMap;
class TGroup;

// What the group operations wizard was asked to do.
struct TGroupOperation {
    enum Kind { Arrange, ChangeType, ReplaceNames, ReplaceAddresses };
    enum Scope { All, Selected, OfType, UnknownType };
    Kind Operation = Arrange;
    bool TopDown = false;
    bool NamesRight = false;
    int NewTypeId = -1;       // ChangeType
    Scope ApplyTo = All;
    int TypeId = -1; // OfType
};

// Carries the operation out on the devices of the map it selects.  The
// arrangement fills the visible area; addresses are normalised by resolve.
void ApplyGroupOperation(TMap& map, const TGroupOperation& operation, QSize visibleArea, bool linkLines,
                         const std::function<QString(const QString&)>& resolve);

// "Group Operations": a four-page wizard (operation, arrangement, new type,
// which devices).  "&Finish" on the last page passes the lock check.
class TGroupOperationsForm : public QDialog {
    Q_OBJECT
public:
    // map: the devices the drop-downs and choices are filled from (none: empty).
    TGroupOperationsForm(QWidget* parent, const TMap* map, std::function<bool()> checkCanClose);

    // Runs the wizard on the map and applies the choice; true when it was
    // finished (the caller then refreshes the devices and takes an undo
    // snapshot).
    static bool Process(QWidget* parent, TMap& map, std::function<bool()> checkCanClose, QSize visibleArea,
                        bool linkLines);

    int Page() const;
    TGroupOperation Choice() const;

private:
    void ShowPage(int page);
    void UpdateButtons();
    void btNextClick();
    void btBackClick();
    void cbTypeClick();

    std::function<bool()> checkCanClose_;
    QStackedWidget* pages_ = nullptr;
    QRadioButton* rbArrange_ = nullptr;
    QRadioButton* rbChangeType_ = nullptr;
    QRadioButton* rbReplaceNames_ = nullptr;
    QRadioButton* rbReplaceAddresses_ = nullptr;
    QRadioButton* rbTopDown_ = nullptr;
    QCheckBox* cbNamesRight_ = nullptr;
    QComboBox* cbNewType_ = nullptr;
    QRadioButton* rbAll_ = nullptr;
    QRadioButton* rbSelected_ = nullptr;
    QRadioButton* rbOfType_ = nullptr;
    QRadioButton* rbUnknownType_ = nullptr;
    QComboBox* cbType_ = nullptr;
    QPushButton* btBack_ = nullptr;
    QPushButton* btNext_ = nullptr;
};

// Registers the wizard for the language file.
void RegisterGroupOperationsLngWindow();

} // namespace corvix
