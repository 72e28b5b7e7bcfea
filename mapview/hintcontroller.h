#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

namespace corvix {

class THintBalloon;

// Shows the hint of what lies under a resting mouse on a widget: a rich
// hint string ("~...") in the balloon, any other text as an ordinary tool
// tip, always as plain text (a "<b>" in it is shown, not obeyed).  The hint
// goes when the mouse moves to something with another hint, leaves the
// widget, or a button or key is pressed.
class THintController : public QObject {
    Q_OBJECT
public:
    // The hint text at a position of the widget; empty for none.
    using THintAt = std::function<QString(QPoint widgetPos)>;

    THintController(QWidget* widget, THintAt hintAt, QObject* parent = nullptr);
    ~THintController() override;

    // The pause before a hint shows (milliseconds).
    void SetPause(int ms) { timer_.setInterval(ms); }
    // Off: no hint shows (the one shown goes at once) until switched on.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    // The hint text shown now (balloon or tool tip); empty when none.
    QString Shown() const { return shown_; }
    THintBalloon* Balloon() const { return balloon_.get(); }

    void Hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();

    QWidget* widget_;
    THintAt hintAt_;
    QTimer timer_;
    QPoint pos_;
    QString shown_;
    bool enabled_ = true;
    std::unique_ptr<THintBalloon> balloon_;
};

// A plain hint as a tool tip shows it: escaped and forced to rich text, so
// that tags and entities appear as typed.
QString PlainToolTip(const QString& text);

} // namespace corvix
