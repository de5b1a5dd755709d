#pragma once
// Single-byte texts as the capture API passes them.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>

namespace vfw::detail {

// Copies `text` as a NUL-terminated Latin-1 text into a buffer of `size`
// bytes, cut to fit. False when there is no room at all.
inline bool CopyLatin1(const QString& text, char* buffer, intptr_t size) {
    if (!buffer || size <= 0) return false;
    const QByteArray bytes = text.toLatin1();
    const auto n = std::min<intptr_t>(bytes.size(), size - 1);
    std::copy_n(bytes.constData(), n, buffer);
    buffer[n] = '\0';
    return true;
}

}  // namespace vfw::detail
