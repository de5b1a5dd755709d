#include "numtext.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

namespace workspace {

namespace {
QLocale UserLocale() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

// Invisible marks that set the direction of the text around them; several
// locales put them around their signs ("\u200e-1" in Hebrew, "\u061c-" in
// Arabic). They carry nothing of the number.
bool IsDirectionMark(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString WithoutDirectionMarks(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        if (!IsDirectionMark(c)) out += QString::fromUcs4(&c, 1);
    return out;
}

// The digit a character stands for: the locale's own digits and the ASCII
// ones users type; -1 for any other character.
int DigitValue(char32_t c, char32_t zero) {
    if (c >= U'0' && c <= U'9') return int(c - U'0');
    if (c >= zero && c <= zero + 9) return int(c - zero);
    return -1;
}

// How the locale groups the digits of a whole number: the last group has
// `least` digits, the others `higher`, the first one up to `higher`; and only
// a number of at least `least + top` digits is grouped at all (Spanish writes
// 1234 but 12.345 and 1.234.567, Hindi 12,34,567). Taken from the locale's own
// writing, which is what a user copies or imitates.
struct Grouping {
    int least = 3, higher = 3, top = 1;
};

Grouping GroupingOf(const QLocale& user) {
    QLocale locale = user;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString separator = locale.groupSeparator();
    Grouping grouping;
    if (separator.isEmpty()) return grouping;
    const QStringList groups = locale.toString(Q_INT64_C(1234567890123456789)).split(separator);
    if (groups.size() >= 3) {
        grouping.least = int(groups.last().toUcs4().size());
        grouping.higher = int(groups[groups.size() - 2].toUcs4().size());
    }
    // The fewest digits before the one separator of the shortest number the
    // locale groups.
    qint64 power = 1;
    for (int i = 0; i < grouping.least; ++i) power *= 10;
    for (int top = 1; top <= 4; ++top, power *= 10) {
        if (locale.toString(power).contains(separator)) {
            grouping.top = top;
            break;
        }
    }
    return grouping;
}

// The number as the C locale writes it ("-1234.5e-3") from a text in the
// locale's number format, or empty when the text is not a number. Read: a
// sign, digits with group separators where the locale puts them, a decimal
// mark with digits, an exponent with a sign and digits. The locale's own
// digits and symbols are read, with or without the direction marks around
// them, and so are the plain forms anyone types: ASCII digits, "-" and "+",
// "e" or "E" for the exponent. A space-like group separator may be typed as
// any space.
std::string CForm(QStringView typed, const QLocale& locale) {
    const QString text = WithoutDirectionMarks(typed);
    const char32_t zero = locale.zeroDigit().toUcs4().value(0, U'0');
    const QString decimal = WithoutDirectionMarks(locale.decimalPoint());
    const QString group = WithoutDirectionMarks(locale.groupSeparator());
    const bool spaceGroup = group.size() == 1 && group[0].isSpace();
    const QString minus[] = {WithoutDirectionMarks(locale.negativeSign()), QStringLiteral("-"),
                             QStringLiteral("\u2212")};
    const QString plus[] = {WithoutDirectionMarks(locale.positiveSign()), QStringLiteral("+")};
    // "×10^" and its twin in ASCII digits (the locale may write "×۱۰^").
    const QString exponent = WithoutDirectionMarks(locale.exponential());
    QString exponentAscii;
    for (const char32_t c : exponent.toUcs4()) {
        const int digit = DigitValue(c, zero);
        exponentAscii += digit >= 0 ? QChar(u'0' + digit) : QString::fromUcs4(&c, 1);
    }
    const QString exponents[] = {exponent, exponentAscii, QStringLiteral("e")};

    qsizetype i = 0;
    auto take = [&](const QString& symbol) {
        if (symbol.isEmpty() || !QStringView(text).mid(i).startsWith(symbol, Qt::CaseInsensitive)) return false;
        i += symbol.size();
        return true;
    };
    auto takeAny = [&](const auto& symbols) {
        for (const QString& symbol : symbols)
            if (take(symbol)) return true;
        return false;
    };
    auto takeDigit = [&](std::string& out) {
        if (i >= text.size()) return false;
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const int digit = DigitValue(c, zero);
        if (digit < 0) return false;
        out += char('0' + digit);
        i += width;
        return true;
    };
    auto takeSign = [&](std::string& out) {
        if (takeAny(minus)) out += '-';
        else takeAny(plus);
    };
    auto takeGroupSeparator = [&] {
        if (take(group)) return true;
        if (!spaceGroup || i >= text.size() || !(text[i] == u' ' || text[i] == u'\u00a0' || text[i] == u'\u202f' ||
                                                 text[i] == u'\u2009'))
            return false;
        ++i;
        return true;
    };

    std::string out;
    takeSign(out);
    std::string whole;
    std::vector<int> groups{0};
    while (true) {
        if (takeDigit(whole)) ++groups.back();
        else if (groups.back() > 0 && takeGroupSeparator()) groups.push_back(0);
        else break;
    }
    // Separators in any other shape than the locale's are more likely a
    // decimal mark typed as another locale writes it: "0,125" in English,
    // "1234.567" in Spanish. Qt itself writes the latter for 1234567, keeping
    // the minimum before every separator; a user who groups writes 1.234.567.
    if (groups.size() > 1) {
        const Grouping grouping = GroupingOf(locale);
        if (whole.front() == '0' || groups.front() > grouping.higher ||
            int(whole.size()) < grouping.least + grouping.top || groups.back() != grouping.least)
            return {};
        for (size_t g = 1; g + 1 < groups.size(); ++g)
            if (groups[g] != grouping.higher) return {};
    }
    std::string fraction;
    if (take(decimal))
        while (takeDigit(fraction)) {
        }
    if (whole.empty() && fraction.empty()) return {};
    out += whole.empty() ? "0" : whole;
    if (!fraction.empty()) out += '.' + fraction;
    if (i < text.size()) {
        if (!takeAny(exponents)) return {};
        std::string power;
        takeSign(power);
        const size_t signLength = power.size();
        while (takeDigit(power)) {
        }
        if (power.size() == signLength) return {};
        out += 'e' + power;
    }
    if (i < text.size()) return {};
    return out;
}

// The decimal order of magnitude of a non-zero number in C form: 0 from 1
// to 9.99..., -1 from 0.1 to 0.99..., and so on. An exponent beyond a
// billion counts as a billion.
long long OrderOfMagnitude(const std::string& number) {
    const size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    long long order = first < point ? (long long)(point - first) - 1 : -(long long)(first - point);
    if (e != std::string::npos) {
        long long power = 0;
        const bool negative = number[e + 1] == '-';
        for (size_t k = e + 1; k < number.size(); ++k)
            if (number[k] != '-') power = std::min(power * 10 + (number[k] - '0'), 1'000'000'000LL);
        order += negative ? -power : power;
    }
    return order;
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
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return FloatText::Empty;
    const std::string number = CForm(trimmed, UserLocale());
    if (number.empty()) return FloatText::NotANumber;
    // One rounding, from the text's own digits to the nearest float.
    float parsed = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), parsed, std::chars_format::general);
    if (end != number.data() + number.size()) return FloatText::NotANumber;
    if (error == std::errc::result_out_of_range) {
        // Beyond a float one way or the other: too large, or too small to
        // be anything but zero.
        if (OrderOfMagnitude(number) >= 0) return FloatText::TooLarge;
        parsed = number[0] == '-' ? -0.0f : 0.0f;
    } else if (error != std::errc()) {
        return FloatText::NotANumber;
    }
    value = parsed;
    return FloatText::Ok;
}

void SetBoxText(QLineEdit* box, const QString& text) {
    box->setText(text);
    box->setCursorPosition(0);
}

void SelectBoxText(QLineEdit* box) {
    const int length = int(box->text().size());
    box->setSelection(length, -length);
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (hasSelectedText() && selectedText() == text()) SelectBoxText(this);
}

}  // namespace workspace
