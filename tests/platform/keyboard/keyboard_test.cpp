/*
 * Checks keybd_event. Each call passes its virtual key, scan code, flags and extra info unchanged
 * to the hook set by SetKeyHook, in call order, and an empty hook stops the reports. Events are
 * reported as injected only on the xcb platform, where XTest really presses and releases the key
 * in the server. Elsewhere the hook still runs but nothing is injected. KeysymOfVirtualKey maps
 * virtual keys to X keysyms and gives 0 for a key it does not map.
 */
#include "keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <vector>

// X11 headers last: their macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

TEST(Keyboard, EveryCallReachesTheHookInOrder) {
    std::vector<win32::KeyEvent> seen;
    win32::SetKeyHook([&](const win32::KeyEvent& e) { seen.push_back(e); });
    win32::keybd_event(win32::VK_LWIN, 0, 0, 0);
    win32::keybd_event('M', 7, win32::KEYEVENTF_KEYUP, 42);
    // Clears the hook, so the next call is not recorded and seen holds only two events.
    win32::SetKeyHook({});
    win32::keybd_event('M', 0, 0, 0);  // no hook any more

    ASSERT_EQ(seen.size(), 2u);
    // VK_LWIN is 0x5B and 'M' is 0x4D; KEYEVENTF_KEYUP is flag 2.
    EXPECT_EQ(seen[0].vk, 0x5B);
    EXPECT_EQ(seen[0].flags, 0u);
    EXPECT_EQ(seen[1].vk, 0x4D);
    EXPECT_EQ(seen[1].scan, 7);
    EXPECT_EQ(seen[1].flags, 2u);
    EXPECT_EQ(seen[1].extraInfo, 42u);
}

TEST(Keyboard, NothingIsInjectedOffX11) {
    if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "running on X11";
    // Starts as true, so the test also fails if the hook never runs.
    bool injected = true;
    win32::SetKeyHook([&](const win32::KeyEvent& e) { injected = e.injected; });
    win32::keybd_event(win32::VK_LWIN, 0, 0, 0);
    win32::keybd_event(win32::VK_LWIN, 0, win32::KEYEVENTF_KEYUP, 0);
    win32::SetKeyHook({});
    EXPECT_FALSE(injected);
}

// On X11 the key really goes down and up in the server (on_xvfb.sh runs this
// against a private Xvfb; on the offscreen platform it skips).
TEST(Keyboard, InjectsThroughXTestOnX11) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server: see on_xvfb.sh";
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    Display* display = x11->display();
    const KeyCode super = XKeysymToKeycode(display, XK_Super_L);
    ASSERT_NE(super, 0) << "the server's keymap has no Super_L";
    auto isDown = [&] {
        char keys[32];
        XQueryKeymap(display, keys);  // a round trip: the fake event is handled by then
        // The keymap has 256 bits, one per keycode; keycode 133, for instance, is bit 5 of byte
        // 16.
        return ((keys[super / 8] >> (super % 8)) & 1) != 0;
    };
    std::vector<bool> injected;
    win32::SetKeyHook([&](const win32::KeyEvent& e) { injected.push_back(e.injected); });

    win32::keybd_event(win32::VK_LWIN, 0, 0, 0);
    const bool downAfterPress = isDown();
    win32::keybd_event(win32::VK_LWIN, 0, win32::KEYEVENTF_KEYUP, 0);
    const bool downAfterRelease = isDown();
    win32::SetKeyHook({});

    // Both the press and the release reach the hook marked as injected.
    EXPECT_EQ(injected, (std::vector<bool>{true, true}));
    EXPECT_TRUE(downAfterPress);
    EXPECT_FALSE(downAfterRelease);
}

TEST(Keyboard, VirtualKeysMapToTheirKeysyms) {
    const struct {
        uint8_t vk;
        unsigned long keysym;
    } rows[] = {
        {0x5B, XK_Super_L}, {'M', XK_m}, {'A', XK_a}, {'Z', XK_z},
        {'0', XK_0},        {0x0D, XK_Return}, {0xFF, 0},
    };
    // Letters map to their lowercase keysyms, and 0xFF has no keysym, so it gives 0.
    for (const auto& row : rows) EXPECT_EQ(win32::KeysymOfVirtualKey(row.vk), row.keysym) << int(row.vk);
}

}  // namespace
