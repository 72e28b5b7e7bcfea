#pragma once

#include "core/hintdata.h"

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace corvix {

// Where the parts of a balloon go.  The balloon points at the mouse from
// the quarter of the screen away from its nearer corner: quadrant 0 lower
// left, 1 lower right, 2 upper left, 3 upper right (of the screen).
struct TBalloonGeometry {
    int Quadrant = 0;
    int Top = 0;                // 15 when the pointer is above the balloon
    int W = 0, H = 0;           // the balloon body
    int TextLeft = 10;
    int StatusTop = 0;
    QPoint Position;            // of the window, relative to the screen area's origin
    QSize Size;                 // of the window, the shadow included
    QPoint PointerBase1, PointerBase2, PointerTip; // window coordinates
};

// screen: the size of the screen area the mouse is on; mouse relative to
// it.  picture may be empty (none); status absent when there is none.
TBalloonGeometry LayoutBalloon(QPoint mouse, QSize screen, QSize picture, QSize body, std::optional<QSize> status);

// The balloon hint window: our own top-level window, frameless and
// transparent around the balloon, above other windows, never taking the
// focus.  The mouse passes through it unless it shows a link; a click on a
// link opens it (web, FTP and mail addresses only) and closes the balloon.
class THintBalloon : public QWidget {
    Q_OBJECT
public:
    THintBalloon();

    // Shows a rich hint string at the global mouse position, kept on that
    // screen.  A picture on an FTP server is read by a worker thread: the
    // balloon shows without it and takes it when it has arrived.
    void ShowHint(const QString& hint, QPoint globalMouse);
    void HideHint();

    const THintData& Data() const { return data_; }
    bool HasLinks() const { return !links_.empty(); }
    // The link targets and their areas (window coordinates).
    struct TLink {
        QString Target;
        QRect Area;
    };
    const std::vector<TLink>& Links() const { return links_; }

    // Opens a link target when its scheme is allowed; false otherwise.
    // Tests replace the opener.
    static bool OpenLink(const QString& target);
    using TOpener = bool (*)(const QUrl&);
    static void SetOpener(TOpener opener);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int LinkAt(QPoint point) const;
    QImage Picture();
    void PictureArrived(const QString& name, const QImage& picture);

    THintData data_;
    QImage composed_;
    std::vector<TLink> links_;
    QString hint_;
    QPoint mouse_;
    // Pictures on FTP servers, read by worker threads (a null image: could
    // not be read), by absolute name.
    std::map<QString, QImage> remotePictures_;
    std::set<QString> fetching_;
};

} // namespace corvix
