#include "keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <X11/keysym.h>
#include <vector>

namespace {

TEST(Keyboard, EveryCallReachesTheHookInOrder) {
    std::vector<win32::KeyEvent> seen;
    win32::SetKeyHook([&](const win32::KeyEvent& e) { seen.push_back(e); });
    win32::keybd_event(win32::VK_LWIN, 0, 0, 0);
    win32::keybd_event('M', 7, win32::KEYEVENTF_KEYUP, 42);
    win32::SetKeyHook({});
    win32::keybd_event('M', 0, 0, 0);  // no hook any more

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].vk, 0x5B);
    EXPECT_EQ(seen[0].flags, 0u);
    EXPECT_EQ(seen[1].vk, 0x4D);
    EXPECT_EQ(seen[1].scan, 7);
    EXPECT_EQ(seen[1].flags, 2u);
    EXPECT_EQ(seen[1].extraInfo, 42u);
}

TEST(Keyboard, NothingIsInjectedOffX11) {
    ASSERT_NE(QGuiApplication::platformName(), "xcb") << "the suite runs on the offscreen platform";
    bool injected = true;
    win32::SetKeyHook([&](const win32::KeyEvent& e) { injected = e.injected; });
    win32::keybd_event(win32::VK_LWIN, 0, 0, 0);
    win32::keybd_event(win32::VK_LWIN, 0, win32::KEYEVENTF_KEYUP, 0);
    win32::SetKeyHook({});
    EXPECT_FALSE(injected);
}

TEST(Keyboard, VirtualKeysMapToTheirKeysyms) {
    const struct {
        uint8_t vk;
        unsigned long keysym;
    } rows[] = {
        {0x5B, XK_Super_L}, {'M', XK_m}, {'A', XK_a}, {'Z', XK_z},
        {'0', XK_0},        {0x0D, XK_Return}, {0xFF, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(win32::KeysymOfVirtualKey(row.vk), row.keysym) << int(row.vk);
}

}  // namespace
