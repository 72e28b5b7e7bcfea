// The error report window and the error list window.

#include "core/config.h"
#include "core/errorlist.h"
#include "core/strholder.h"
#include "core/ui/languagefiles.h"
#include "shell/window/debugform.h"
#include "shell/window/errorsform.h"
#include "shell/window/windowstart.h"

#include "tests/support/testenv.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QKeyEvent>
#include <QUrl>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

QString LabelText(const QWidget& form, const char* name)
{
    const auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(missing)");
}

TEST(DebugForm, TextsAndHiddenReport)
{
    TDebugForm form(QStringLiteral("Boom. System: Linux. Stack: A; "));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Corvalis"));
    EXPECT_EQ(LabelText(form, "Label1"),
              QStringLiteral("Corvalis has encountered a problem.\nWe are sorry for the inconvenience."));
    EXPECT_EQ(LabelText(form, "Label2"), QStringLiteral("Please tell author about this problem."));
    EXPECT_EQ(LabelText(form, "Label3"),
              QStringLiteral("We have created an error report that you can send to help us improve\nCorvalis. It does "
                             "not contain any personal information.\nWe will treat this report as confidential and "
                             "anonymous."));
    EXPECT_EQ(LabelText(form, "Label4"), QStringLiteral("To see what data this error report contains, "));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btSend"))->text(), QStringLiteral("&Send Error Report"));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btDontSend"))->text(), QStringLiteral("&Don't Send"));

    form.show();
    EXPECT_FALSE(form.edErrorData->isVisible());
    EXPECT_EQ(form.edErrorData->toPlainText(), QStringLiteral("Boom. System: Linux. Stack: A; "));
    form.ShowData();
    EXPECT_TRUE(form.edErrorData->isVisible());
}

TEST(DebugForm, MailLinkKeepsTheWholeReport)
{
    const QUrl url(TDebugForm::MailLink(QStringLiteral("a & b #c ?d")));
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    const QString query = url.query(QUrl::FullyDecoded);
    EXPECT_TRUE(query.endsWith(QStringLiteral("body=\"a & b #c ?d\""))) << query.toStdString();
}

TEST(DebugForm, OneReportWindowAtATime)
{
    int shown = 0;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(TDebugForm::Current(), nullptr);
        ++shown;
        TDebugForm::ShowErrorReport(QStringLiteral("second")); // dropped: returns at once
        TDebugForm::Current()->reject();
    });
    TDebugForm::ShowErrorReport(QStringLiteral("first"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(TDebugForm::Current(), nullptr);
}

TEST(ErrorsForm, ShowsAndEmptiesTheList)
{
    AddError(QStringLiteral("one"));
    AddError(QStringLiteral("two"));
    QString text;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TErrorsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Some Errors Occurred"));
        EXPECT_TRUE(form->ErrorsList->isReadOnly());
        text = form->ErrorsList->toPlainText();
        form->resize(300, 200);
        EXPECT_EQ(form->btOk->y(), 200 - 36);
        EXPECT_EQ(form->ErrorsList->height(), 200 - 41);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form->ErrorsList, &escape);
    });
    TErrorsForm::ShowErrors(nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral(": one\n")) && text.endsWith(QStringLiteral(": two"))) << text.toStdString();
    EXPECT_TRUE(ErrorList().Entries().isEmpty());
}

TEST(ErrorsForm, TakesPartInLanguages)
{
    InstallWindowLanguage(); // as the program does at start
    const QStringList lines = GetCurrentLngList();
    const qsizetype part = lines.indexOf(QStringLiteral("# ErrorsForm"));
    ASSERT_GT(part, lines.indexOf(QStringLiteral("# CfgForm"))); // after the options dialog
    EXPECT_EQ(lines.value(part + 1), QStringLiteral("ErrorsForm.Caption").leftJustified(50)
                                         + QStringLiteral(" = Some Errors Occurred"));

    // A language file translates the window, not the errors it lists.
    test::WriteHomeFile(QStringLiteral("Languages/Probe.lng"),
                        "ErrorsForm.Caption = Fehler aufgetreten\r\nErrorsForm.ErrorsList.Item0 = nicht\r\n");
    ASSERT_TRUE(SetLanguage(QStringLiteral("Probe")));
    AddError(QStringLiteral("one"));
    QString caption, text;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TErrorsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        text = form->ErrorsList->toPlainText();
        form->reject();
    });
    TErrorsForm::ShowErrors(nullptr);
    EXPECT_EQ(caption, QStringLiteral("Fehler aufgetreten"));
    EXPECT_TRUE(text.endsWith(QStringLiteral(": one"))) << text.toStdString();
    Strings().Add(QStringLiteral("ErrorsForm.Caption"), QString()); // back to the designed caption
    Strings().Init();
    Config().Language.clear();
}

} // namespace
