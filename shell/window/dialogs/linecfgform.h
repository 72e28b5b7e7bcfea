#pragma once

#include "shell/window/dialogs/dialogparts.h"
#include "shell/window/dialogs/objectcfg.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;

namespace corvix {

class TColorButton;
class TMap;
class TPolyLine;
struct TObjectDialogHost;

// "Line Properties": style, colour, thickness, type, length, cabling date
// and the hint text of a line.
class TCfgLineForm : public QDialog {
public:
    // A form without line is made only for its texts.
    TCfgLineForm(const TPolyLine* line, bool viewOnly, QWidget* parent = nullptr);
    TLineCfgValues Values() const;
    // "Configure types of lines" opens this (the options dialog on its
    // line-types page); the list is filled again afterwards.
    void SetConfigureTypes(std::function<bool()> configure) { configureTypes_ = std::move(configure); }
    void FillTypes(int selectId);

private:
    QButtonGroup* styles_ = nullptr;
    TColorButton* edColor_ = nullptr;
    QSpinBox* edThickness_ = nullptr;
    QComboBox* edType_ = nullptr;
    QSpinBox* edLength_ = nullptr;
    QCheckBox* cbDate_ = nullptr;
    QDateEdit* edDate_ = nullptr;
    THintEditor* hint_ = nullptr;
    TOkCancel buttons_;
    std::function<bool()> configureTypes_;
};

bool ConfigureLine(QWidget* parent, TMap& map, TPolyLine& line, bool viewOnly, TObjectDialogHost* host);
// The colour command of a line: the colour dialog, then ApplyLineColor.
bool ChangeLineColor(QWidget* parent, TMap& map, TPolyLine& line);

void RegisterLineCfgLngWindow();

} // namespace corvix
