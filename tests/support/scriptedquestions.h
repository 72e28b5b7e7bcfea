#pragma once

// Answers the program's questions from a script and records what it asked
// and showed, in place of real message boxes.  Installed while it lives; the
// interface installed before comes back on destruction.

#include "core/userinterface.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace corvix::test {

class ScriptedQuestions {
public:
    ScriptedQuestions();
    ~ScriptedQuestions();
    ScriptedQuestions(const ScriptedQuestions&) = delete;
    ScriptedQuestions& operator=(const ScriptedQuestions&) = delete;

    // The answer to the next question; unscripted questions take their default.
    void Answer(corvix::Answer answer) { answers_.push_back(answer); }
    void Answer(bool yes) { Answer(yes ? corvix::Answer::Yes : corvix::Answer::No); }

    // Questions asked and message texts shown, in order.
    QStringList Questions;
    QStringList Messages;
    std::deque<MessageKind> Kinds; // of Messages
    // The buttons and default answer of the last question.
    QuestionButtons LastButtons = QuestionButtons::YesNo;
    corvix::Answer LastDefault = corvix::Answer::No;

private:
    std::deque<corvix::Answer> answers_;
    UserInterface previous_;
};

} // namespace corvix::test
