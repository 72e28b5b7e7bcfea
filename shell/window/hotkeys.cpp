#include "shell/window/hotkeys.h"

#include "core/checkpoint.h"
#include "core/config.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

namespace corvix {
namespace {

// The masks the key state carries besides the shortcut's own: Caps Lock and
// Num Lock (Mod2 on common layouts).  A grab is made for each combination
// so that the key works whatever the lock keys are.
constexpr std::array<std::uint16_t, 4> LockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr std::uint16_t ShortcutMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The X key symbol of a Qt key, 0 for keys not offered as hot keys.
std::uint32_t KeySym(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint32_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::uint32_t('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + std::uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Pause: return 0xff13;
    default: return 0;
    }
}

// The first key code whose mapping holds the symbol, 0 when none does.
std::uint8_t KeyCode(xcb_connection_t* c, std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)),
                                       nullptr),
        &std::free);
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count; ++code)
        for (int column = 0; column < perCode && column < 2; ++column)
            if (syms[code * perCode + column] == keysym)
                return std::uint8_t(setup->min_keycode + code);
    return 0;
}

} // namespace

TGlobalHotKeys::TGlobalHotKeys(QObject* parent) : QObject(parent)
{
    if (Connection())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

TGlobalHotKeys::~TGlobalHotKeys()
{
    while (!grabs_.empty())
        DeleteHotKey(grabs_.begin()->first);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QString TGlobalHotKeys::Unavailable()
{
    if (Connection())
        return {};
    return QStringLiteral("Global hot keys are not available on this desktop (%1).")
        .arg(QGuiApplication::platformName());
}

bool TGlobalHotKeys::InitHotKey(const QKeySequence& shortcut, int id)
{
    Checkpoint("HKU.IHKInitHotKey");
    DeleteHotKey(id);
    xcb_connection_t* c = Connection();
    if (!c || shortcut.isEmpty())
        return false;
    const QKeyCombination combination = shortcut[0];
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    std::uint16_t modifiers = 0;
    if (mods & Qt::ShiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (mods & Qt::ControlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (mods & Qt::AltModifier)
        modifiers |= XCB_MOD_MASK_1;
    if (mods & Qt::MetaModifier)
        modifiers |= XCB_MOD_MASK_4;
    const std::uint32_t keysym = KeySym(int(combination.key()));
    const std::uint8_t code = keysym ? KeyCode(c, keysym) : 0;
    const xcb_window_t root = RootWindow(c);
    if (!code || root == XCB_WINDOW_NONE)
        return false;

    bool refused = false;
    for (std::uint16_t lock : LockVariants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, root, std::uint16_t(modifiers | lock), code,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error); // another program holds the key
            refused = true;
        }
    }
    grabs_[id] = {modifiers, code};
    if (refused) {
        DeleteHotKey(id);
        return false;
    }
    return true;
}

void TGlobalHotKeys::DeleteHotKey(int id)
{
    const auto it = grabs_.find(id);
    if (it == grabs_.end())
        return;
    if (xcb_connection_t* c = Connection()) {
        const xcb_window_t root = RootWindow(c);
        for (std::uint16_t lock : LockVariants)
            xcb_ungrab_key(c, it->second.KeyCode, root, std::uint16_t(it->second.Modifiers | lock));
        xcb_flush(c);
    }
    grabs_.erase(it);
}

bool TGlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || grabs_.empty())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    for (const auto& [id, grab] : grabs_) {
        if (press->detail == grab.KeyCode && (press->state & ShortcutMask) == grab.Modifiers) {
            if (OnPressed) {
                // Out of the event filter: the handler may show windows.
                QMetaObject::invokeMethod(
                    this, [this, pressed = id] { if (OnPressed) OnPressed(pressed); }, Qt::QueuedConnection);
            }
            return true;
        }
    }
    return false;
}

TMainHotKey::TMainHotKey(QObject* parent, std::function<void()> show) : QObject(parent)
{
    keys_.OnPressed = [show = std::move(show)](int id) {
        if (id == MainHotKeyId)
            show();
    };
}

QString ApplyHotKey(TGlobalHotKeys& keys, const QString& setting, int id)
{
    const QKeySequence key(setting, QKeySequence::PortableText);
    if (key.isEmpty()) {
        keys.DeleteHotKey(id);
        return {};
    }
    const QString unavailable = TGlobalHotKeys::Unavailable();
    if (!unavailable.isEmpty())
        return unavailable;
    keys.InitHotKey(key, id);
    return {};
}

QString TMainHotKey::Apply() { return ApplyHotKey(keys_, Config().HotKey, MainHotKeyId); }

} // namespace corvix
