/*
 * Turns keybd_event calls into XTest fake key events. The virtual key is mapped to a keysym, the
 * keysym to the server's keycode, and the press or release is sent and flushed at once. When any
 * step finds nothing (no keysym, no X11 display or XTest, no keycode), nothing is injected, but
 * the call still reaches the hook with injected false. The hook lives in a function-local static,
 * so it exists on first use.
 */
#include "keyboard/keyboard.h"

#include <QGuiApplication>

// X11 headers last: they define macros (None, Bool, KeyPress...) that clash
// with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace win32 {

namespace {

KeyHook& TheHook() {
    static KeyHook hook;
    return hook;
}

// The X display of the running application, or nullptr when it is not on X11
// or the server lacks XTest.
Display* XTestDisplay() {
    // Checked first, because on any other platform there is no X display to ask for.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Queried on every call, so a server without XTest never receives a fake event.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) return nullptr;
    return display;
}

bool Inject(uint8_t vk, bool up) {
    const unsigned long keysym = KeysymOfVirtualKey(vk);
    if (keysym == 0) return false;
    Display* display = XTestDisplay();
    if (!display) return false;
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0) return false;
    // XTest takes an is-press flag, hence the inversion: a release sends False.
    const bool sent = XTestFakeKeyEvent(display, code, up ? False : True, CurrentTime) != 0;
    // Flushed at once, so the event goes to the server now rather than waiting in Xlib's output
    // buffer.
    XFlush(display);
    return sent;
}

}  // namespace

unsigned long KeysymOfVirtualKey(uint8_t vk) {
    // Letters map to lower-case keysyms by offset: 'A' (0x41) gives XK_a and 'C' gives XK_a + 2;
    // digits map the same way from XK_0.
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
    switch (vk) {
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0D: return XK_Return;
    case 0x10: return XK_Shift_L;
    case 0x11: return XK_Control_L;
    case 0x12: return XK_Alt_L;
    case 0x1B: return XK_Escape;
    case 0x20: return XK_space;
    case VK_LWIN: return XK_Super_L;
    case 0x5C: return XK_Super_R;
    default: return 0;
    }
}

void keybd_event(uint8_t bVk, uint8_t bScan, uint32_t dwFlags, uintptr_t dwExtraInfo) {
    const bool injected = Inject(bVk, (dwFlags & KEYEVENTF_KEYUP) != 0);
    // The hook runs after the injection attempt so that it sees the outcome; an empty hook, never
    // set or reset, fails the bool test and is skipped.
    if (const KeyHook& hook = TheHook()) hook(KeyEvent{bVk, bScan, dwFlags, dwExtraInfo, injected});
}

void SetKeyHook(KeyHook hook) { TheHook() = std::move(hook); }

}  // namespace win32
