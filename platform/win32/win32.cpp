/*
 * Gives widgets made-up window handles and routes messages sent to a handle to the handler
 * registered for it. Two hashes map handles to widgets and widgets to handles. A widget gets one
 * handle, and both entries are removed when the widget is destroyed. SendMessageA calls the
 * handler, then passes each message with its answer to the hook when one is set.
 */
#include "win32/win32.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace win32 {

namespace {

struct Entry {
    QPointer<QWidget> window;
    MessageHandler* handler = nullptr;
};

struct Registry {
    QHash<HWND, Entry> byHandle;
    QHash<const QWidget*, HWND> byWidget;
    HWND next = 0x00010010;  // real handles are never small numbers
    MessageHook hook;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

HWND HandleOf(QWidget* window, MessageHandler* handler) {
    if (!window) return 0;
    Registry& r = TheRegistry();
    if (auto it = r.byWidget.constFind(window); it != r.byWidget.constEnd()) {
        // Asking again returns the same handle. A non-null handler replaces the old one; a null
        // one leaves it in place.
        if (handler) r.byHandle[*it].handler = handler;
        return *it;
    }
    const HWND hwnd = r.next;
    // Handles grow by 4 and are never handed out again, even after their widget is gone.
    r.next += 4;
    r.byHandle.insert(hwnd, Entry{window, handler});
    r.byWidget.insert(window, hwnd);
    // The widget pointer is captured only as the hash key to remove; the lambda never dereferences
    // it.
    QObject::connect(window, &QObject::destroyed, [hwnd, window] {
        Registry& reg = TheRegistry();
        reg.byHandle.remove(hwnd);
        reg.byWidget.remove(window);
    });
    return hwnd;
}

void DetachMessageHandler(QWidget* window) {
    Registry& r = TheRegistry();
    if (auto it = r.byWidget.constFind(window); it != r.byWidget.constEnd())
        r.byHandle[*it].handler = nullptr;
}

QWidget* WindowFromHandle(HWND hwnd) {
    const Registry& r = TheRegistry();
    auto it = r.byHandle.constFind(hwnd);
    return it == r.byHandle.constEnd() ? nullptr : it->window.data();
}

QWidget* ClientArea(QWidget* window) {
    if (!window) return nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
        return main->centralWidget();
    // A window can name another widget as its client area through the "clientArea" property.
    if (auto* client = window->property("clientArea").value<QWidget*>()) return client;
    return window;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Registry& r = TheRegistry();
    LRESULT answer = 0;
    auto it = r.byHandle.constFind(hwnd);
    // A message to an unknown handle, a destroyed widget or a window with no handler answers 0,
    // but still reaches the hook.
    if (it != r.byHandle.constEnd() && it->window && it->handler) {
        MessageHandler* handler = it->handler;  // the handler may register windows
        answer = handler->WindowProc(msg, wParam, lParam);
    }
    // A copy: the hook may replace itself while it runs.
    if (MessageHook hook = r.hook) hook(SentMessage{hwnd, msg, wParam, lParam, answer});
    return answer;
}

int32_t SetWindowTextA(HWND hwnd, const char* text) {
    QWidget* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    w->setWindowTitle(QString::fromLatin1(text ? text : ""));
    return 1;
}

void SetMessageHook(MessageHook hook) { TheRegistry().hook = std::move(hook); }

}  // namespace win32
