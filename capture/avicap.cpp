#include "avicap.h"

#include <QByteArray>

namespace AVICAP::detail {

// The name travels as a single-byte copy in the program's ANSI code page
// (Latin-1; a character outside it becomes '?'), and comes back from that
// copy, so the caller sees exactly what the window was given.
LRESULT SendText(HWND hwnd, win32::UINT msg, QString& fileName) {
    QByteArray copy = fileName.toLatin1();  // QByteArray keeps a NUL after the last byte
    const LRESULT answer = win32::SendMessageA(hwnd, msg, 0, reinterpret_cast<LPARAM>(copy.data()));
    fileName = QString::fromLatin1(copy.constData());
    return answer;
}

}  // namespace AVICAP::detail
