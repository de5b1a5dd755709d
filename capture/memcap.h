#pragma once
// MemCap: the capture window handle the camera window keeps, the procedures
// the capture window calls back, and two small helpers. Each callback has the
// form its setter expects (vfw::CAP...CALLBACK) and returns 0; only the status
// and error callbacks are ever registered.

#include <cstdint>

#include "vfw/avicap32.h"
#include "win32/win32.h"

namespace MemCap {

using win32::HWND;
using win32::LRESULT;

// The capture window of the camera window's latest opening; 0 until the first
// one. Closing the camera window leaves it as it was.
inline HWND hCapWnd = 0;

// Status reports reach the user nowhere.
LRESULT StatusCallback(HWND hwnd, int32_t id, const char* text);

// For a non-zero id, whatever the text (a null one included), shows the modal
// box "No hay cámara" titled "Cámara" and returns once it is closed. Id 0 shows
// nothing.
LRESULT ErrorCallback(HWND hwnd, int32_t id, const char* text);

// The frame is neither kept nor shown.
LRESULT FrameCallback(HWND hwnd, vfw::VIDEOHDR* header);
LRESULT YieldCallback(HWND hwnd);
LRESULT WaveStreamCallback(HWND hwnd, vfw::WAVEHDR* header);

// Leaves the capture window where and as large as it was made.
void ResizeCaptureWindow(HWND hwnd);

// The modal box "En construcción" titled "Tolvik"; the program never calls it.
int32_t ShowUnderConstruction(int32_t a, int32_t b);

}  // namespace MemCap
