#pragma once

#include "shell/window/mainform.h"

namespace corvix {

// Marks a question or dialog of the main window as open for as long as it
// lives (the main window's own sources only).
class TTamrixMainForm::TModalScope {
public:
    explicit TModalScope(TTamrixMainForm& form) : form_(form) { ++form_.modalDepth_; }
    ~TModalScope() { --form_.modalDepth_; }
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

private:
    TTamrixMainForm& form_;
};

} // namespace corvix
