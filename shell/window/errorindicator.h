#pragma once

#include "core/errorlist.h"

#include <QLabel>

namespace corvix {

// The error list's indicator in the top-left corner of the map view: a
// blinking red sign, hidden until an error is added; a click opens the list.
class TErrorIndicator : public QLabel, public IErrorIndicator {
    Q_OBJECT
public:
    explicit TErrorIndicator(QWidget* parent);

    void ShowIndicator() override;
    void HideIndicator() override;

Q_SIGNALS:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTimer* blink_ = nullptr;
    bool bright_ = true;
};

} // namespace corvix
