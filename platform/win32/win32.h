#pragma once
// Window handles and messages, the part of user32 the program talks to.
//
// Our windows get 32-bit handles from a registry (never reused within a run).
// SendMessageA delivers a message to the window's message handler on the
// calling thread and returns its answer; a handle that names no window (0, or
// a window already destroyed) answers 0. As on 64-bit Windows, wParam and
// lParam are pointer-sized, so an lParam can carry an address.

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace win32 {

using HWND = uint32_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = int32_t;

// Something that answers messages, usually a widget of ours.
class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// The handle of a widget, registering it on first use. A registered widget
// leaves the registry when it is destroyed. `handler` (optional) answers the
// messages sent to the handle; without one every message answers 0.
HWND HandleOf(QWidget* window, MessageHandler* handler = nullptr);

// Stops delivering messages to the window's handler; its handle then answers
// 0 like a destroyed window's. A handler calls this from its destructor, so no
// message reaches it half-destroyed (a widget leaves the registry only once
// QObject's destructor runs, after the derived parts are gone).
void DetachMessageHandler(QWidget* window);

// The widget a handle names, or nullptr.
QWidget* WindowFromHandle(HWND hwnd);

// The client area of a window, where child windows are placed and measured
// from: a main window's central widget, the widget a window names in its
// "clientArea" property (a window with a menu bar of its own), or the window.
QWidget* ClientArea(QWidget* window);

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Sets the window's caption from a NUL-terminated single-byte text
// (Latin-1, the program's ANSI code page). Non-zero on success.
int32_t SetWindowTextA(HWND hwnd, const char* text);

// A hook that sees every message sent, after the window has answered it.
// Tests install one; the program never does. Pass an empty function to remove.
struct SentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
};
using MessageHook = std::function<void(const SentMessage&)>;
void SetMessageHook(MessageHook hook);

}  // namespace win32
