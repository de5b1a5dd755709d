#include "numtext.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>

#include "form1_fixture.h"

namespace {

using form1test::LocaleGuard;
using workspace::FloatText;
using workspace::FloatToText;
using workspace::TextToFloat;

TEST(NumberText, FloatsShowInTheirShortestForm) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale::c());
    const struct {
        float value;
        const char* text;
    } rows[] = {
        {0.0f, "0"},       {-0.0f, "0"},           {1.0f, "1"},           {0.125f, "0.125"},
        {0.1f, "0.1"},     {-2.5f, "-2.5"},        {100.0f, "100"},       {12.0f, "12"},
        {1234567.0f, "1234567"}, {1e7f, "1e+07"},  {0.0001f, "0.0001"},   {0.00001f, "1e-05"},
        {1.0f / 3.0f, "0.33333334"},
    };
    for (const auto& row : rows) EXPECT_EQ(FloatToText(row.value), row.text) << row.value;
}

// The text is made of the float's own shortest digits. Written by the
// locale from the float's double with that many digits, the value just below
// a power of two rounds again onto the neighbouring float: 2^87 showed
// "1.547425e+26", which reads back one float lower.
TEST(NumberText, ShownTextReadsBackAsTheSameFloat) {
    LocaleGuard guard;
    const struct {
        const char* locale;
        float value;
        const char* text;
    } rows[] = {
        {"C", std::ldexp(1.0f, 87), "1.5474251e+26"},
        {"C", std::ldexp(1.0f, 90), "1.2379401e+27"},
        {"C", std::ldexp(1.0f, -96), "1.2621775e-29"},
        {"C", -std::ldexp(1.0f, 87), "-1.5474251e+26"},
        {"C", 16777216.0f, "16777216"},
        {"C", 123456789.0f, "1.2345679e+08"},
        {"C", -0.00012f, "-0.00012"},
        {"C", std::numeric_limits<float>::max(), "3.4028235e+38"},
        {"C", std::numeric_limits<float>::denorm_min(), "1e-45"},
        {"es_ES", std::ldexp(1.0f, 87), "1,5474251E+26"},
        {"es_ES", -std::ldexp(1.0f, -96), "-1,2621775E-29"},
        {"es_ES", 1e7f, "1E+07"},
        {"de_DE", std::ldexp(1.0f, 90), "1,2379401E+27"},
        {"de_DE", -0.00012f, "-0,00012"},
    };
    for (const auto& row : rows) {
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        EXPECT_EQ(FloatToText(row.value), QString::fromLatin1(row.text)) << row.locale << " " << std::hexfloat << row.value;
    }
    // Every power of two, its neighbours and their negatives, the subnormal
    // ones included.
    for (const char* locale : {"C", "es_ES", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        int wrong = 0;
        for (int e = -149; e <= 127; ++e) {
            const float power = std::ldexp(1.0f, e);
            for (float v : {power, std::nextafter(power, 0.0f), std::nextafter(power, HUGE_VALF)}) {
                if (!std::isfinite(v) || v == 0) continue;
                for (float number : {v, -v}) {
                    const QString text = FloatToText(number);
                    float back = 0;
                    if (TextToFloat(text, back) != FloatText::Ok || back != number) {
                        ++wrong;
                        ADD_FAILURE() << locale << " " << std::hexfloat << number << " shows \"" << text.toStdString()
                                      << "\", read back as " << back;
                    }
                }
            }
            if (wrong > 10) break;
        }
    }
}

// What a locale shows reads back in it, bit for bit, whatever its symbols:
// Arabic-Indic digits, decimal mark and "اس" exponent with U+061C marks
// around the signs (ar_EG); a minus after a U+200E mark (he_IL); Persian
// digits and "×۱۰^" (fa_IR); U+2212 and "×10^" (sv_SE, lt_LT).
TEST(NumberText, ShownTextReadsBackInEveryLocale) {
    LocaleGuard guard;
    const float values[] = {-2.5f, -1e-40f, 1e-05f, 1e+07f, std::numeric_limits<float>::max()};
    for (const char* name : {"ar_EG", "he_IL", "fa_IR", "sv_SE", "lt_LT", "es_ES", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const float value : values) {
            const QString text = FloatToText(value);
            float back = 42;
            EXPECT_EQ(TextToFloat(text, back), FloatText::Ok) << name << " \"" << text.toStdString() << "\"";
            EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value))
                << name << " " << std::hexfloat << value << " shows \"" << text.toStdString() << "\", read back as "
                << back;
        }
    }
}

TEST(NumberText, ShownTextReadsBackInAllOfQtsLocales) {
    LocaleGuard guard;
    const float values[] = {-2.5f,   -1e-40f, 1e-05f, 1e+07f, std::numeric_limits<float>::max(),
                            0.125f, std::nextafter(std::ldexp(1.0f, 87), 0.0f)};
    int failing = 0;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        QLocale::setDefault(locale);
        for (const float value : values) {
            const QString text = FloatToText(value);
            float back = 42;
            if (TextToFloat(text, back) == FloatText::Ok &&
                std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(value))
                continue;
            if (++failing <= 10)
                ADD_FAILURE() << locale.name().toStdString() << " " << std::hexfloat << value << " shows \""
                              << text.toStdString() << "\", read back as " << back;
            break;
        }
    }
    EXPECT_EQ(failing, 0) << "locales whose shown text does not read back";
}

// A number the locale writes with its group separators reads back in it:
// whole numbers of every length up to 19 digits, negative ones, and ones with
// a fraction. Qt 6.4 keeps a locale's minimum grouping at every separator, so
// where there is one it may write a first group longer than the others
// ("1234.567" for 1234567 in Spanish, which groups it 1.234.567); that shape
// is also 1234.567 typed with the other decimal mark, and is refused.
TEST(NumberText, GroupedTextReadsBackInAllOfQtsLocales) {
    LocaleGuard guard;
    auto digits = [](const QString& part) {
        const QList<uint> characters = part.toUcs4();
        return std::count_if(characters.cbegin(), characters.cend(), [](char32_t c) { return QChar::isDigit(c); });
    };
    int failing = 0;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        QLocale::setDefault(locale);
        QLocale writer = locale;
        writer.setNumberOptions(QLocale::DefaultNumberOptions);
        const QString group = writer.groupSeparator();
        bool grouped = false;
        bool wrong = false;
        for (int length = 1; length <= 19 && !wrong; ++length) {
            const qint64 whole = QByteArray("1234567890123456789", length).toLongLong();
            const double fraction = -(double(whole) + 0.25);
            const struct {
                QString text;
                QByteArray c;
            } numbers[] = {
                {writer.toString(whole), QByteArray::number(whole)},
                {writer.toString(-whole), QByteArray::number(-whole)},
                {writer.toString(fraction, 'f', 2), QLocale::c().toString(fraction, 'f', 2).toLatin1()},
            };
            for (const auto& number : numbers) {
                const QStringList groups = number.text.section(writer.decimalPoint(), 0, 0).split(group);
                const bool longFirst = groups.size() > 1 && digits(groups[0]) > digits(groups[1]);
                float expected = 0;
                std::from_chars(number.c.data(), number.c.data() + number.c.size(), expected);
                float back = 42;
                const FloatText read = TextToFloat(number.text, back);
                if (longFirst ? read == FloatText::NotANumber : read == FloatText::Ok && back == expected) {
                    grouped = grouped || (groups.size() > 1 && !longFirst);
                    continue;
                }
                wrong = true;
                if (failing < 10)
                    ADD_FAILURE() << locale.name().toStdString() << " writes \"" << number.text.toStdString()
                                  << "\", read as " << std::setprecision(9) << back;
                break;
            }
        }
        if (!wrong && !grouped) {
            wrong = true;
            ADD_FAILURE() << locale.name().toStdString() << " wrote no grouped number that read back";
        }
        failing += wrong;
    }
    EXPECT_EQ(failing, 0) << "locales whose grouped numbers do not read back";
}

TEST(NumberText, CommaLocaleWritesAndReadsCommas) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(FloatToText(0.5f), "0,5");
    EXPECT_EQ(FloatToText(1234.5f), "1234,5");
    float v = 0;
    ASSERT_EQ(TextToFloat("0,125", v), FloatText::Ok);
    EXPECT_EQ(v, 0.125f);
    EXPECT_EQ(TextToFloat("0,5x", v), FloatText::NotANumber);
}

TEST(NumberText, ReadsOnlyFiniteFloats) {
    LocaleGuard guard;
    const struct {
        const char* locale;
        const char* text;
        FloatText result;
        float value;
    } rows[] = {
        {"C", "0.25", FloatText::Ok, 0.25f},      {"C", " -3 ", FloatText::Ok, -3.0f},
        {"C", "1e-50", FloatText::Ok, 0.0f},      {"C", "3.4e38", FloatText::Ok, 3.4e38f},
        {"C", "1e-400", FloatText::Ok, 0.0f},     {"C", "", FloatText::Empty, 0},
        {"C", " \t\u00a0", FloatText::Empty, 0}, {"C", "abc", FloatText::NotANumber, 0},
        {"C", "nan", FloatText::NotANumber, 0},   {"C", "inf", FloatText::NotANumber, 0},
        {"C", "-inf", FloatText::NotANumber, 0},  {"C", "1.5.2", FloatText::NotANumber, 0},
        {"C", "1e", FloatText::NotANumber, 0},    {"C", "1e40x", FloatText::NotANumber, 0},
        {"C", "1,2,3", FloatText::NotANumber, 0}, {"sv_SE", "1,2,3", FloatText::NotANumber, 0},
        {"ar_EG", "nan", FloatText::NotANumber, 0},
        // The locale's own symbols typed, and the plain forms anyone types in
        // locales that write others.
        {"ar_EG", "\u0661\u066c\u0662\u0663\u0664\u066b\u0665", FloatText::Ok, 1234.5f},  // ١٬٢٣٤٫٥
        {"ar_EG", "1e-05", FloatText::Ok, 1e-05f},
        {"he_IL", "\u200e-1", FloatText::Ok, -1.0f},
        {"fa_IR", "2\u00d710^5", FloatText::Ok, 2e5f},
        {"sv_SE", "-1,5", FloatText::Ok, -1.5f},
        {"sv_SE", "1e-05", FloatText::Ok, 1e-05f},
        {"lt_LT", "2E+07", FloatText::Ok, 2e+07f},
        {"es_ES", "0,5", FloatText::Ok, 0.5f},
        // Direction marks typed where the locale puts none.
        {"es_ES", "\u200e-1,5", FloatText::Ok, -1.5f},
        {"C", "\u200f1.5", FloatText::Ok, 1.5f},
        {"he_IL", "-\u200e1", FloatText::Ok, -1.0f},
        {"C", "1\u061c", FloatText::Ok, 1.0f},
        // Group separators only in the shape the locale writes a number:
        // its group sizes, a first group neither led by 0 nor longer than
        // the others, and only from the length at which it starts grouping.
        // Any other shape is more likely a decimal mark typed as in another
        // locale than a separator.
        {"es_ES", "1.234.567", FloatText::Ok, 1234567.0f},
        {"es_ES", "-12.345,5", FloatText::Ok, -12345.5f},
        {"hi_IN", "12,34,567", FloatText::Ok, 1234567.0f},
        {"en_IN", "-1,23,456.5", FloatText::Ok, -123456.5f},
        {"C", "0,125", FloatText::NotANumber, 0},
        {"C", "-0,125", FloatText::NotANumber, 0},
        {"en_US", "0,125", FloatText::NotANumber, 0},
        {"en_US", "-0,125", FloatText::NotANumber, 0},
        {"de_DE", "0.125", FloatText::NotANumber, 0},
        {"en_US", "00,125,000", FloatText::NotANumber, 0},
        {"es_ES", "1234.567", FloatText::NotANumber, 0},
        {"es_ES", "1.234", FloatText::NotANumber, 0},
        {"en_US", "1234,567", FloatText::NotANumber, 0},
        {"hi_IN", "1,234,567", FloatText::NotANumber, 0},
        {"hi_IN", "0,12,345", FloatText::NotANumber, 0},
        // Numbers, but beyond a float.
        {"C", "1e39", FloatText::TooLarge, 0},    {"C", "1e40", FloatText::TooLarge, 0},
        {"C", "-1e40", FloatText::TooLarge, 0},   {"C", "1e400", FloatText::TooLarge, 0},
        {"C", "-1e400", FloatText::TooLarge, 0},  {"es_ES", "1,5E40", FloatText::TooLarge, 0},
        {"de_DE", "-2,5e39", FloatText::TooLarge, 0},
    };
    for (const auto& row : rows) {
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        float value = 42;
        EXPECT_EQ(TextToFloat(row.text, value), row.result) << row.locale << " " << row.text;
        if (row.result == FloatText::Ok) EXPECT_EQ(value, row.value) << row.text;
        else EXPECT_EQ(value, 42.0f) << row.text << ": untouched";
    }
}

// The float nearest the text's own value, ties to even: read through a
// double first, a text just beside a point halfway between two floats lands
// on that point and goes the wrong way. Locale symbols (decimal comma, group
// separators, a typographic minus, other digits) take the same road.
TEST(NumberText, ReadsTheTextsValueInOneRounding) {
    LocaleGuard guard;
    const float above1 = std::nextafter(1.0f, 2.0f);
    const float max = std::numeric_limits<float>::max();
    const struct {
        const char* locale;
        const char* text;
        bool ok;
        float value;
    } rows[] = {
        {"C", "1.0000000596046447753906250000000000000000000000000000001", true, above1},
        {"C", "1.000000059604644775390625", true, 1.0f},  // halfway exactly: to even
        {"C", "1.000000178813934326171874999999999999", true, above1},
        {"C", "1.0000000596046447753906250000000001e0", true, above1},
        {"C", "+.5", true, 0.5f},
        {"C", "1,234.5", true, 1234.5f},
        {"C", "340282356779733661637539395458142568447.9", true, max},
        {"C", "340282356779733661637539395458142568448", false, 0},  // halfway to the next power: infinity
        {"C", "1e-45", true, std::numeric_limits<float>::denorm_min()},
        {"es_ES", "1,0000000596046447753906250000000001", true, above1},
        {"es_ES", "1,0000000596046447753906250000000001E0", true, above1},
        {"es_ES", "1.5", false, 0},
        {"de_DE", "16.777.217,000000000000000000001", true, 16777218.0f},
        {"fr_FR", "16\u202f777\u202f217,000000000000000000001", true, 16777218.0f},
        {"fr_FR", "16 777 217,000000000000000000001", true, 16777218.0f},
        {"sv_SE", "\u221216\u00a0777\u00a0217,000000000000000000001", true, -16777218.0f},
        {"bn_BD", "\u09e7,\u09ec\u09ed,\u09ed\u09ed,\u09e8\u09e7\u09ed.\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e6\u09e7", true, 16777218.0f},  // 1,67,77,217.000...1
    };
    for (const auto& row : rows) {
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        const QString text = QString::fromUtf8(row.text);
        float value = 42;
        EXPECT_EQ(TextToFloat(text, value) == FloatText::Ok, row.ok) << row.locale << " " << row.text;
        EXPECT_EQ(value, row.ok ? row.value : 42.0f)
            << row.locale << " " << row.text << " read as " << std::setprecision(9) << value;
    }
}

// Too small for a float, or even for a double: zero, with the text's sign.
TEST(NumberText, TooSmallForAFloatReadsZeroWithItsSign) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale::c());
    for (const char* text : {"1e-50", "-1e-50", "1e-400", "-1e-400", "-0.0000001e-99999999999999999999"}) {
        float value = 42;
        ASSERT_EQ(TextToFloat(text, value), FloatText::Ok) << text;
        EXPECT_EQ(value, 0.0f) << text;
        EXPECT_EQ(std::signbit(value), text[0] == '-') << text;
    }
}

}  // namespace
