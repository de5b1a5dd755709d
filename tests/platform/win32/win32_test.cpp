/*
 * Tests the win32 layer's window handles, made for widgets by HandleOf and found again by
 * WindowFromHandle, and SendMessageA, which passes a message to the MessageHandler attached to a
 * handle. Echo attaches itself through HandleOf(this, this) and detaches in its destructor, so
 * sends after that reach no handler and answer zero. A hook set by SetMessageHook sees sends with
 * their answers until it is cleared.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <QWidget>
#include <memory>
#include <set>
#include <vector>

#include "win32/win32.h"

using namespace win32;

namespace {

// Echo answers msg + 1 so its answer differs from the zero of an unanswered send: message 1034
// answers 1035.
class Echo : public QWidget, public MessageHandler {
public:
    Echo() : hwnd(HandleOf(this, this)) {}
    // Detaching first keeps a later send to this handle from reaching a destroyed object.
    ~Echo() override { DetachMessageHandler(this); }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        thread = QThread::currentThread();
        last = {hwnd, msg, wParam, lParam, 0};
        return LRESULT(msg + 1);
    }
    const HWND hwnd;
    QThread* thread = nullptr;
    SentMessage last{};
};

}  // namespace

TEST(WindowHandles, AreNonZeroDistinctAndNeverReused) {
    std::set<HWND> seen;
    for (int i = 0; i < 20; ++i) {
        auto w = std::make_unique<QWidget>();  // freed each round: its address may come back
        const HWND h = HandleOf(w.get());
        EXPECT_NE(h, 0u);
        EXPECT_EQ(HandleOf(w.get()), h);
        EXPECT_EQ(WindowFromHandle(h), w.get());
        // A fresh handle each round means a stale handle cannot reach a new widget at a reused
        // address.
        EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " reused";
    }
}

TEST(WindowHandles, SendMessageAnswersOnTheCallingThreadAndCarriesAPointerSizedLParam) {
    Echo window;
    // A value wider than 32 bits shows the lParam reaches WindowProc whole.
    const LPARAM address = LPARAM(0x7F00DEADBEEF);
    EXPECT_EQ(SendMessageA(window.hwnd, 1034, 7, address), 1035);
    EXPECT_EQ(window.thread, QThread::currentThread());
    EXPECT_EQ(window.last.wParam, 7u);
    EXPECT_EQ(window.last.lParam, address);
}

TEST(WindowHandles, HandleZeroDestroyedAndDetachedWindowsAnswerZeroAndTheHookSeesAll) {
    std::vector<SentMessage> seen;
    SetMessageHook([&](const SentMessage& m) { seen.push_back(m); });
    auto window = std::make_unique<Echo>();
    const HWND live = window->hwnd;
    EXPECT_EQ(SendMessageA(live, 5, 1, 2), 6);
    EXPECT_EQ(SendMessageA(0, 5, 1, 2), 0);
    window.reset();
    EXPECT_EQ(SendMessageA(live, 5, 1, 2), 0);
    EXPECT_EQ(WindowFromHandle(live), nullptr);
    EXPECT_EQ(SetWindowTextA(live, "x"), 0);

    Echo detached;
    DetachMessageHandler(&detached);
    EXPECT_EQ(SendMessageA(detached.hwnd, 5, 1, 2), 0);
    // With the hook cleared, the next send is not recorded, so the count of four ends at the send
    // to the detached window.
    SetMessageHook({});
    SendMessageA(live, 5, 1, 2);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].answer, 6);
    EXPECT_EQ(seen[0].hwnd, live);
    EXPECT_EQ(seen[1].hwnd, 0u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].answer, 0);
}

TEST(WindowHandles, SetWindowTextTakesLatin1) {
    QWidget w;
    // The byte 0xE1 must become á, as Latin-1 reads it.
    EXPECT_NE(SetWindowTextA(HandleOf(&w), "C\xe1mara"), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cámara"));
}
