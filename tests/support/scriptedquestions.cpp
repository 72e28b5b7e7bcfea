#include "tests/support/scriptedquestions.h"

#include <utility>

namespace corvix::test {

ScriptedQuestions::ScriptedQuestions()
{
    UserInterface ui;
    ui.showMessage = [this](MessageKind kind, const QString& text) {
        Messages << text;
        Kinds.push_back(kind);
    };
    ui.ask = [this](const QString& question, QuestionButtons buttons, corvix::Answer defaultAnswer) {
        Questions << question;
        LastButtons = buttons;
        LastDefault = defaultAnswer;
        if (answers_.empty())
            return defaultAnswer;
        const corvix::Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    };
    previous_ = SetUserInterface(std::move(ui));
}

ScriptedQuestions::~ScriptedQuestions() { SetUserInterface(std::move(previous_)); }

} // namespace corvix::test
