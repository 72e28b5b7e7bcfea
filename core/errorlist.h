#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace corvix {

// What the main window shows of the error list: an animated indicator in the
// top-left corner of the map view.  The window fills this in; without one
// (service mode, tests) the list works alone.
class IErrorIndicator {
public:
    virtual ~IErrorIndicator() = default;
    virtual void ShowIndicator() = 0; // visible, animated, in front
    virtual void HideIndicator() = 0;
};

// Errors that arise without a user action: the last 10, each time-stamped.
// Main thread only.
class TErrorList {
public:
    static constexpr int Capacity = 10;

    void SetIndicator(IErrorIndicator* indicator) { indicator_ = indicator; }
    // While closing nothing is recorded or shown.
    void SetClosing(bool closing) { closing_ = closing; }
    bool Closing() const { return closing_; }
    // Also called with each added message (service mode prints it for the journal).
    void SetEcho(std::function<void(const QString&)> echo) { echo_ = std::move(echo); }

    void AddError(const QString& message);
    // Hides the indicator and hands back the entries, emptying the list.
    QStringList TakeErrors();

    const QStringList& Entries() const { return entries_; }
    const QString& LastError() const { return lastError_; }

private:
    QStringList entries_;
    QString lastError_;
    IErrorIndicator* indicator_ = nullptr;
    bool closing_ = false;
    std::function<void(const QString&)> echo_;
};

// The program-wide error list.
TErrorList& ErrorList();
inline void AddError(const QString& message) { ErrorList().AddError(message); }

} // namespace corvix
