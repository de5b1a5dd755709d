#pragma once
// Numbers shown in and read from text boxes, in the user's regional number
// format (QLocale()); shown without group separators.

#include <QString>

namespace workspace {

// The shortest text that reads back as the same 32-bit float: 0.125f shows
// "0.125", 1.0f "1", 0.1f "0.1" (not the digits of its double). Magnitudes
// below 10^7 are written without an exponent, so 100 shows "100"; smaller
// than 10^-4 or from 10^7 up they take one ("1e-05").
QString FloatToText(float value);

// Reads a 32-bit float: the float nearest the text's value, ties to even,
// rounded once. False unless the whole text (surrounding blanks aside) is a
// number whose float is finite: empty, "abc", "nan", "inf" and "1e39" (beyond
// float) are refused. Group separators are read where the locale puts them. A
// number too small for a float reads 0, with its sign.
bool TextToFloat(const QString& text, float& value);

}  // namespace workspace
