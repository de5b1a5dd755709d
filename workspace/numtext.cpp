#include "numtext.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace workspace {

namespace {
QLocale UserLocale() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

// The number as the C locale writes it ("-1234.5e-3"), from a text that
// `locale` reads as one; empty when some character is none of the symbols
// known here. Group separators go; so does any blank Qt accepted inside the
// number (it takes a plain space for a space-like separator) and any
// direction mark around a sign.
std::string CForm(QStringView text, const QLocale& locale) {
    const struct {
        QString symbol;
        char c;  // 0: dropped
    } symbols[] = {
        {locale.decimalPoint(), '.'}, {locale.groupSeparator(), 0}, {locale.negativeSign(), '-'},
        {locale.positiveSign(), '+'}, {locale.exponential(), 'e'},
    };
    std::string out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QStringView rest = text.mid(i);
        bool matched = false;
        for (const auto& s : symbols) {
            if (s.symbol.isEmpty() || !rest.startsWith(s.symbol, Qt::CaseInsensitive)) continue;
            if (s.c) out += s.c;
            i += s.symbol.size();
            matched = true;
            break;
        }
        if (matched) continue;
        char32_t cp = rest[0].unicode();
        qsizetype width = 1;
        if (rest.size() > 1 && rest[0].isHighSurrogate() && rest[1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(rest[0], rest[1]);
            width = 2;
        }
        i += width;
        if (const int digit = QChar::digitValue(cp); digit >= 0 && digit <= 9) {
            out += char('0' + digit);
        } else if (cp == U'-' || cp == U'\u2212') {
            out += '-';
        } else if (cp == U'+') {
            out += '+';
        } else if (cp == U'e' || cp == U'E') {
            out += 'e';
        } else if (!QChar::isSpace(cp) && QChar::category(cp) != QChar::Other_Format) {
            return {};
        }
    }
    if (!out.empty() && out[0] == '+') out.erase(0, 1);  // from_chars takes no plus sign
    return out;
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
    const QLocale locale = UserLocale();
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double read = locale.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(read)) return false;
    // Qt judges the text; the float comes from its digits in one rounding. The
    // double Qt reads can land exactly halfway between two floats when the
    // text lies just beside that point, and rounding it again would then go
    // the wrong way.
    const std::string digits = CForm(trimmed, locale);
    float parsed = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed, std::chars_format::general);
    if (digits.empty() || end != digits.data() + digits.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        parsed = float(read);  // a form Qt reads that CForm does not know
    } else if (error == std::errc::result_out_of_range) {
        if (std::fabs(read) >= 1) return false;  // beyond float
        parsed = std::copysign(0.0f, float(read));
    }
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace workspace
