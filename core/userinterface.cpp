#include "core/userinterface.h"

#include <cstdio>
#include <utility>

namespace corvix {
namespace {

UserInterface& Installed()
{
    static UserInterface ui;
    return ui;
}

} // namespace

UserInterface SetUserInterface(UserInterface ui) { return std::exchange(Installed(), std::move(ui)); }

void ShowMessage(MessageKind kind, const QString& text)
{
    if (Installed().showMessage) {
        Installed().showMessage(kind, text);
        return;
    }
    const char* prefix = kind == MessageKind::Error ? "error: " : kind == MessageKind::Warning ? "warning: " : "";
    std::fprintf(stderr, "Corvix: %s%s\n", prefix, text.toLocal8Bit().constData());
}

Answer AskQuestion(const QString& question, QuestionButtons buttons, Answer defaultAnswer)
{
    if (buttons == QuestionButtons::YesNo && defaultAnswer == Answer::Cancel)
        defaultAnswer = Answer::No; // no Cancel button to fall back on
    if (!Installed().ask)
        return defaultAnswer;
    const Answer answer = Installed().ask(question, buttons, defaultAnswer);
    // A yes/no box closed with Escape counts as "no".
    return buttons == QuestionButtons::YesNo && answer == Answer::Cancel ? Answer::No : answer;
}

bool AskUser(const QString& question, bool defaultAnswer)
{
    return AskQuestion(question, QuestionButtons::YesNo, defaultAnswer ? Answer::Yes : Answer::No) == Answer::Yes;
}

} // namespace corvix
