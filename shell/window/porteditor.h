#pragma once

#include "discovery/portlist.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace corvix {

// The port editing of the scan options: the selected port's Scan box, name,
// port, command and picture, "&Add" and "&Delete".  It edits the scan
// window's copies (ports) and keeps the window's check list in step; with an
// empty list every control is disabled.
class TPortEditor : public QWidget {
    Q_OBJECT
public:
    TPortEditor(QListWidget& list, std::vector<TPortInfo>& ports, QWidget* parent);

    // The selected port's values into the controls (after the list was filled).
    void SelectPort();
    void AddPort();
    void DeletePort();
    // A picture chosen by the user: kept (stored relative to the program
    // folder when inside it) when it is 16 x 16, else refused with a message.
    bool SetImage(const QString& fileName);

private:
    TPortInfo* Current();
    void UpdateImage();
    void ChooseImage();

    QListWidget& list_;
    std::vector<TPortInfo>& ports_;
    bool filling_ = false;
    QCheckBox* cbScan_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QSpinBox* edPort_ = nullptr;
    QLineEdit* edCommand_ = nullptr;
    QPushButton* btImage_ = nullptr;
    QPushButton* btAdd_ = nullptr;
    QPushButton* btDelete_ = nullptr;
};

} // namespace corvix
