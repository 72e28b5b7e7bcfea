#pragma once

#include "core/colors.h"

#include <QToolButton>

class QLineEdit;
class QWidget;

namespace corvix {

// A button that shows a colour and lets the user pick another one.
class TColorButton : public QToolButton {
    Q_OBJECT
public:
    TColorButton(const QString& name, QWidget* parent);
    TColor Color() const { return color_; }
    void SetColor(TColor color); // no signal
Q_SIGNALS:
    void ColorChosen(corvix::TColor color);

private:
    void Choose();
    TColor color_ = clBlack;
};

// A line edit with a "..." button beside it; the returned row holds both.
// The button is named after the edit with "bt" in front of the name without
// its "ed" prefix ("edUpdateFolder" gives "btUpdateFolder").
QWidget* EditWithBrowseButton(QLineEdit* edit, QToolButton** button, QWidget* parent);

// Enables a widget and the label that belongs to it (its buddy) together.
void SetEnabledWithLabel(QWidget* widget, bool enabled);

} // namespace corvix
