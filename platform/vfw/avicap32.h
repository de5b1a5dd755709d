#pragma once
// Video capture the way the program expects it of avicap32: a capture window
// that answers capture messages, the records those messages fill, and the
// callbacks it makes. Window handles, ids and the records' fields are 32-bit;
// addresses (lParam, procedure addresses, pointers inside VIDEOHDR) are
// pointer-sized, as on 64-bit Windows.

#include <cstdint>

#include "win32/win32.h"

namespace vfw {

using win32::HWND;
using win32::LPARAM;
using win32::LRESULT;
using win32::UINT;
using win32::WPARAM;

// Window styles the capture window honours.
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr uint32_t WS_THICKFRAME = 0x00040000;

// Capture messages: WM_CAP_START + the command's number.
constexpr UINT WM_CAP_START = 0x0400;
constexpr UINT WM_CAP_SET_CALLBACK_ERROR = WM_CAP_START + 2;
constexpr UINT WM_CAP_SET_CALLBACK_STATUS = WM_CAP_START + 3;
constexpr UINT WM_CAP_SET_CALLBACK_YIELD = WM_CAP_START + 4;
constexpr UINT WM_CAP_SET_CALLBACK_FRAME = WM_CAP_START + 5;
constexpr UINT WM_CAP_SET_CALLBACK_VIDEOSTREAM = WM_CAP_START + 6;
constexpr UINT WM_CAP_SET_CALLBACK_WAVESTREAM = WM_CAP_START + 7;
constexpr UINT WM_CAP_GET_USER_DATA = WM_CAP_START + 8;
constexpr UINT WM_CAP_SET_USER_DATA = WM_CAP_START + 9;
constexpr UINT WM_CAP_DRIVER_CONNECT = WM_CAP_START + 10;
constexpr UINT WM_CAP_DRIVER_DISCONNECT = WM_CAP_START + 11;
constexpr UINT WM_CAP_DRIVER_GET_NAME = WM_CAP_START + 12;
constexpr UINT WM_CAP_DRIVER_GET_VERSION = WM_CAP_START + 13;
constexpr UINT WM_CAP_DRIVER_GET_CAPS = WM_CAP_START + 14;
constexpr UINT WM_CAP_FILE_SET_CAPTURE_FILE = WM_CAP_START + 20;
constexpr UINT WM_CAP_FILE_GET_CAPTURE_FILE = WM_CAP_START + 21;
constexpr UINT WM_CAP_FILE_ALLOCATE = WM_CAP_START + 22;
constexpr UINT WM_CAP_FILE_SAVEAS = WM_CAP_START + 23;
constexpr UINT WM_CAP_FILE_SET_INFOCHUNK = WM_CAP_START + 24;
constexpr UINT WM_CAP_FILE_SAVEDIB = WM_CAP_START + 25;
constexpr UINT WM_CAP_EDIT_COPY = WM_CAP_START + 30;
constexpr UINT WM_CAP_SET_AUDIOFORMAT = WM_CAP_START + 35;
constexpr UINT WM_CAP_GET_AUDIOFORMAT = WM_CAP_START + 36;
constexpr UINT WM_CAP_DLG_VIDEOFORMAT = WM_CAP_START + 41;
constexpr UINT WM_CAP_DLG_VIDEOSOURCE = WM_CAP_START + 42;
constexpr UINT WM_CAP_DLG_VIDEODISPLAY = WM_CAP_START + 43;
constexpr UINT WM_CAP_GET_VIDEOFORMAT = WM_CAP_START + 44;
constexpr UINT WM_CAP_SET_VIDEOFORMAT = WM_CAP_START + 45;
constexpr UINT WM_CAP_DLG_VIDEOCOMPRESSION = WM_CAP_START + 46;
constexpr UINT WM_CAP_SET_PREVIEW = WM_CAP_START + 50;
constexpr UINT WM_CAP_SET_OVERLAY = WM_CAP_START + 51;
constexpr UINT WM_CAP_SET_PREVIEWRATE = WM_CAP_START + 52;
constexpr UINT WM_CAP_SET_SCALE = WM_CAP_START + 53;
constexpr UINT WM_CAP_GET_STATUS = WM_CAP_START + 54;
constexpr UINT WM_CAP_SET_SCROLL = WM_CAP_START + 55;
constexpr UINT WM_CAP_GRAB_FRAME = WM_CAP_START + 60;
constexpr UINT WM_CAP_GRAB_FRAME_NOSTOP = WM_CAP_START + 61;
constexpr UINT WM_CAP_SEQUENCE = WM_CAP_START + 62;
constexpr UINT WM_CAP_SEQUENCE_NOFILE = WM_CAP_START + 63;
constexpr UINT WM_CAP_SET_SEQUENCE_SETUP = WM_CAP_START + 64;
constexpr UINT WM_CAP_GET_SEQUENCE_SETUP = WM_CAP_START + 65;
constexpr UINT WM_CAP_SET_MCI_DEVICE = WM_CAP_START + 66;
constexpr UINT WM_CAP_GET_MCI_DEVICE = WM_CAP_START + 67;
constexpr UINT WM_CAP_STOP = WM_CAP_START + 68;
constexpr UINT WM_CAP_ABORT = WM_CAP_START + 69;
constexpr UINT WM_CAP_SINGLE_FRAME_OPEN = WM_CAP_START + 70;
constexpr UINT WM_CAP_SINGLE_FRAME_CLOSE = WM_CAP_START + 71;
constexpr UINT WM_CAP_SINGLE_FRAME = WM_CAP_START + 72;
constexpr UINT WM_CAP_PAL_OPEN = WM_CAP_START + 80;
constexpr UINT WM_CAP_PAL_SAVE = WM_CAP_START + 81;
constexpr UINT WM_CAP_PAL_PASTE = WM_CAP_START + 82;
constexpr UINT WM_CAP_PAL_AUTOCREATE = WM_CAP_START + 83;
constexpr UINT WM_CAP_PAL_MANUALCREATE = WM_CAP_START + 84;
constexpr UINT WM_CAP_SET_CALLBACK_CAPCONTROL = WM_CAP_START + 85;

// The driver capabilities record, laid out as the published one on 32-bit
// Windows: eleven 32-bit fields, the four device handles included.
struct CAPDRIVERCAPS {
    uint32_t wDeviceIndex;
    int32_t fHasOverlay;
    int32_t fHasDlgVideoSource;
    int32_t fHasDlgVideoFormat;
    int32_t fHasDlgVideoDisplay;
    int32_t fCaptureInitialized;
    int32_t fDriverSuppliesPalettes;
    uint32_t hVideoIn;
    uint32_t hVideoOut;
    uint32_t hVideoExtIn;
    uint32_t hVideoExtOut;
};
static_assert(sizeof(CAPDRIVERCAPS) == 44);

struct CAPSTATUS {
    uint32_t uiImageWidth;
    uint32_t uiImageHeight;
    int32_t fLiveWindow;
    int32_t fOverlayWindow;
    int32_t fScale;
    int32_t ptScrollX;
    int32_t ptScrollY;
    int32_t fUsingDefaultPalette;
    int32_t fAudioHardware;
    int32_t fCapFileExists;
    uint32_t dwCurrentVideoFrame;
    uint32_t dwCurrentVideoFramesDropped;
    uint32_t dwCurrentWaveSamples;
    uint32_t dwCurrentTimeElapsedMS;
    uint32_t hPalCurrent;
    int32_t fCapturingNow;
    uint32_t dwReturn;
    uint32_t wNumVideoAllocated;
    uint32_t wNumAudioAllocated;
};
static_assert(sizeof(CAPSTATUS) == 76);

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: rows bottom-up
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;  // 0: uncompressed RGB
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// A frame handed to the frame callback: the bits of an uncompressed,
// bottom-up 24-bit DIB in the format capGetVideoFormat reports.
struct VIDEOHDR {
    uint8_t* lpData;
    uint32_t dwBufferLength;
    uint32_t dwBytesUsed;
    uint32_t dwTimeCaptured;  // milliseconds since the driver connected
    uintptr_t dwUser;
    uint32_t dwFlags;
    uintptr_t dwReserved[4];
};
constexpr uint32_t VHDR_DONE = 0x1;
constexpr uint32_t VHDR_KEYFRAME = 0x8;

struct WAVEHDR {
    char* lpData;
    uint32_t dwBufferLength;
    uint32_t dwBytesRecorded;
    uintptr_t dwUser;
    uint32_t dwFlags;
    uint32_t dwLoops;
    WAVEHDR* lpNext;
    uintptr_t reserved;
};

// Callback kinds, by the setter that registers them. The texts are
// NUL-terminated single-byte (Latin-1) texts, valid during the call.
using CAPSTATUSCALLBACK = LRESULT (*)(HWND hwnd, int32_t id, const char* text);
using CAPERRORCALLBACK = LRESULT (*)(HWND hwnd, int32_t id, const char* text);
using CAPYIELDCALLBACK = LRESULT (*)(HWND hwnd);
using CAPVIDEOCALLBACK = LRESULT (*)(HWND hwnd, VIDEOHDR* header);
using CAPWAVECALLBACK = LRESULT (*)(HWND hwnd, WAVEHDR* header);
using CAPCONTROLCALLBACK = LRESULT (*)(HWND hwnd, int32_t state);

// A procedure's address as an lParam, for the callback setters.
template <class Function>
LPARAM AddressOf(Function* procedure) {
    return reinterpret_cast<LPARAM>(procedure);
}

// Ids of the capture window's status reports.
enum StatusId : int32_t {
    kStatusConnected = 1,
    kStatusDisconnected = 2,
    kStatusPreviewStarted = 3,
    kStatusPreviewStopped = 4,
};

// Ids of the capture window's error reports; never 0.
enum ErrorId : int32_t {
    kErrorNoDriver = 1,       // no capture driver with that index
    kErrorConnectFailed = 2,  // the driver is there but would not start
    kErrorDeviceLost = 3,     // the device failed or went away while in use
    kErrorNoFrame = 4,        // nothing to copy or save yet
    kErrorFileWrite = 5,      // a frame could not be saved
};

// Fills `name` and `version` with NUL-terminated single-byte texts of capture
// driver `index`, each cut to fit its size (a size of 0 or a null buffer
// leaves that buffer alone). Non-zero when that driver exists.
int32_t capGetDriverDescriptionA(int16_t index, char* name, int32_t nameSize, char* version,
                                 int32_t versionSize);

// Makes a capture window as a child of the window `parent` names, at x, y with
// the total size width x height (title bar and frame included), and returns
// its handle; 0 when it makes none (no such parent window, no size). The
// window text starts as `name`. WS_VISIBLE shows it; WS_CAPTION gives it a
// title bar by which it can be dragged; WS_THICKFRAME a frame by which it can
// be resized. It ends with its parent.
HWND capCreateCaptureWindowA(const char* name, uint32_t style, int32_t x, int32_t y, int32_t width,
                             int32_t height, HWND parent, int32_t id);

}  // namespace vfw
