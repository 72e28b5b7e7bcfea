#include "core/ui/formtranslator.h"

#include "core/strholder.h"
#include "core/userinterface.h"

#include "tests/support/scriptedquestions.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

template <class T>
T* Make(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* w = new T(parent);
    w->setObjectName(name);
    if constexpr (requires { w->setText(text); })
        if (!text.isEmpty())
            w->setText(text);
    return w;
}

// A window with one component of every kind that carries texts.
struct TSampleWindow {
    explicit TSampleWindow(const QString& name)
    {
        window.setObjectName(name);
        window.setWindowTitle("Sample");
        Make<QPushButton>(&window, "btHelp", "Help");
        Make<QPushButton>(&window, "btOK", "OK");
        Make<QPushButton>(&window, "btGo", "&Go")->setToolTip("Go now");
        MarkAsFontButton(Make<QPushButton>(&window, "btFont", "Font"));
        Make<QLabel>(&window, "lbName", "Name:");
        Make<QLabel>(&window, "lbTime", "12:00");
        Make<QCheckBox>(&window, "cbAll", "All");
        combo = Make<QComboBox>(&window, "cbMode");
        combo->addItems({"Fast", "Slow"});
        checks = Make<QListWidget>(&window, "lbChecks");
        for (const char* text : {"One", "Two"}) {
            auto* item = new QListWidgetItem(text, checks);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        tabs = Make<QTabWidget>(&window, "pcPages");
        auto* page = new QWidget;
        page->setObjectName("tsGeneral");
        tabs->addTab(page, "General");
        memo = Make<QPlainTextEdit>(&window, "mmInfo");
        memo->setPlainText("first\nsecond");
        icon = Make<QToolButton>(&window, "tbRefresh", "R");
        icon->setToolTip("Refresh");
        run = new QAction("&Run", &window);
        run->setObjectName("actRun");
        about = new QAction("&About", &window);
        about->setObjectName("actAbout");
        SetHelpCategory(about);
        menu = Make<QMenu>(&window, "menuFile");
        menu->setTitle("&File");
        filter = new TFileFilter("odOpen", "Maps|*.map|All files|*", &window);
        Make<QLineEdit>(&window, "edName")->setText("typed");
        // A dialog of the window is a window of its own.
        auto* child = new QDialog(&window);
        child->setObjectName("ChildForm");
        other = Make<QLabel>(child, "lbName", "Child label");
    }

    QWidget window;
    QComboBox* combo;
    QListWidget* checks;
    QTabWidget* tabs;
    QPlainTextEdit* memo;
    QToolButton* icon;
    QAction* run;
    QAction* about;
    QMenu* menu;
    TFileFilter* filter;
    QLabel* other;
};

QString Text(const QWidget& window, const char* name)
{
    if (auto* b = window.findChild<QAbstractButton*>(name))
        return b->text();
    if (auto* l = window.findChild<QLabel*>(name))
        return l->text();
    return "<missing>";
}

} // namespace

TEST(Process, TranslatesEveryKindAndKeepsRunTimeTexts)
{
    test::WriteHomeFile("Languages/Sample.lng",
                        "Help = &Aide\r\nOK = D'accord\r\nFont = Police\r\n"
                        "X.Caption = Exemple\r\n"
                        "X.btOK.Caption = never used\r\n"
                        "X.btGo.Caption = &Aller\r\nX.btGo.Hint = Aller maintenant\r\n"
                        "X.lbName.Caption = Nom :\r\nX.lbTime.Caption = never used\r\n"
                        "X.cbAll.Caption = Tous\r\n"
                        "X.cbMode.Item1 = Lent\r\nX.cbMode.Item7 = beyond the list\r\n"
                        "X.lbChecks.Item0 = Un\r\n"
                        "X.tsGeneral.Caption = G\xc3\xa9n\xc3\xa9ral\r\n"
                        "X.mmInfo.Item1 = deuxi\xc3\xa8me|ligne\r\n"
                        "X.tbRefresh.Caption = never used\r\nX.tbRefresh.Hint = Actualiser\r\n"
                        "X.actRun.Caption = &Lancer\r\nX.actAbout.Caption = never used\r\n"
                        "actAbout.Caption = \xc3\x80 &propos\r\n"
                        "X.menuFile.Caption = &Fichier\r\n"
                        "X.odOpen.Filter = Cartes|*.map|Tous|*\r\n"
                        "X.edName.Caption = never used\r\n"
                        "ChildForm.lbName.Caption = never used\r\n");
    ASSERT_TRUE(Strings().Load("Sample"));

    // A second instance ("X_2") is translated with the texts of "X".
    TSampleWindow sample("X_2");
    Process(&sample.window);
    const QWidget& w = sample.window;
    EXPECT_EQ(w.windowTitle(), "Exemple");
    EXPECT_EQ(Text(w, "btHelp"), "&Aide");
    EXPECT_EQ(Text(w, "btOK"), "D'accord");
    EXPECT_EQ(Text(w, "btFont"), "Police");
    EXPECT_EQ(Text(w, "btGo"), "&Aller");
    EXPECT_EQ(w.findChild<QPushButton*>("btGo")->toolTip(), "Aller maintenant");
    EXPECT_EQ(Text(w, "lbName"), "Nom :");
    EXPECT_EQ(Text(w, "lbTime"), "12:00");
    EXPECT_EQ(Text(w, "cbAll"), "Tous");
    EXPECT_EQ(sample.combo->itemText(0), "Fast");
    EXPECT_EQ(sample.combo->itemText(1), "Lent");
    EXPECT_EQ(sample.combo->count(), 2);
    EXPECT_EQ(sample.checks->item(0)->text(), "Un");
    EXPECT_EQ(sample.tabs->tabText(0), QString::fromUtf8("Général"));
    EXPECT_EQ(sample.memo->toPlainText(), QString::fromUtf8("first\ndeuxième\nligne"));
    EXPECT_EQ(sample.icon->text(), "R");
    EXPECT_EQ(sample.icon->toolTip(), "Actualiser");
    EXPECT_EQ(sample.run->text(), "&Lancer");
    EXPECT_EQ(sample.about->text(), QString::fromUtf8("À &propos"));
    EXPECT_EQ(sample.menu->title(), "&Fichier");
    EXPECT_EQ(sample.filter->Filter, "Cartes|*.map|Tous|*");
    EXPECT_EQ(sample.filter->QtFilter(), "Cartes (*.map);;Tous (*)");
    EXPECT_EQ(w.findChild<QLineEdit*>("edName")->text(), "typed");
    EXPECT_EQ(sample.other->text(), "Child label");
}

TEST(FillFromForm, WritesPaddedLinesAndSkipsWhatIsNotTranslated)
{
    TSampleWindow sample("Y");
    Make<QPushButton>(&sample.window, "btCount", "%d devices");
    Make<QLabel>(&sample.window, "Label1", "Label1");
    Make<QLabel>(&sample.window, "lbStatus", "Ready");
    new TFileFilter("edBackGroundFileName", "Pictures|*.png", &sample.window);
    auto* timer = new QTimer(&sample.window);
    timer->setObjectName("Timer1");
    auto* proxy = new QSortFilterProxyModel(&sample.window); // models carry no texts
    proxy->setObjectName("Proxy");
    auto* tray = new QSystemTrayIcon(&sample.window); // its tip is set at run time
    tray->setObjectName("RxTrayIcon1");
    auto* unknown = new QObject(&sample.window);
    unknown->setObjectName("Mystery");

    test::ScriptedQuestions capture;
    QStringList lines{"before"};
    FillFromForm(lines, &sample.window, false);
    const auto line = [](const QString& key, const QString& value) -> QString { return key.leftJustified(50) + " = " + value; };
    const QStringList expected{
        "before",
        "# Y",
        line("Y.Caption", "Sample"),
        line("Y.btGo.Caption", "&Go"),
        line("Y.btGo.Hint", "Go now"),
        line("Y.lbName.Caption", "Name:"),
        line("Y.cbAll.Caption", "All"),
        line("Y.cbMode.Item0", "Fast"),
        line("Y.cbMode.Item1", "Slow"),
        line("Y.lbChecks.Item0", "One"),
        line("Y.lbChecks.Item1", "Two"),
        line("Y.tsGeneral.Caption", "General"),
        line("Y.mmInfo.Item0", "first"),
        line("Y.mmInfo.Item1", "second"),
        line("Y.tbRefresh.Hint", "Refresh"),
        line("Y.actRun.Caption", "&Run"),
        line("actAbout.Caption", "&About"),
        line("Y.menuFile.Caption", "&File"),
        line("Y.odOpen.Filter", "Maps|*.map|All files|*"),
        "",
    };
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(capture.Messages.size(), 1);
    EXPECT_TRUE(capture.Messages[0].contains("Y.Mystery (QObject)")) << capture.Messages[0].toStdString();

    // The main window's part has no caption line; what is written reads back.
    QStringList noCaption;
    FillFromForm(noCaption, &sample.window, true);
    EXPECT_FALSE(noCaption.join('\n').contains("Y.Caption"));
    TStrHolder back;
    back.LoadLines(lines);
    EXPECT_EQ(back.GetItem("y.btgo.hint"), "Go now");
}
