#pragma once
// Message boxes with the forms runtime's style codes: 0 (OK, no icon),
// 16 (critical), 64 (information). Modal to the whole program. The text is
// shown as plain text, line breaks kept.

#include <QString>

namespace forms {

constexpr int vbOKOnly = 0;
constexpr int vbCritical = 16;
constexpr int vbInformation = 64;

void MsgBox(const QString& text, int style, const QString& title);

// A path to quote in a message box's text. A message box wraps its text at
// spaces only, and a path has none: a long one would make the box wider
// than the screen. A path too wide for a line comes back with invisible
// break opportunities (zero-width spaces) after each separator, and between
// any two characters of a piece still too wide for a line; every character
// of the path stays, the file name included. A short path comes back as it
// is.
QString BreakablePath(const QString& path);

}  // namespace forms
