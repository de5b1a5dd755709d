/*
 * Gives the capture callbacks and helpers their bodies. Five callbacks only return 0 and the
 * resize helper does nothing. The error callback and the under-construction helper each raise a
 * modal box through forms::MsgBox.
 */
#include "memcap.h"

#include <type_traits>

#include "forms/msgbox.h"

namespace MemCap {

// These fail the build if a callback's type stops matching the pointer type its setter takes.
static_assert(std::is_same_v<decltype(&StatusCallback), vfw::CAPSTATUSCALLBACK>);
static_assert(std::is_same_v<decltype(&ErrorCallback), vfw::CAPERRORCALLBACK>);
static_assert(std::is_same_v<decltype(&FrameCallback), vfw::CAPVIDEOCALLBACK>);
static_assert(std::is_same_v<decltype(&YieldCallback), vfw::CAPYIELDCALLBACK>);
static_assert(std::is_same_v<decltype(&WaveStreamCallback), vfw::CAPWAVECALLBACK>);

LRESULT StatusCallback(HWND, int32_t, const char*) { return 0; }

LRESULT ErrorCallback(HWND, int32_t id, const char*) {
    // The text is never read: whatever went wrong, the user is told the same.
    if (id == 0) return 0;
    forms::MsgBox(QStringLiteral("No hay cámara"), forms::vbCritical, QStringLiteral("Cámara"));
    return 0;
}

LRESULT FrameCallback(HWND, vfw::VIDEOHDR*) { return 0; }

LRESULT YieldCallback(HWND) { return 0; }

LRESULT WaveStreamCallback(HWND, vfw::WAVEHDR*) { return 0; }

void ResizeCaptureWindow(HWND) {}

int32_t ShowUnderConstruction(int32_t, int32_t) {
    forms::MsgBox(QStringLiteral("En construcción"), forms::vbInformation, QStringLiteral("Tolvik"));
    return 0;
}

}  // namespace MemCap
