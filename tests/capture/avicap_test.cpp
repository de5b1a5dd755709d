/*
 * Checks the capture command wrappers against a fake window that gives a chosen answer to every
 * message. A message hook records each message as it is sent, so every test can compare the
 * handle, message number, wParam and lParam with what the command was asked to send. It also
 * checks how each answer becomes the command's result. Commands fall into two kinds: flag commands
 * turn any non-zero answer into -1, and query commands return the answer unchanged. The two text
 * commands get their own test, because they pass a temporary Latin-1 copy of their argument and
 * write it back into the caller's string.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <vector>

#include "avicap.h"

using namespace AVICAP;
using win32::WPARAM;

namespace {

// A window that answers every message with a chosen value and records what
// the hook saw.
class FakeCaptureWindow : public QWidget, public win32::MessageHandler {
public:
    // The handle is registered for this widget with itself as handler, so a message sent to `hwnd`
    // reaches `WindowProc`. The hook starts recording only after `hwnd` exists.
    FakeCaptureWindow() : hwnd(win32::HandleOf(this, this)) {
        win32::SetMessageHook([this](const win32::SentMessage& m) { seen.push_back(m); });
    }
    // The hook is cleared before the handler is detached. The lambda captures `this`, so a send
    // made while the members are being destroyed must not push into `seen`.
    ~FakeCaptureWindow() override {
        win32::SetMessageHook({});
        win32::DetachMessageHandler(this);
    }
    // Every message gets the same `answer`, whatever its number or arguments, so one setting
    // covers every command in a loop.
    LRESULT WindowProc(win32::UINT, WPARAM, LPARAM) override { return answer; }

    const HWND hwnd;
    // Set before each call. Zero means "failed" to a flag command.
    LRESULT answer = 0;
    // One entry per message the hook saw, in order. Tests clear it between calls and expect
    // exactly one entry.
    std::vector<win32::SentMessage> seen;
};

// Flag results become -1 for any non-zero answer and 0 for zero. Query results are the answer
// itself.
enum Kind { Flag, Query };

// One table row: the wrapper to call, plus the message, wParam and lParam it must send, and how
// its result is shaped.
struct Command {
    const char* name;
    win32::UINT msg;
    std::function<int32_t(HWND)> call;
    WPARAM wParam;
    LPARAM lParam;
    Kind kind;
};

// An address above 4 GiB: lParam is pointer-sized and must carry it intact.
constexpr LPARAM kAddress = LPARAM(0x7F1234567890);
// Built from a signed -1, so every bit of the pointer-sized wParam is set. This is what a -1
// argument must arrive as.
const WPARAM kMinusOne = WPARAM(intptr_t{-1});

// 53 rows (the first test checks this). The two "Size" queries send the same message as their
// sized twins, but with zero wParam and lParam. Each sized call expects its byte count in wParam
// and its buffer address in lParam.
std::vector<Command> AllCommands() {
    const LPARAM a = kAddress;
    return {
        {"capSetCallbackOnError", 1026, [a](HWND h) { return capSetCallbackOnError(h, a); }, 0, a, Flag},
        {"capSetCallbackOnStatus", 1027, [a](HWND h) { return capSetCallbackOnStatus(h, a); }, 0, a, Flag},
        {"capSetCallbackOnYield", 1028, [a](HWND h) { return capSetCallbackOnYield(h, a); }, 0, a, Flag},
        {"capSetCallbackOnFrame", 1029, [a](HWND h) { return capSetCallbackOnFrame(h, a); }, 0, a, Flag},
        {"capSetCallbackOnVideoStream", 1030, [a](HWND h) { return capSetCallbackOnVideoStream(h, a); }, 0, a, Flag},
        {"capSetCallbackOnWaveStream", 1031, [a](HWND h) { return capSetCallbackOnWaveStream(h, a); }, 0, a, Flag},
        {"capGetUserData", 1032, [](HWND h) { return capGetUserData(h); }, 0, 0, Query},
        {"capSetUserData", 1033, [](HWND h) { return capSetUserData(h, -123456); }, 0, -123456, Flag},
        {"capDriverConnect", 1034, [](HWND h) { return capDriverConnect(h, 3); }, 3, 0, Flag},
        {"capDriverDisconnect", 1035, [](HWND h) { return capDriverDisconnect(h); }, 0, 0, Flag},
        {"capDriverGetName", 1036, [a](HWND h) { return capDriverGetName(h, a, 400); }, 400, a, Flag},
        {"capDriverGetVersion", 1037, [a](HWND h) { return capDriverGetVersion(h, a, 800); }, 800, a, Flag},
        {"capDriverGetCaps", 1038, [a](HWND h) { return capDriverGetCaps(h, a, 44); }, 44, a, Flag},
        {"capFileGetCaptureFile", 1045, [a](HWND h) { return capFileGetCaptureFile(h, a, 260); }, 260, a, Flag},
        {"capFileAlloc", 1046, [](HWND h) { return capFileAlloc(h, 1 << 30); }, 0, 1 << 30, Flag},
        {"capFileSetInfoChunk", 1048, [a](HWND h) { return capFileSetInfoChunk(h, a); }, 0, a, Flag},
        {"capFileSaveDIB", 1049, [a](HWND h) { return capFileSaveDIB(h, a); }, 0, a, Flag},
        {"capEditCopy", 1054, [](HWND h) { return capEditCopy(h); }, 0, 0, Flag},
        {"capSetAudioFormat", 1059, [a](HWND h) { return capSetAudioFormat(h, a, 18); }, 18, a, Flag},
        {"capGetAudioFormat", 1060, [a](HWND h) { return capGetAudioFormat(h, a, 18); }, 18, a, Query},
        {"capGetAudioFormatSize", 1060, [](HWND h) { return capGetAudioFormatSize(h); }, 0, 0, Query},
        {"capDlgVideoFormat", 1065, [](HWND h) { return capDlgVideoFormat(h); }, 0, 0, Flag},
        {"capDlgVideoSource", 1066, [](HWND h) { return capDlgVideoSource(h); }, 0, 0, Flag},
        {"capDlgVideoDisplay", 1067, [](HWND h) { return capDlgVideoDisplay(h); }, 0, 0, Flag},
        {"capGetVideoFormat", 1068, [a](HWND h) { return capGetVideoFormat(h, a, 40); }, 40, a, Query},
        {"capGetVideoFormatSize", 1068, [](HWND h) { return capGetVideoFormatSize(h); }, 0, 0, Query},
        {"capSetVideoFormat", 1069, [a](HWND h) { return capSetVideoFormat(h, a, 32767); }, 32767, a, Flag},
        {"capDlgVideoCompression", 1070, [](HWND h) { return capDlgVideoCompression(h); }, 0, 0, Flag},
        {"capPreview", 1074, [](HWND h) { return capPreview(h, -1); }, kMinusOne, 0, Flag},
        {"capOverlay", 1075, [](HWND h) { return capOverlay(h, 0); }, 0, 0, Flag},
        {"capPreviewRate", 1076, [](HWND h) { return capPreviewRate(h, 32767); }, 32767, 0, Flag},
        {"capPreviewScale", 1077, [](HWND h) { return capPreviewScale(h, -1); }, kMinusOne, 0, Flag},
        {"capGetStatus", 1078, [a](HWND h) { return capGetStatus(h, a, 76); }, 76, a, Flag},
        {"capSetScrollPos", 1079, [a](HWND h) { return capSetScrollPos(h, a); }, 0, a, Flag},
        {"capGrabFrame", 1084, [](HWND h) { return capGrabFrame(h); }, 0, 0, Flag},
        {"capGrabFrameNoStop", 1085, [](HWND h) { return capGrabFrameNoStop(h); }, 0, 0, Flag},
        {"capCaptureSequence", 1086, [](HWND h) { return capCaptureSequence(h); }, 0, 0, Flag},
        {"capCaptureSequenceNoFile", 1087, [](HWND h) { return capCaptureSequenceNoFile(h); }, 0, 0, Flag},
        {"capCaptureSetSetup", 1088, [a](HWND h) { return capCaptureSetSetup(h, a, 100); }, 100, a, Flag},
        {"capCaptureGetSetup", 1089, [a](HWND h) { return capCaptureGetSetup(h, a, 100); }, 100, a, Flag},
        {"capSetMCIDeviceName", 1090, [a](HWND h) { return capSetMCIDeviceName(h, a); }, 0, a, Flag},
        {"capGetMCIDeviceName", 1091, [a](HWND h) { return capGetMCIDeviceName(h, a, 64); }, 64, a, Flag},
        {"capCaptureStop", 1092, [](HWND h) { return capCaptureStop(h); }, 0, 0, Flag},
        {"capCaptureAbort", 1093, [](HWND h) { return capCaptureAbort(h); }, 0, 0, Flag},
        {"capCaptureSingleFrameOpen", 1094, [](HWND h) { return capCaptureSingleFrameOpen(h); }, 0, 0, Flag},
        {"capCaptureSingleFrameClose", 1095, [](HWND h) { return capCaptureSingleFrameClose(h); }, 0, 0, Flag},
        {"capCaptureSingleFrame", 1096, [](HWND h) { return capCaptureSingleFrame(h); }, 0, 0, Flag},
        {"capPaletteOpen", 1104, [a](HWND h) { return capPaletteOpen(h, a); }, 0, a, Flag},
        {"capPaletteSave", 1105, [a](HWND h) { return capPaletteSave(h, a); }, 0, a, Flag},
        {"capPalettePaste", 1106, [](HWND h) { return capPalettePaste(h); }, 0, 0, Flag},
        {"capPaletteAuto", 1107, [](HWND h) { return capPaletteAuto(h, 5, 256); }, 5, 256, Flag},
        {"capPaletteManual", 1108, [](HWND h) { return capPaletteManual(h, -1, 236); }, kMinusOne, 236, Flag},
        {"capSetCallbackOnCapControl", 1109, [a](HWND h) { return capSetCallbackOnCapControl(h, a); }, 0, a, Flag},
    };
}

}  // namespace

// Runs every command against every answer, so each pairing of command and answer is checked.
TEST(CaptureCommands, EachSendsItsMessageWithItsArgumentsAndShapesTheAnswer) {
    FakeCaptureWindow window;
    const auto commands = AllCommands();
    // 53 table rows plus the two text commands make 55 wrappers in all.
    ASSERT_EQ(commands.size() + 2, 55u);  // the two text commands are tested below
    // The answers include both extremes of `int32_t` and a small negative value. A flag command
    // must still give -1 for each of these. A query command must return -5 and INT32_MIN
    // unchanged.
    for (const LRESULT answer : {LRESULT{0}, LRESULT{1}, LRESULT{0x7FFFFFFF}, LRESULT{-5}, LRESULT{INT32_MIN}}) {
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(c.name) + " answered " + std::to_string(answer));
            window.answer = answer;
            window.seen.clear();
            // The call goes through the registered handle, so the hook sees the message exactly as
            // the wrapper built it.
            const int32_t result = c.call(window.hwnd);
            // Exactly one message per command: a wrapper that sent twice, or not at all, fails
            // here.
            ASSERT_EQ(window.seen.size(), 1u);
            const win32::SentMessage& m = window.seen[0];
            EXPECT_EQ(m.hwnd, window.hwnd);
            EXPECT_EQ(m.msg, c.msg);
            EXPECT_EQ(m.wParam, c.wParam);
            EXPECT_EQ(m.lParam, c.lParam);
            // Worked case: with answer -5, `capGrabFrame` (Flag) must return -1 and
            // `capGetUserData` (Query) must return -5. With answer 0, both return 0.
            EXPECT_EQ(result, c.kind == Query ? answer : (answer != 0 ? -1 : 0));
        }
    }
}

// Checks result types at compile time and shows why a flag result is not just the answer cut to 16
// bits.
TEST(CaptureCommands, FlagResultIsShortMinusOneAndQueryResultIsTheWholeAnswer) {
    FakeCaptureWindow window;
    // Cut to `int16_t`, 0x10000 would read as 0. The flag rule must still report it as -1.
    window.answer = 0x10000;  // zero in its low 16 bits: still a non-zero answer
    // Flag commands return `int16_t` and queries return `int32_t`. The static asserts pin these
    // return types.
    static_assert(std::is_same_v<decltype(capPreview(0, 0)), int16_t>);
    static_assert(std::is_same_v<decltype(capGetVideoFormatSize(0)), int32_t>);
    EXPECT_EQ(capPreview(window.hwnd, -1), -1);
    EXPECT_EQ(capGetVideoFormatSize(window.hwnd), 0x10000);
}

// With handle 0, no fake window is involved, and every wrapper is still expected to send its
// message and get 0 back.
TEST(CaptureCommands, EveryCommandToAHandleThatNamesNoWindowGetsZero) {
    std::vector<win32::SentMessage> seen;
    // The local vector records the sends, because no window object exists to hold them.
    win32::SetMessageHook([&](const win32::SentMessage& m) { seen.push_back(m); });
    // Handle 0 means no window, so both kinds of command return 0.
    for (const Command& c : AllCommands()) EXPECT_EQ(c.call(0), 0) << c.name;
    QString name = QStringLiteral("x.avi");
    EXPECT_EQ(capFileSetCaptureFile(0, name), 0);
    EXPECT_EQ(capFileSaveAs(0, name), 0);
    win32::SetMessageHook({});
    // All 55 wrappers sent a message even though the handle names no window. The hook records each
    // send's answer as 0.
    ASSERT_EQ(seen.size(), 55u);
    for (const auto& m : seen) EXPECT_EQ(m.answer, 0);
}

// Both text commands get a zero and a non-zero answer, because the write-back must happen either
// way.
TEST(CaptureCommands, TextCommandsPassALatin1CopyAndStoreItBackWhateverTheAnswer) {
    struct Case {
        const char* name;
        win32::UINT msg;
        // Unlike the table commands, these take the file name by non-const reference, because they
        // change it.
        int16_t (*call)(HWND, QString&);
    };
    const Case cases[] = {{"capFileSetCaptureFile", 1044, &capFileSetCaptureFile},
                          {"capFileSaveAs", 1047, &capFileSaveAs}};
    for (const Case& c : cases) {
        for (const LRESULT answer : {LRESULT{0}, LRESULT{7}}) {
            SCOPED_TRACE(c.name);
            FakeCaptureWindow window;
            window.answer = answer;
            QByteArray received;
            // This hook takes over recording for the new window and also reads the text the copy
            // holds.
            win32::SetMessageHook([&](const win32::SentMessage& m) {
                window.seen.push_back(m);
                received = QByteArray(reinterpret_cast<const char*>(m.lParam));  // the copy lives during the send
            });
            // "é" exists in Latin-1 and "€" does not, so one character survives the copy and one
            // does not.
            QString fileName = QStringLiteral("C:\\capturé €.avi");
            // The flag rule applies here too: answer 7 gives -1.
            EXPECT_EQ(c.call(window.hwnd, fileName), answer ? -1 : 0);
            ASSERT_EQ(window.seen.size(), 1u);
            EXPECT_EQ(window.seen[0].msg, c.msg);
            EXPECT_EQ(window.seen[0].wParam, 0u);
            // The copy ends at its NUL, "é" becomes the single byte 0xE9, and "€" becomes '?'.
            EXPECT_EQ(received, QByteArray("C:\\captur\xe9 ?.avi"));
            // The caller's string is replaced by the copy read back, so "€" stays '?' after the
            // call.
            EXPECT_EQ(fileName, QStringLiteral("C:\\capturé ?.avi"));
        }
    }
}
