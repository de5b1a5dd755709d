#pragma once
// Message boxes with the forms runtime's style codes: 0 (OK, no icon),
// 16 (critical), 64 (information). Modal to the whole program.

#include <QString>

namespace forms {

constexpr int vbOKOnly = 0;
constexpr int vbCritical = 16;
constexpr int vbInformation = 64;

void MsgBox(const QString& text, int style, const QString& title);

}  // namespace forms
