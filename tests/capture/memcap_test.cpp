/*
 * Checks each MemCap callback on its own by calling it directly and counting the message boxes it
 * raises while a BoxCounter lives. Only a non-zero error id gives a box: the fixed "No hay cámara"
 * critical box, whatever text comes with it. Every other callback answers zero and shows nothing,
 * and ShowUnderConstruction shows one information box.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <climits>

#include "box_counter.h"
#include "memcap.h"

TEST(MemCap, HandleIsZeroBeforeAnyCameraWindow) { EXPECT_EQ(MemCap::hCapWnd, 0u); }

TEST(MemCap, ErrorCallbackShowsOneNoCameraBoxForEveryNonZeroIdWhateverTheText) {
    struct Case {
        int32_t id;
        const char* text;
    };
    // Positive, negative, extreme, empty and null texts all give the same box, so the text passed
    // in never reaches the user.
    const Case cases[] = {{1, "No se pudo conectar"}, {-7, ""}, {42, nullptr}, {INT_MIN, "x"}, {INT_MAX, nullptr}};
    for (const Case& c : cases) {
        // A fresh counter for each case, so each id must produce exactly one box of its own.
        BoxCounter boxes;
        EXPECT_EQ(MemCap::ErrorCallback(0x10010, c.id, c.text), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.id;
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("No hay cámara"));
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Cámara"));
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
    }
}

TEST(MemCap, ErrorIdZeroAndEveryOtherCallbackShowNothingAndAnswerZero) {
    BoxCounter boxes;
    vfw::VIDEOHDR frame{};
    vfw::WAVEHDR wave{};
    // Id zero means no error, so no box, with or without text.
    EXPECT_EQ(MemCap::ErrorCallback(1, 0, "texto"), 0);
    EXPECT_EQ(MemCap::ErrorCallback(1, 0, nullptr), 0);
    EXPECT_EQ(MemCap::StatusCallback(1, 5, "Conectado"), 0);
    EXPECT_EQ(MemCap::StatusCallback(1, -3, nullptr), 0);
    EXPECT_EQ(MemCap::FrameCallback(1, &frame), 0);
    EXPECT_EQ(MemCap::FrameCallback(1, nullptr), 0);
    EXPECT_EQ(MemCap::YieldCallback(1), 0);
    EXPECT_EQ(MemCap::WaveStreamCallback(1, &wave), 0);
    EXPECT_EQ(MemCap::WaveStreamCallback(1, nullptr), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(MemCap, ShowUnderConstructionShowsItsInformationBox) {
    BoxCounter boxes;
    EXPECT_EQ(MemCap::ShowUnderConstruction(7, -1), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("En construcción"));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Tolvik"));
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
}

