#pragma once
// AVICAP: the capture commands. Each sends one capture message to a capture
// window with SendMessageA and turns the window's 32-bit answer into its
// result. They hold no state and decide nothing.
//
// Every command takes the window first, then its further arguments in one of
// six shapes:
//   None         name(hwnd)                      wParam 0,      lParam 0
//   Value        name(hwnd, value)               wParam 0,      lParam value
//   Short        name(hwnd, int16_t v)           wParam v,      lParam 0
//   AddressSize  name(hwnd, address, int16_t n)  wParam n,      lParam address
//   ShortCount   name(hwnd, int16_t v, count)    wParam v,      lParam count
//   Text         name(hwnd, QString& fileName)   wParam 0,      lParam the
//                address of the name's single-byte (Latin-1) copy, which is
//                stored back into fileName whatever the answer
// Values, addresses and counts are pointer-sized here (procedure addresses
// come from vfw::AddressOf). The 16-bit wParam is widened with its sign, so
// the flag -1 arrives as a non-zero wParam and sizes stop at 32767.
//
// Results: a flag (int16_t), -1 for any non-zero answer and 0 for 0, but for
// the five queries, which return the answer (int32_t) unchanged. A handle that
// names no window answers 0.

#include <QString>
#include <cstdint>

#include "vfw/avicap32.h"
#include "win32/win32.h"

namespace AVICAP {

using win32::HWND;
using win32::LPARAM;
using win32::LRESULT;

namespace detail {
inline int16_t flag(LRESULT answer) { return answer != 0 ? -1 : 0; }
inline int32_t answer(LRESULT answer) { return answer; }
inline win32::WPARAM Widen(int16_t v) { return static_cast<win32::WPARAM>(static_cast<intptr_t>(v)); }
LRESULT SendText(HWND hwnd, win32::UINT msg, QString& fileName);
}  // namespace detail

// name, message, shape, result
#define AVICAP_COMMANDS(X)                                                         \
    X(capSetCallbackOnError, WM_CAP_SET_CALLBACK_ERROR, Value, flag)               \
    X(capSetCallbackOnStatus, WM_CAP_SET_CALLBACK_STATUS, Value, flag)             \
    X(capSetCallbackOnYield, WM_CAP_SET_CALLBACK_YIELD, Value, flag)               \
    X(capSetCallbackOnFrame, WM_CAP_SET_CALLBACK_FRAME, Value, flag)               \
    X(capSetCallbackOnVideoStream, WM_CAP_SET_CALLBACK_VIDEOSTREAM, Value, flag)   \
    X(capSetCallbackOnWaveStream, WM_CAP_SET_CALLBACK_WAVESTREAM, Value, flag)     \
    X(capGetUserData, WM_CAP_GET_USER_DATA, None, answer)                          \
    X(capSetUserData, WM_CAP_SET_USER_DATA, Value, flag)                           \
    X(capDriverConnect, WM_CAP_DRIVER_CONNECT, Short, flag)                        \
    X(capDriverDisconnect, WM_CAP_DRIVER_DISCONNECT, None, flag)                   \
    X(capDriverGetName, WM_CAP_DRIVER_GET_NAME, AddressSize, flag)                 \
    X(capDriverGetVersion, WM_CAP_DRIVER_GET_VERSION, AddressSize, flag)           \
    X(capDriverGetCaps, WM_CAP_DRIVER_GET_CAPS, AddressSize, flag)                 \
    X(capFileSetCaptureFile, WM_CAP_FILE_SET_CAPTURE_FILE, Text, flag)             \
    X(capFileGetCaptureFile, WM_CAP_FILE_GET_CAPTURE_FILE, AddressSize, flag)      \
    X(capFileAlloc, WM_CAP_FILE_ALLOCATE, Value, flag)                             \
    X(capFileSaveAs, WM_CAP_FILE_SAVEAS, Text, flag)                               \
    X(capFileSetInfoChunk, WM_CAP_FILE_SET_INFOCHUNK, Value, flag)                 \
    X(capFileSaveDIB, WM_CAP_FILE_SAVEDIB, Value, flag)                            \
    X(capEditCopy, WM_CAP_EDIT_COPY, None, flag)                                   \
    X(capSetAudioFormat, WM_CAP_SET_AUDIOFORMAT, AddressSize, flag)                \
    X(capGetAudioFormat, WM_CAP_GET_AUDIOFORMAT, AddressSize, answer)              \
    X(capGetAudioFormatSize, WM_CAP_GET_AUDIOFORMAT, None, answer)                 \
    X(capDlgVideoFormat, WM_CAP_DLG_VIDEOFORMAT, None, flag)                       \
    X(capDlgVideoSource, WM_CAP_DLG_VIDEOSOURCE, None, flag)                       \
    X(capDlgVideoDisplay, WM_CAP_DLG_VIDEODISPLAY, None, flag)                     \
    X(capGetVideoFormat, WM_CAP_GET_VIDEOFORMAT, AddressSize, answer)              \
    X(capGetVideoFormatSize, WM_CAP_GET_VIDEOFORMAT, None, answer)                 \
    X(capSetVideoFormat, WM_CAP_SET_VIDEOFORMAT, AddressSize, flag)                \
    X(capDlgVideoCompression, WM_CAP_DLG_VIDEOCOMPRESSION, None, flag)             \
    X(capPreview, WM_CAP_SET_PREVIEW, Short, flag)                                 \
    X(capOverlay, WM_CAP_SET_OVERLAY, Short, flag)                                 \
    X(capPreviewRate, WM_CAP_SET_PREVIEWRATE, Short, flag)                         \
    X(capPreviewScale, WM_CAP_SET_SCALE, Short, flag)                              \
    X(capGetStatus, WM_CAP_GET_STATUS, AddressSize, flag)                          \
    X(capSetScrollPos, WM_CAP_SET_SCROLL, Value, flag)                             \
    X(capGrabFrame, WM_CAP_GRAB_FRAME, None, flag)                                 \
    X(capGrabFrameNoStop, WM_CAP_GRAB_FRAME_NOSTOP, None, flag)                    \
    X(capCaptureSequence, WM_CAP_SEQUENCE, None, flag)                             \
    X(capCaptureSequenceNoFile, WM_CAP_SEQUENCE_NOFILE, None, flag)                \
    X(capCaptureSetSetup, WM_CAP_SET_SEQUENCE_SETUP, AddressSize, flag)            \
    X(capCaptureGetSetup, WM_CAP_GET_SEQUENCE_SETUP, AddressSize, flag)            \
    X(capSetMCIDeviceName, WM_CAP_SET_MCI_DEVICE, Value, flag)                     \
    X(capGetMCIDeviceName, WM_CAP_GET_MCI_DEVICE, AddressSize, flag)               \
    X(capCaptureStop, WM_CAP_STOP, None, flag)                                     \
    X(capCaptureAbort, WM_CAP_ABORT, None, flag)                                   \
    X(capCaptureSingleFrameOpen, WM_CAP_SINGLE_FRAME_OPEN, None, flag)             \
    X(capCaptureSingleFrameClose, WM_CAP_SINGLE_FRAME_CLOSE, None, flag)           \
    X(capCaptureSingleFrame, WM_CAP_SINGLE_FRAME, None, flag)                      \
    X(capPaletteOpen, WM_CAP_PAL_OPEN, Value, flag)                                \
    X(capPaletteSave, WM_CAP_PAL_SAVE, Value, flag)                                \
    X(capPalettePaste, WM_CAP_PAL_PASTE, None, flag)                               \
    X(capPaletteAuto, WM_CAP_PAL_AUTOCREATE, ShortCount, flag)                     \
    X(capPaletteManual, WM_CAP_PAL_MANUALCREATE, ShortCount, flag)                 \
    X(capSetCallbackOnCapControl, WM_CAP_SET_CALLBACK_CAPCONTROL, Value, flag)

#define AVICAP_SEND(msg, wParam, lParam) win32::SendMessageA(hwnd, vfw::msg, wParam, lParam)
#define AVICAP_SHAPE_None(name, msg, kind) \
    inline auto name(HWND hwnd) { return detail::kind(AVICAP_SEND(msg, 0, 0)); }
#define AVICAP_SHAPE_Value(name, msg, kind) \
    inline auto name(HWND hwnd, LPARAM value) { return detail::kind(AVICAP_SEND(msg, 0, value)); }
#define AVICAP_SHAPE_Short(name, msg, kind)                              \
    inline auto name(HWND hwnd, int16_t value) {                         \
        return detail::kind(AVICAP_SEND(msg, detail::Widen(value), 0)); \
    }
#define AVICAP_SHAPE_AddressSize(name, msg, kind)                              \
    inline auto name(HWND hwnd, LPARAM address, int16_t size) {                \
        return detail::kind(AVICAP_SEND(msg, detail::Widen(size), address)); \
    }
#define AVICAP_SHAPE_ShortCount(name, msg, kind)                                \
    inline auto name(HWND hwnd, int16_t value, int32_t count) {                 \
        return detail::kind(AVICAP_SEND(msg, detail::Widen(value), LPARAM{count})); \
    }
#define AVICAP_SHAPE_Text(name, msg, kind)                                    \
    inline auto name(HWND hwnd, QString& fileName) {                          \
        return detail::kind(detail::SendText(hwnd, vfw::msg, fileName));     \
    }
#define AVICAP_DEFINE(name, msg, shape, kind) AVICAP_SHAPE_##shape(name, msg, kind)

AVICAP_COMMANDS(AVICAP_DEFINE)

#undef AVICAP_DEFINE
#undef AVICAP_SHAPE_None
#undef AVICAP_SHAPE_Value
#undef AVICAP_SHAPE_Short
#undef AVICAP_SHAPE_AddressSize
#undef AVICAP_SHAPE_ShortCount
#undef AVICAP_SHAPE_Text
#undef AVICAP_SEND

}  // namespace AVICAP
