#include "numtext.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace workspace {

namespace {
QLocale UserLocale() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}
}  // namespace

QString FloatToText(float value) {
    if (value == 0) value = 0;  // no "-0"
    // The shortest round-trip digits of the float, as "d.ddde±xx"; writing the
    // float with that many significant digits gives back the same digits.
    std::array<char, 32> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::scientific).ptr;
    int digits = 0;
    const char* e = buf.data();
    for (; e != end && *e != 'e'; ++e)
        if (*e >= '0' && *e <= '9') ++digits;
    const int exponent = e != end ? std::atoi(e + 1) : 0;
    int precision = digits;
    if (exponent >= 0 && exponent < 7 && exponent + 1 > precision) precision = exponent + 1;
    return UserLocale().toString(double(value), 'g', precision);
}

bool TextToFloat(const QString& text, float& value) {
    bool ok = false;
    const double read = UserLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(read)) return false;
    const float narrowed = float(read);
    if (!std::isfinite(narrowed)) return false;
    value = narrowed;
    return true;
}

}  // namespace workspace
