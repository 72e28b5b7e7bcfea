#pragma once

#include "core/errorlist.h"

#include <QTimer>
#include <QWidget>

namespace corvix {

// The blinking mark in the top-left corner of the map view that tells the
// user the error list holds entries ("gifError").  Hidden until the list
// shows it; a click emits Clicked (the window then opens the list).
class TErrorIndicator : public QWidget, public IErrorIndicator {
    Q_OBJECT
public:
    explicit TErrorIndicator(QWidget* parent = nullptr);

    void ShowIndicator() override;
    void HideIndicator() override;
    int Phase() const { return phase_; }

    QSize sizeHint() const override { return QSize(Side, Side); }

    static constexpr int Side = 20;
    static constexpr int Phases = 8;
    static constexpr int PhaseMs = 120;

Q_SIGNALS:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTimer timer_;
    int phase_ = 0;
};

} // namespace corvix
