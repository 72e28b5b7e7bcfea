#pragma once

#include <QString>

#include <functional>

namespace corvix {

// The one way the program shows message boxes and asks questions, from the
// windows and from code below them.  The windowed program installs real
// message boxes (captioned "Corvalis", over the active window); without them
// (service mode, tests) messages go to standard error and questions take
// their default answer.  Tests install a scripted answerer.
enum class MessageKind { Information, Warning, Error };

enum class Answer { Yes, No, Cancel };
// The buttons a question offers.
enum class QuestionButtons { YesNo, YesNoCancel };

struct UserInterface {
    std::function<void(MessageKind, const QString& text)> showMessage;
    // defaultAnswer is the box's default button and what a program that
    // cannot ask takes.
    std::function<Answer(const QString& question, QuestionButtons buttons, Answer defaultAnswer)> ask;
};

// Installs ui and returns the one installed before.
UserInterface SetUserInterface(UserInterface ui);
void ShowMessage(MessageKind kind, const QString& text);
Answer AskQuestion(const QString& question, QuestionButtons buttons, Answer defaultAnswer);
// A yes/no question: true for "yes".
bool AskUser(const QString& question, bool defaultAnswer);

} // namespace corvix
