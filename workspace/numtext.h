#pragma once
// Numbers shown in and read from text boxes, in the user's regional number
// format (QLocale()); shown without group separators.

#include <QLineEdit>
#include <QString>

namespace workspace {

// The shortest text that reads back (TextToFloat) as the same 32-bit float:
// 0.125f shows "0.125", 1.0f "1", 0.1f "0.1" (not the digits of its double),
// 2^87 "1.5474251e+26". Magnitudes from 10^-4 to below 10^7 are written
// without an exponent, so 100 shows "100", and so is a larger one whose
// digits all count (16777216); the rest take one ("1e-05", "1e+07"), with the
// locale's exponent symbol ("1E+07" in Spanish) and at least two digits.
QString FloatToText(float value);

enum class FloatText { Ok, Empty, NotANumber, TooLarge };

// Reads a 32-bit float: the float nearest the text's value, ties to even,
// rounded once. Ok only when the whole text (surrounding blanks aside) is a
// number whose float is finite; a text of blanks or nothing is Empty, "abc",
// "nan" and "inf" are NotANumber, a number beyond float ("1e39", "-1e40",
// "1e400") TooLarge, and `value` is then left as it was. Whatever
// FloatToText writes in a locale reads back in it: its digits, its signs
// with or without the direction marks around them, its decimal mark and
// exponent symbol ("−1,5×10^−05" in Swedish, Arabic-Indic digits and "اس" in
// Egyptian Arabic). So do the plain forms anyone types: ASCII digits, "-",
// "e" ("1e-05" in any locale). Group separators are read only in the shape
// the locale writes a number with them: its group sizes ("12,34,567" in
// Hindi), a first group neither led by 0 nor longer than the others, and only
// in numbers long enough to be grouped (Spanish groups 12.345 and 1.234.567,
// not 1234); "0,125" in English and "1234.567" or "1.234" in Spanish are not
// numbers. A number too small for a float ("1e-50", "-1e-400") reads 0, with
// its sign.
FloatText TextToFloat(const QString& text, float& value);

// Puts `text` into `box` showing its start, as the forms runtime's text boxes
// do; Qt's line edit would keep the end in view, so a 10-pixel probe box would
// show the last digit of "216", and a 41-pixel filter box "^−05" of
// "1×10^−05".
void SetBoxText(QLineEdit* box, const QString& text);

// Selects the whole text of `box` and shows its start: the selection runs
// from the end back to the start, where the cursor stays. Qt's selectAll()
// leaves the cursor, and so the view, at the end.
void SelectBoxText(QLineEdit* box);

// A text box that keeps the start of its text in view, as the forms runtime's
// do. Qt selects the whole text of a box that gets the focus from the
// keyboard (Tab, or a dialog's opening), leaving the view at its end: a
// filter box showed ".234,5" of "1.234,5", a 10-pixel probe box the last
// digit. The text stays selected and the box shows its start.
class TextBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace workspace
