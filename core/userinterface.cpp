#include "core/userinterface.h"

#include <cstdio>

namespace corvix {
namespace {

UserInterface& Installed()
{
    static UserInterface ui;
    return ui;
}

} // namespace

void SetUserInterface(UserInterface ui) { Installed() = std::move(ui); }

void ShowMessage(MessageKind kind, const QString& text)
{
    if (Installed().showMessage) {
        Installed().showMessage(kind, text);
        return;
    }
    const char* prefix = kind == MessageKind::Error ? "error: " : kind == MessageKind::Warning ? "warning: " : "";
    std::fprintf(stderr, "Corvix: %s%s\n", prefix, text.toLocal8Bit().constData());
}

bool AskUser(const QString& question, bool defaultAnswer)
{
    if (Installed().ask)
        return Installed().ask(question, defaultAnswer);
    return defaultAnswer;
}

} // namespace corvix
