#include "core/userinterface.h"

#include "tests/support/scriptedquestions.h"

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TEST(UserInterface, WithoutBoxesQuestionsTakeTheirDefault)
{
    struct Case {
        QuestionButtons buttons;
        Answer defaultAnswer, expected;
    } cases[] = {
        {QuestionButtons::YesNo, Answer::Yes, Answer::Yes},
        {QuestionButtons::YesNo, Answer::No, Answer::No},
        {QuestionButtons::YesNo, Answer::Cancel, Answer::No}, // no Cancel button
        {QuestionButtons::YesNoCancel, Answer::Cancel, Answer::Cancel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AskQuestion(QStringLiteral("?"), c.buttons, c.defaultAnswer), c.expected);
    EXPECT_TRUE(AskUser(QStringLiteral("?"), true));
    EXPECT_FALSE(AskUser(QStringLiteral("?"), false));
}

TEST(UserInterface, ScriptedAnswersInOrderThenDefaultsAndThePreviousInterfaceReturns)
{
    test::ScriptedQuestions outer;
    {
        test::ScriptedQuestions inner;
        inner.Answer(Answer::Cancel);
        inner.Answer(true);
        inner.Answer(Answer::Cancel);
        EXPECT_EQ(AskQuestion(QStringLiteral("Save changes?"), QuestionButtons::YesNoCancel, Answer::Yes),
                  Answer::Cancel);
        EXPECT_EQ(inner.LastButtons, QuestionButtons::YesNoCancel);
        EXPECT_EQ(inner.LastDefault, Answer::Yes);
        EXPECT_TRUE(AskUser(QStringLiteral("Rewrite?"), false));
        EXPECT_FALSE(AskUser(QStringLiteral("Delete?"), true)) << "a yes/no question is never cancelled";
        EXPECT_FALSE(AskUser(QStringLiteral("Again?"), false)) << "unscripted: the default";
        ShowMessage(MessageKind::Warning, QStringLiteral("careful"));
        EXPECT_EQ(inner.Questions,
                  (QStringList{QStringLiteral("Save changes?"), QStringLiteral("Rewrite?"), QStringLiteral("Delete?"),
                               QStringLiteral("Again?")}));
        EXPECT_EQ(inner.Messages, QStringList{QStringLiteral("careful")});
        EXPECT_EQ(inner.Kinds.front(), MessageKind::Warning);
    }
    ShowMessage(MessageKind::Error, QStringLiteral("after"));
    EXPECT_EQ(outer.Messages, QStringList{QStringLiteral("after")});
    EXPECT_TRUE(outer.Questions.isEmpty());
}

} // namespace
