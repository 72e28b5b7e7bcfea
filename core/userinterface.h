#pragma once

#include <QString>

#include <functional>

namespace corvix {

// The few questions and message boxes that code below the windows needs.
// The windowed program installs real message boxes (captioned "Corvalis");
// without them (service mode, tests) messages go to standard error and
// questions take their non-destructive default answer.
enum class MessageKind { Information, Warning, Error };

struct UserInterface {
    std::function<void(MessageKind, const QString&)> showMessage;
    // Returns true for "yes"; defaultAnswer is what a program that cannot ask takes.
    std::function<bool(const QString& question, bool defaultAnswer)> ask;
};

void SetUserInterface(UserInterface ui);
void ShowMessage(MessageKind kind, const QString& text);
bool AskUser(const QString& question, bool defaultAnswer);

} // namespace corvix
