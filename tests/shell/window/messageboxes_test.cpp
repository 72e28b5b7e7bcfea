// The real message boxes the windowed program installs for messages and
// questions: caption, parent, buttons, default button and the answer given.

#include "core/errorreport.h"
#include "core/userinterface.h"
#include "shell/window/windowstart.h"
#include "tests/support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace corvix;

namespace {

// What the box on screen looked like when it was answered.
struct TSeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget* parent = nullptr;
};

// Clicks the given button of the box that comes up next and records it.
void AnswerNextBox(QMessageBox::StandardButton click, std::optional<TSeenBox>& seen)
{
    QTimer::singleShot(0, [click, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = TSeenBox{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                        box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton,
                        box->parentWidget()};
        box->button(click)->click();
    });
}

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.show();
        InstallWindowedUserInterface();
        ASSERT_TRUE(Activate());
    }
    // The offscreen platform does not give activation back when a box closes.
    bool Activate()
    {
        window_.activateWindow();
        return test::WaitUntil([this] { return QApplication::activeWindow() == &window_; }, 2000);
    }
    void TearDown() override
    {
        SetUserInterface({});
        SetErrorReportSink({});
    }
    QMainWindow window_;
};

TEST_F(MessageBoxes, QuestionsAppearOverTheActiveWindowAndReturnTheClickedButton)
{
    struct Case {
        QuestionButtons buttons;
        Answer defaultAnswer;
        QMessageBox::StandardButton click;
        QMessageBox::StandardButtons offered;
        QMessageBox::StandardButton defaultButton;
        Answer expected;
    };
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    const Case cases[] = {
        {QuestionButtons::YesNo, Answer::No, QMessageBox::Yes, yesNo, QMessageBox::No, Answer::Yes},
        {QuestionButtons::YesNo, Answer::Yes, QMessageBox::No, yesNo, QMessageBox::Yes, Answer::No},
        {QuestionButtons::YesNoCancel, Answer::Yes, QMessageBox::Cancel, yesNo | QMessageBox::Cancel,
         QMessageBox::Yes, Answer::Cancel},
        {QuestionButtons::YesNoCancel, Answer::Cancel, QMessageBox::No, yesNo | QMessageBox::Cancel,
         QMessageBox::Cancel, Answer::No},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Activate());
        std::optional<TSeenBox> seen;
        AnswerNextBox(c.click, seen);
        EXPECT_EQ(AskQuestion(QStringLiteral("Save changes?\r\nNow"), c.buttons, c.defaultAnswer), c.expected);
        ASSERT_TRUE(seen.has_value()) << "no message box appeared";
        EXPECT_EQ(seen->caption, QStringLiteral("Corvalis"));
        EXPECT_EQ(seen->text, QStringLiteral("Save changes?\nNow"));
        EXPECT_EQ(seen->icon, QMessageBox::Question);
        EXPECT_EQ(seen->buttons, c.offered);
        EXPECT_EQ(seen->defaultButton, c.defaultButton);
        EXPECT_EQ(seen->parent, &window_);
    }
    // The yes/no form gives a plain truth value.
    std::optional<TSeenBox> seen;
    AnswerNextBox(QMessageBox::Yes, seen);
    EXPECT_TRUE(AskUser(QStringLiteral("Rewrite?"), false));
}

TEST_F(MessageBoxes, MessagesShowTheirKind)
{
    const std::pair<MessageKind, QMessageBox::Icon> kinds[] = {{MessageKind::Information, QMessageBox::Information},
                                                              {MessageKind::Warning, QMessageBox::Warning},
                                                              {MessageKind::Error, QMessageBox::Critical}};
    for (const auto& [kind, icon] : kinds) {
        std::optional<TSeenBox> seen;
        AnswerNextBox(QMessageBox::Ok, seen);
        ShowMessage(kind, QStringLiteral("Unable to write file"));
        ASSERT_TRUE(seen.has_value()) << "no message box appeared";
        EXPECT_EQ(seen->caption, QStringLiteral("Corvalis"));
        EXPECT_EQ(seen->text, QStringLiteral("Unable to write file"));
        EXPECT_EQ(seen->icon, icon);
    }
}

} // namespace
