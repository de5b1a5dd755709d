#pragma once
// user32's keybd_event: puts a key press or release into the system's input.
//
// On X11 the event goes to the X server through the XTest extension, with the
// virtual key mapped to its X keysym (the left Windows key is Super_L, letters
// their lower-case keysym). On any other platform (Wayland, offscreen) or for
// a key without a keysym nothing is injected. Every call, injected or not, is
// shown to the key hook, which is how tests watch the input the program makes.

#include <cstdint>
#include <functional>

namespace win32 {

constexpr uint8_t VK_LWIN = 0x5B;
constexpr uint32_t KEYEVENTF_KEYUP = 0x0002;

void keybd_event(uint8_t bVk, uint8_t bScan, uint32_t dwFlags, uintptr_t dwExtraInfo);

struct KeyEvent {
    uint8_t vk;
    uint8_t scan;
    uint32_t flags;
    uintptr_t extraInfo;
    bool injected;  // true when the X server took the event
};
using KeyHook = std::function<void(const KeyEvent&)>;
// Tests install one; the program never does. Pass an empty function to remove.
void SetKeyHook(KeyHook hook);

// The X keysym for a virtual key, 0 when there is none.
unsigned long KeysymOfVirtualKey(uint8_t vk);

}  // namespace win32
