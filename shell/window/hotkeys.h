#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace corvix {

// System-wide hot keys on an X11 display: a key with Shift, Ctrl and/or Alt
// grabbed on the root window, so that it reaches the program whatever window
// has the focus.  Each registration has an id; registering an id again
// withdraws its old key first.  Other displays (Wayland, offscreen) give no
// program such keys: nothing is registered there and Unavailable() says why.
class TGlobalHotKeys : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TGlobalHotKeys(QObject* parent = nullptr);
    ~TGlobalHotKeys() override;

    // Empty when this display has global hot keys, else the reason for the user.
    static QString Unavailable();

    // Registers the first key of `shortcut` under `id`.  A key without Shift,
    // Ctrl or Alt, a key the display has no key for, or one another program
    // holds registers nothing.  Returns whether the key is registered.
    bool InitHotKey(const QKeySequence& shortcut, int id);
    void DeleteHotKey(int id);
    bool Registered(int id) const { return grabs_.count(id) != 0; }

    // Called on the main thread with the id of a pressed key.
    std::function<void(int id)> OnPressed;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct TGrab {
        std::uint16_t Modifiers = 0;
        std::uint8_t KeyCode = 0;
    };
    std::map<int, TGrab> grabs_;
};

// The ids of the program's hot keys.
inline constexpr int MainHotKeyId = 1;
inline constexpr int SentrelHotKeyId = 2;

// Registers a hot key setting (shortcut text, empty: none) under id, or
// withdraws the key when the setting is empty.  Returns the text for the
// status bar when global keys are not available on this display.
QString ApplyHotKey(TGlobalHotKeys& keys, const QString& setting, int id);

// The main window's hot key (id 1, the "HotKey" setting): brings the window
// up.  `show` runs on a press; Apply registers the setting as it now is and
// returns a text for the status bar when global keys are not available.
class TMainHotKey : public QObject {
public:
    TMainHotKey(QObject* parent, std::function<void()> show);
    QString Apply();
    const TGlobalHotKeys& Keys() const { return keys_; }

private:
    TGlobalHotKeys keys_;
};

} // namespace corvix
