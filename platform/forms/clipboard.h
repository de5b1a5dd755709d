#pragma once
// The system clipboard as the forms runtime offers it to pictures. Format 2
// (bitmap) is an image the clipboard holds as a Qt image; format 8
// (device-independent bitmap) is one it holds as "image/bmp" bytes.

#include <cstdint>

#include "forms/picture.h"

namespace forms::Clipboard {

constexpr int vbCFBitmap = 2;
constexpr int vbCFDIB = 8;

// -1 when the clipboard holds the format, 0 otherwise.
int16_t GetFormat(int format);

// The clipboard's picture in whichever of the two formats it holds; the empty
// picture when it holds neither. A clipboard that announces a picture format
// and cannot give a picture in it (bytes that are no bitmap, an owner that
// does not deliver) raises forms::Error.
Picture GetData();

// Puts a picture on the clipboard in both formats, in place of what it held;
// the empty picture leaves it holding no picture.
void SetData(const Picture& picture);

void Clear();

}  // namespace forms::Clipboard
