#pragma once

#include "shell/window/dialogs/dialogparts.h"
#include "shell/window/dialogs/objectcfg.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace corvix {

class TColorButton;
class TGrLabel;
class TMap;

// "Label Properties": text, size, alignment, font, fill, shadow and frame.
class TGrLabelCfgForm : public QDialog {
public:
    // A form without label is made only for its texts.
    TGrLabelCfgForm(const TGrLabel* label, bool viewOnly, QWidget* parent = nullptr);
    TLabelCfgValues Values() const;
    // Sets the font as if chosen in the font dialog.
    void SetFont(const TFontSpec& font) { font_ = font; }

private:
    void UpdateEnabled();
    bool viewOnly_;
    TFontSpec font_;
    QPlainTextEdit* edText_ = nullptr;
    QCheckBox* cbAutoSize_ = nullptr;
    QComboBox* edHAlign_ = nullptr;
    QComboBox* edVAlign_ = nullptr;
    QPushButton* btFont_ = nullptr;
    QCheckBox* cbBrush_ = nullptr;
    TColorButton* edBrushColor_ = nullptr;
    QSpinBox* edShadow_ = nullptr;
    QCheckBox* cbFrame_ = nullptr;
    TColorButton* edFrameColor_ = nullptr;
    QSpinBox* edThickness_ = nullptr;
    TOkCancel buttons_;
};

bool ConfigureLabel(QWidget* parent, TMap& map, TGrLabel& label, bool viewOnly);
// The font command of a label: the font dialog, then ApplyLabelFont.
bool ChangeLabelFont(QWidget* parent, TMap& map, TGrLabel& label);

void RegisterLabelCfgLngWindow();

} // namespace corvix
