#include "mapview/hintballoon.h"

#include "core/filenames.h"
#include "core/hintmarkup.h"
#include "core/myfile.h"
#include "core/regularfile.h"

#include <QBitmap>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <memory>

namespace corvix {

TBalloonGeometry LayoutBalloon(QPoint mouse, QSize screen, QSize picture, QSize body, std::optional<QSize> status)
{
    TBalloonGeometry g;
    const bool upper = mouse.y() < screen.height() / 2;
    const bool left = mouse.x() < screen.width() / 2;
    g.Quadrant = upper ? (left ? 2 : 3) : (left ? 0 : 1);
    g.Top = upper ? 15 : 0;
    g.W = 20;
    g.H = 20;
    g.TextLeft = 10;
    if (!picture.isEmpty()) {
        g.W += picture.width() + 10;
        g.H += picture.height();
        g.TextLeft += picture.width() + 10;
    }
    g.W += body.width();
    g.H = std::max(g.H, body.height() + 20);
    g.StatusTop = g.H - 10;
    if (status) {
        g.H += 20;
        g.W = std::max(g.W, status->width() + 20);
        g.H += status->height();
    }
    const int ww = g.W, wh = g.H + 15;
    switch (g.Quadrant) {
    case 0: g.Position = QPoint(mouse.x(), mouse.y() - wh); break;
    case 1: g.Position = QPoint(mouse.x() - ww, mouse.y() - wh); break;
    case 2: g.Position = QPoint(mouse.x() + 5, mouse.y()); break;
    default: g.Position = QPoint(mouse.x() - ww - 3, mouse.y()); break;
    }
    switch (g.Quadrant) {
    case 0: g.PointerBase1 = {10, wh - 15}, g.PointerBase2 = {25, wh - 15}, g.PointerTip = {0, wh - 2}; break;
    case 1:
        g.PointerBase1 = {ww - 25, wh - 15}, g.PointerBase2 = {ww - 10, wh - 15}, g.PointerTip = {ww, wh - 2};
        break;
    case 2: g.PointerBase1 = {10, 15}, g.PointerBase2 = {25, 15}, g.PointerTip = {0, 0}; break;
    default: g.PointerBase1 = {ww - 25, 15}, g.PointerBase2 = {ww - 10, 15}, g.PointerTip = {ww, 0}; break;
    }
    g.Size = QSize(ww + 8, wh + (upper ? 8 : 0));
    return g;
}

namespace {

THintBalloon::TOpener& Opener()
{
    static THintBalloon::TOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

THintBalloon::THintBalloon()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("HintBalloon"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFont(QToolTip::font());
}

void THintBalloon::SetOpener(TOpener opener) { Opener() = opener; }

// The hint's picture: a local file (read without blocking on odd files),
// else a registered picture list.  A file on an FTP server is read by a
// worker thread: the GUI thread never waits on the network.
QImage THintBalloon::Picture()
{
    constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;
    if (data_.ImageFileName.isEmpty())
        return HintImage(data_.Images, data_.ImageIndex);
    const QString name = AbsoluteFileName(data_.ImageFileName);
    if (!IsFtpName(name)) {
        QByteArray bytes;
        QString error;
        return ReadRegularFile(name, MaxPictureBytes, bytes, error) ? QImage::fromData(bytes) : QImage();
    }
    if (const auto it = remotePictures_.find(name); it != remotePictures_.end())
        return it->second;
    if (fetching_.insert(name).second) {
        auto result = std::make_shared<QImage>();
        QThread* worker = QThread::create([name, result] {
            TMyFile file;
            QByteArray bytes;
            if (file.Open(name, TMyFile::ModeRead) && file.ReadAll(bytes) && bytes.size() <= MaxPictureBytes)
                *result = QImage::fromData(bytes);
        });
        connect(worker, &QThread::finished, this, [this, name, result] { PictureArrived(name, *result); });
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
    }
    return {};
}

void THintBalloon::PictureArrived(const QString& name, const QImage& picture)
{
    fetching_.erase(name);
    remotePictures_[name] = picture;
    if (isVisible() && !picture.isNull() && AbsoluteFileName(data_.ImageFileName) == name)
        ShowHint(hint_, mouse_);
}

bool THintBalloon::OpenLink(const QString& target)
{
    const auto url = HintLinkUrl(target);
    return url && Opener()(*url);
}

void THintBalloon::ShowHint(const QString& hint, QPoint globalMouse)
{
    hide();
    hint_ = hint;
    mouse_ = globalMouse;
    data_.FromText(hint);
    const QScreen* screen = QGuiApplication::screenAt(globalMouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);

    const QImage picture = Picture();
    QStringList bodyLinks, statusLinks;
    const QString body = PrepareMarkup(data_.Text, &bodyLinks);
    const QString status = PrepareMarkup(data_.Status, &statusLinks);
    const TMarkupLayout bodyLayout = LayoutMarkup(body, font());
    std::optional<TMarkupLayout> statusLayout;
    if (!data_.Status.isEmpty())
        statusLayout = LayoutMarkup(status, font());
    const TBalloonGeometry g =
        LayoutBalloon(globalMouse - area.topLeft(), area.size(), picture.size(), bodyLayout.Size,
                      statusLayout ? std::optional<QSize>(statusLayout->Size) : std::nullopt);

    composed_ = QImage(g.Size, QImage::Format_ARGB32_Premultiplied);
    composed_.fill(Qt::transparent);
    const QColor balloon = palette().color(QPalette::ToolTipBase);
    QPainter p(&composed_);
    // A dotted shadow along the right and bottom edges.
    QPainterPath shadowShape;
    shadowShape.addRoundedRect(QRectF(8, g.Top + 8, g.W, g.H), 8, 8);
    for (int y = g.Top + 8; y <= g.H + g.Top + 8; ++y)
        for (int x = 8; x <= g.W + 8; ++x)
            if ((x > g.W - 10 || y > g.H + g.Top - 10) && (x % 2) == (y % 2) &&
                shadowShape.contains(QPointF(x, y)) && x < composed_.width() && y < composed_.height())
                composed_.setPixelColor(x, y, Qt::black);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(balloon);
    p.drawRoundedRect(QRect(0, g.Top, g.W, g.H + 1), 10, 10);
    if (!picture.isNull()) {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRect(7, g.Top + 7, picture.width() + 6, picture.height() + 6), 4, 4);
        p.drawImage(10, g.Top + 10, picture);
    }
    links_.clear();
    auto addLinks = [this](const QStringList& targets, const TMarkupLayout& layout, QPoint at) {
        for (size_t i = 0; i < layout.Links.size() && i < static_cast<size_t>(targets.size()); ++i)
            links_.push_back({targets.at(static_cast<qsizetype>(i)), layout.Links[i].translated(at)});
    };
    const QPoint bodyAt(g.TextLeft, g.Top + 10);
    p.save();
    p.translate(bodyAt);
    LayoutMarkup(body, font(), &p, Qt::black);
    p.restore();
    addLinks(bodyLinks, bodyLayout, bodyAt);
    if (statusLayout) {
        p.setPen(Qt::black);
        p.drawLine(10, g.StatusTop + g.Top + 10, g.W - 10, g.StatusTop + g.Top + 10);
        const QPoint statusAt(10, g.StatusTop + g.Top + 20);
        p.save();
        p.translate(statusAt);
        LayoutMarkup(status, font(), &p, data_.Error ? QColor(128, 0, 0) : QColor(Qt::black));
        p.restore();
        addLinks(statusLinks, *statusLayout, statusAt);
    }
    p.setPen(Qt::black);
    p.setBrush(balloon);
    p.drawPolygon(QPolygon({g.PointerBase1, g.PointerBase2, g.PointerTip}));
    p.setPen(balloon);
    p.drawLine(g.PointerBase1, g.PointerBase2);
    p.end();
    composed_.setPixelColor(g.PointerBase1, Qt::black);
    composed_.setPixelColor(g.PointerBase2, Qt::black);

    // Around the balloon the screen shows through; the mouse passes through
    // the whole window unless there is a link to click.
    setWindowFlag(Qt::WindowTransparentForInput, links_.empty());
    resize(g.Size);
    setMask(QBitmap::fromImage(composed_.createAlphaMask()));
    // Kept on the screen the mouse is on.
    QPoint at = area.topLeft() + g.Position;
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - g.Size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - g.Size.height())));
    move(at);
    show();
    update();
}

void THintBalloon::HideHint()
{
    hide();
    links_.clear();
}

int THintBalloon::LinkAt(QPoint point) const
{
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].Area.contains(point))
            return static_cast<int>(i);
    return -1;
}

void THintBalloon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, composed_);
}

void THintBalloon::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(LinkAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void THintBalloon::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        HideHint();
}

void THintBalloon::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int link = LinkAt(event->position().toPoint());
    if (link < 0)
        return;
    OpenLink(links_[static_cast<size_t>(link)].Target);
    HideHint();
}

} // namespace corvix
