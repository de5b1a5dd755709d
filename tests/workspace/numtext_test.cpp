#include "numtext.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "form1_fixture.h"

namespace {

using form1test::LocaleGuard;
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

TEST(NumberText, CommaLocaleWritesAndReadsCommas) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(FloatToText(0.5f), "0,5");
    EXPECT_EQ(FloatToText(1234.5f), "1234,5");
    float v = 0;
    ASSERT_TRUE(TextToFloat("0,125", v));
    EXPECT_EQ(v, 0.125f);
    EXPECT_FALSE(TextToFloat("0,5x", v));
}

TEST(NumberText, ReadsOnlyFiniteFloats) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale::c());
    const struct {
        const char* text;
        bool ok;
        float value;
    } rows[] = {
        {"0.25", true, 0.25f},  {" -3 ", true, -3.0f}, {"1e-50", true, 0.0f}, {"3.4e38", true, 3.4e38f},
        {"", false, 0},         {"abc", false, 0},     {"nan", false, 0},     {"inf", false, 0},
        {"1e39", false, 0},     {"1.5.2", false, 0},
    };
    for (const auto& row : rows) {
        float value = 42;
        EXPECT_EQ(TextToFloat(row.text, value), row.ok) << row.text;
        if (row.ok) EXPECT_EQ(value, row.value) << row.text;
        else EXPECT_EQ(value, 42.0f) << row.text << ": untouched";
    }
}

}  // namespace
