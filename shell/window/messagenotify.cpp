#include "shell/window/messagenotify.h"

#include "core/checkpoint.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "notify/notificationini.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace corvix {
namespace {

const QString FormName = QStringLiteral("MessageNotificationForm");
constexpr int Margin = 8;
constexpr int MinWidth = 200;

QRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QRect PlaceMessageWindow(int& anchorRight, int& anchorBottom, const QSize& size, const QRect& screen)
{
    if (anchorRight >= screen.right() + 1 || anchorRight == TNotificationConfig::NeverPlaced)
        anchorRight = screen.right() + 1 - 20;
    if (anchorBottom >= screen.bottom() + 1 || anchorBottom == TNotificationConfig::NeverPlaced)
        anchorBottom = screen.bottom() + 1 - 40;
    return QRect(QPoint(anchorRight - size.width(), anchorBottom - size.height()), size);
}

TMessageNotificationForm::TMessageNotificationForm(const QString& title, const std::vector<TMessageItem>& items,
                                                   TNotificationConfig* config, TStateOf stateOf, QWidget* parent)
    : QDialog(parent), items_(items),
      ownConfig_(config ? nullptr : std::make_unique<TNotificationConfig>()),
      config_(config ? config : ownConfig_.get())
{
    Checkpoint("MNU.TMNF.FormCreate");
    setObjectName(FormName);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("You asked to be notified when..."));
    setAutoFillBackground(true);
    QPalette tip = palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    setPalette(tip);
    Process(this); // the designed caption in the current language
    if (!title.isEmpty())
        setWindowTitle(title);

    int width = MinWidth;
    int height = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto* label = new QLabel(items_[i].Text, this);
        // The event texts are data: shown as they are, never as markup.
        label->setTextFormat(Qt::PlainText);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        const bool up = stateOf && stateOf(items_[i]) == TDeviceState::Up;
        label->setStyleSheet(up ? QStringLiteral("color: rgb(0,128,0);") : QStringLiteral("color: rgb(255,0,0);"));
        label->setCursor(Qt::PointingHandCursor);
        label->adjustSize();
        label->move(Margin, Margin + int(i) * label->height());
        label->installEventFilter(this);
        labels_.push_back(label);
        width = std::max(width, label->geometry().right() + 1);
        height = std::max(height, label->geometry().bottom() + 1);
    }
    const QSize size(width + Margin, height + Margin);
    setFixedSize(size);
    setGeometry(PlaceMessageWindow(config_->MessageLeft, config_->MessageTop, size, ScreenRect()));

    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &QDialog::close);
    if (config_->HideMessage)
        hideTimer_.start(std::max(1, config_->MessageTimeOut) * 1000);
}

TMessageNotificationForm::~TMessageNotificationForm() = default;

void TMessageNotificationForm::RememberPlace()
{
    const QRect frame = geometry();
    config_->MessageLeft = frame.right() + 1;
    config_->MessageTop = frame.bottom() + 1;
}

void TMessageNotificationForm::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}

void TMessageNotificationForm::closeEvent(QCloseEvent* event)
{
    hideTimer_.stop();
    RememberPlace();
    QDialog::closeEvent(event);
}

bool TMessageNotificationForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto it = std::find(labels_.begin(), labels_.end(), watched);
        if (it != labels_.end() && ItemClicked)
            ItemClicked(items_[std::size_t(it - labels_.begin())]);
    }
    return QDialog::eventFilter(watched, event);
}

void RegisterMessageNotifyLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::MessageNotification, FormName,
                       [] {
                           return std::unique_ptr<QWidget>(std::make_unique<TMessageNotificationForm>(
                               QString(), std::vector<TMessageItem>{}, nullptr, nullptr));
                       },
                       false});
}

} // namespace corvix
