#include "mapview/hintballoon.h"
#include "mapview/hintcontroller.h"

#include "tests/support/ftpserver.h"
#include "tests/support/wait.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TEST(BalloonGeometry, SizesFromPictureBodyAndStatus)
{
    const QSize screen(1000, 800);
    TBalloonGeometry g = LayoutBalloon({100, 700}, screen, {32, 32}, {100, 30}, QSize(80, 14));
    EXPECT_EQ(g.TextLeft, 52);
    EXPECT_EQ(g.W, 162);
    EXPECT_EQ(g.StatusTop, 42);
    EXPECT_EQ(g.H, 86);
    EXPECT_EQ(g.Size, QSize(170, 101)); // + 15 for the pointer, + 8 for the shadow
    g = LayoutBalloon({100, 700}, screen, {}, {100, 30}, std::nullopt);
    EXPECT_EQ(g.TextLeft, 10);
    EXPECT_EQ(QSize(g.W, g.H), QSize(120, 50));
    // A wide status widens the balloon.
    EXPECT_EQ(LayoutBalloon({100, 700}, screen, {}, {10, 10}, QSize(300, 10)).W, 320);
}

// The pointer's tip, in screen coordinates, for each quarter of the screen.
TEST(BalloonGeometry, PointerTipPerQuadrant)
{
    const QSize screen(1000, 800);
    struct Case {
        QPoint mouse;
        int quadrant;
        QPoint tipFromMouse;
        bool pointerOnTop;
    };
    const Case cases[] = {
        {{100, 700}, 0, {0, -2}, false},
        {{900, 700}, 1, {0, -2}, false}, // lower right: the tip 2 pixels above the mouse
        {{100, 100}, 2, {5, 0}, true},   // upper left: 5 pixels right of the mouse
        {{900, 100}, 3, {-3, 0}, true},
    };
    for (const Case& c : cases) {
        const TBalloonGeometry g = LayoutBalloon(c.mouse, screen, {}, {100, 30}, QSize(50, 12));
        EXPECT_EQ(g.Quadrant, c.quadrant);
        EXPECT_EQ(g.Position + g.PointerTip, c.mouse + c.tipFromMouse) << c.quadrant;
        EXPECT_EQ(g.Top, c.pointerOnTop ? 15 : 0);
        EXPECT_EQ(g.PointerBase1.y(), c.pointerOnTop ? 15 : g.H);
        const bool right = c.quadrant == 1 || c.quadrant == 3;
        EXPECT_EQ(g.PointerBase1.x(), right ? g.W - 25 : 10);
        EXPECT_EQ(g.PointerBase2.x() - g.PointerBase1.x(), 15);
    }
}

class HintWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget_.resize(200, 200);
        widget_.show();
        THintBalloon::SetOpener([](const QUrl& url) {
            opened_.append(url.toString());
            return true;
        });
    }
    void TearDown() override { THintBalloon::SetOpener([](const QUrl&) { return false; }); }

    // Rests the mouse on the widget until something shows.
    void Rest(THintController& hints)
    {
        hints.SetPause(10);
        // A move to a new point each time: a move to where the mouse is already is dropped.
        QTest::mouseMove(&widget_, QPoint(50 + (++moves_ % 50), 60));
        test::WaitUntil([&] { return !hints.Shown().isEmpty(); }, 3000);
    }

    QWidget widget_;
    static inline QStringList opened_;
    static inline int moves_ = 0;
};

TEST_F(HintWindow, PlainHintsShowTheirTagsAsText)
{
    THintController hints(&widget_, [](QPoint) { return QStringLiteral("<b>not bold</b> & more"); });
    Rest(hints);
    ASSERT_TRUE(test::WaitUntil([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), PlainToolTip(QStringLiteral("<b>not bold</b> & more")));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp; more")));
    EXPECT_FALSE(hints.Balloon() && hints.Balloon()->isVisible());
    QTest::mousePress(&widget_, Qt::LeftButton);
    EXPECT_TRUE(hints.Shown().isEmpty());
    QTest::mouseRelease(&widget_, Qt::LeftButton);
}

TEST_F(HintWindow, BalloonOpensOnlyAllowedLinks)
{
    QString hint = QStringLiteral("~Status:<b>down</b>\r\n~Error:1\r\n~Text:see www.x.com or file:///etc/passwd");
    THintController hints(&widget_, [&](QPoint) { return hint; });
    Rest(hints);
    THintBalloon* balloon = hints.Balloon();
    ASSERT_TRUE(balloon && balloon->isVisible());
    EXPECT_EQ(balloon->Data().Status, QStringLiteral("<b>down</b>"));
    ASSERT_EQ(balloon->Links().size(), 2u);
    EXPECT_FALSE(balloon->windowFlags() & Qt::WindowTransparentForInput);

    opened_.clear();
    QTest::mouseClick(balloon, Qt::LeftButton, {}, balloon->Links()[1].Area.center());
    EXPECT_TRUE(opened_.isEmpty()); // a local file is not opened
    EXPECT_FALSE(balloon->isVisible());
    hints.Hide();
    Rest(hints);
    QTest::mouseClick(balloon, Qt::LeftButton, {}, balloon->Links()[0].Area.center());
    EXPECT_EQ(opened_, QStringList(QStringLiteral("http://www.x.com")));

    // Without links the mouse passes through.
    hint = QStringLiteral("~Text:nothing to click");
    hints.Hide();
    Rest(hints);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->windowFlags() & Qt::WindowTransparentForInput);
}

TEST_F(HintWindow, BalloonStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QString tall = QStringLiteral("~Text:");
    for (int i = 0; i < 200; ++i)
        tall += QStringLiteral("line\r\n");
    THintBalloon balloon;
    for (QPoint at : {screen.topLeft(), screen.bottomRight(), screen.center()}) {
        balloon.ShowHint(QStringLiteral("~Text:") + QString(40, u'W') + QStringLiteral(" wide"), at);
        EXPECT_TRUE(screen.contains(balloon.geometry())) << at.x() << "," << at.y();
        balloon.ShowHint(tall, at);
        EXPECT_EQ(balloon.geometry().top(), screen.top()); // taller than the screen: its top shows
        EXPECT_GE(balloon.geometry().left(), screen.left());
    }
}

// A picture on an FTP server: the balloon shows at once without it, and
// takes it when a worker has read it.
TEST(HintBalloonPicture, FtpPictureArrivesFromAWorker)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(server.Root() + QStringLiteral("pic.png")));
    THintData data;
    data.ImageFileName = server.Url(QStringLiteral("pic.png"));
    data.Text = QStringLiteral("with a picture");

    THintBalloon balloon;
    balloon.ShowHint(data.ToText(), QPoint(100, 100));
    const QSize without = balloon.size();
    ASSERT_TRUE(test::WaitUntil([&] { return balloon.width() > without.width(); }, 10000));
    EXPECT_EQ(balloon.width(), without.width() + 50); // the picture and its gap
    // Read once: the next showing takes it at once.
    balloon.HideHint();
    balloon.ShowHint(data.ToText(), QPoint(100, 100));
    EXPECT_EQ(balloon.width(), without.width() + 50);
}

} // namespace
