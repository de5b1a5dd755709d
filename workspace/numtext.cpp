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
    // The shortest digits that read back as this float, as "-d.ddde±xx".
    // They are used as they stand: asking the locale to write the float's
    // double with as many digits rounds it again, and just below a power of
    // two that lands on the neighbouring float (2^87 would show 1.547425e+26).
    std::array<char, 32> buf{};
    const char* const end =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific).ptr;
    const char* p = buf.data();
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = p != end ? std::atoi(p + 1) : 0;
    const int count = int(digits.size());

    // The locale's own symbols and digits, laid out as its 'g' form would:
    // positional from 10^-4 up to 10^7, or further up while every digit is
    // significant; otherwise d.ddd, the exponent sign and two digits at least.
    const QLocale locale = UserLocale();
    const char32_t zero = locale.zeroDigit().toUcs4().value(0, U'0');
    auto put = [zero](QString& out, char digit) {
        const char32_t c = zero + char32_t(digit - '0');
        out += QString::fromUcs4(&c, 1);
    };
    QString text;
    if (negative) text += locale.negativeSign();
    if (exponent >= -4 && (exponent < 7 || exponent < count)) {
        if (exponent < 0) {
            put(text, '0');
            text += locale.decimalPoint();
            for (int i = exponent + 1; i < 0; ++i) put(text, '0');
            for (char d : digits) put(text, d);
        } else {
            for (int i = 0; i <= exponent; ++i) put(text, i < count ? digits[size_t(i)] : '0');
            if (count > exponent + 1) {
                text += locale.decimalPoint();
                for (int i = exponent + 1; i < count; ++i) put(text, digits[size_t(i)]);
            }
        }
    } else {
        put(text, digits[0]);
        if (count > 1) {
            text += locale.decimalPoint();
            for (int i = 1; i < count; ++i) put(text, digits[size_t(i)]);
        }
        text += locale.exponential();
        text += exponent < 0 ? locale.negativeSign() : locale.positiveSign();
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) put(text, '0');
        for (char d : std::to_string(magnitude)) put(text, d);
    }
    return text;
}

FloatText TextToFloat(const QString& text, float& value) {
    const QLocale locale = UserLocale();
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double read = locale.toDouble(trimmed, &ok);
    // Qt answers a number beyond a double's range with an infinity and no ok;
    // "inf" and "nan" it reads, but they name no number.
    if (!ok) return std::isinf(read) ? FloatText::TooLarge : FloatText::NotANumber;
    if (!std::isfinite(read)) return FloatText::NotANumber;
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
        if (std::fabs(read) >= 1) return FloatText::TooLarge;
        parsed = std::copysign(0.0f, float(read));
    }
    if (!std::isfinite(parsed)) return FloatText::TooLarge;
    value = parsed;
    return FloatText::Ok;
}

}  // namespace workspace
