#pragma once

#include "map/mapstatistics.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace corvix {

class TAvailabilityPanel;
class TMap;

// "Map Information": the shown map's modification time and author, and its
// devices counted by type and state and its lines by type with their
// length.  A row's objects can be selected on the map ("&Select" or a
// double click), which closes the dialog as with OK.
class TMapInfoForm : public QDialog {
    Q_OBJECT
public:
    // map may be null (a window made for the language file).
    TMapInfoForm(QWidget* parent, TMap* map);

    // Runs the dialog on the map; true when it was confirmed with another
    // author, which is then the map's (the caller takes an undo snapshot).
    static bool ChangeData(QWidget* parent, TMap& map);

    bool OnlySelected() const;
    void ShowStatistick();
    QTreeWidget* DevicesList() const { return lvDevices_; }
    QTreeWidget* LinesList() const { return lvLines_; }
    // Availability per device over a chosen period, from the history.
    TAvailabilityPanel* Availability() const { return availability_; }
    bool Selected() const { return selectedFromRow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btSelectClick();

    TMap* map_;
    TMapStatistics stats_;
    bool filling_ = false;
    bool selectedFromRow_ = false;
    QTreeWidget* lastList_ = nullptr;
    QLineEdit* edModificationTime_ = nullptr;
    QLineEdit* edAuthor_ = nullptr;
    QCheckBox* cbOnlySelected_ = nullptr;
    QTreeWidget* lvDevices_ = nullptr;
    QTreeWidget* lvLines_ = nullptr;
    QPushButton* btSelect_ = nullptr;
    TAvailabilityPanel* availability_ = nullptr;

};

// Registers the dialog for the language file.
void RegisterMapInfoLngWindow();

} // namespace corvix
