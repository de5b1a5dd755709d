#pragma once
// A parent window holding a capture window made as the camera window makes
// it, with a synthetic driver as driver 0, and callbacks that record what the
// capture window reports and whether a message was being sent at the time.

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <string>
#include <vector>

#include "vfw/avicap32.h"
#include "vfw/capture_window.h"
#include "vfw/synthetic_driver.h"

namespace vfwtest {

using namespace vfw;

struct Report {
    int32_t id;
    std::string text;
    int sendDepth;  // messages being sent when the callback ran
};

struct Recorded {
    std::vector<Report> status, errors;
    std::vector<int> frameNumbers;
    std::vector<uint32_t> frameBytes;
    bool frameOffMainThread = false;
    int frameHeight = 120;  // rows of the frames the frame callback decodes
    int sendDepth = 0;
};
inline Recorded recorded;

inline LRESULT RecordStatus(HWND, int32_t id, const char* text) {
    recorded.status.push_back({id, text ? text : "", recorded.sendDepth});
    return 0;
}
inline LRESULT RecordError(HWND, int32_t id, const char* text) {
    recorded.errors.push_back({id, text ? text : "", recorded.sendDepth});
    return 0;
}
inline LRESULT RecordFrame(HWND, VIDEOHDR* header) {
    if (QThread::currentThread() != qApp->thread()) recorded.frameOffMainThread = true;
    // The top-left pixel is the first pixel of the last (bottom-up) row.
    const int row = int(header->dwBytesUsed) / recorded.frameHeight;
    const uint8_t* first = header->lpData + (recorded.frameHeight - 1) * row;
    recorded.frameNumbers.push_back(first[2] | first[1] << 8 | first[0] << 16);
    recorded.frameBytes.push_back(header->dwBytesUsed);
    return 0;
}

class CaptureWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorded = Recorded{};
        parent.resize(525, 549);
        parent.show();
        hwnd = capCreateCaptureWindowA("C\xe1mara de pruebas", 0x50C40000, 225, 13, 216, 220,
                                       win32::HandleOf(&parent), 0);
        ASSERT_NE(hwnd, 0u);
    }

    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        ++recorded.sendDepth;
        const LRESULT answer = win32::SendMessageA(hwnd, msg, wParam, lParam);
        --recorded.sendDepth;
        return answer;
    }
    LRESULT SendPointer(UINT msg, WPARAM wParam, const void* p) { return Send(msg, wParam, LPARAM(p)); }
    template <class F>
    LRESULT SetCallback(UINT msg, F* procedure) { return Send(msg, 0, AddressOf(procedure)); }

    CaptureWindow* Window() const { return qobject_cast<CaptureWindow*>(win32::WindowFromHandle(hwnd)); }
    SyntheticDriver* Driver() const { return SyntheticDriver::Latest(); }

    ScopedDriverList drivers{{SyntheticDriver::Entry()}};
    QWidget parent;
    HWND hwnd = 0;
};

}  // namespace vfwtest
