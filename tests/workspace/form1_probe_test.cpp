// Form1's colour probe (a press on Picture1) and coordinate tooltip (a move).
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "form1_fixture.h"
#include "module1.h"

namespace {

using namespace form1test;

constexpr int kBorder = forms::PictureBox::kDefaultBorder;

// Mid grey everywhere; white, black and (86, 52, 18) side by side at row 5;
// in the top-left 10 x 10 corner red = 10 x + y, to see which pixel was read.
QImage ProbeImage() {
    QImage image(589, 589, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) image.setPixel(x, y, qRgb(10 * x + y, 1, 2));
    image.setPixel(20, 5, qRgb(255, 255, 255));
    image.setPixel(21, 5, qRgb(0, 0, 0));
    image.setPixel(22, 5, qRgb(86, 52, 18));
    return image;
}

struct ProbeForm {
    std::unique_ptr<Form1> form = MakeForm();
    forms::PictureBox* picture1 = Find<forms::PictureBox>(*form, "Picture1");
    forms::PictureBox* picture2 = Find<forms::PictureBox>(*form, "Picture2");
    ProbeForm() { picture1->SetPicture(forms::Picture(ProbeImage())); }
    QStringList Boxes() const {
        return {Find<QLineEdit>(*form, "Text1")->text(), Find<QLineEdit>(*form, "Text2")->text(),
                Find<QLineEdit>(*form, "Text3")->text()};
    }
    // A move delivered as the window system does, also outside the surface
    // while a button is held.
    void MoveTo(QPoint local, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent move(QEvent::MouseMove, QPointF(local), picture1->mapToGlobal(QPointF(local)),
                         Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(picture1, &move);
    }
};

TEST(Form1Probe, AnyButtonShowsThePixelsBytesAndColoursTheSwatch) {
    const struct {
        const char* what;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint pixel;
        QStringList texts;
        QRgb swatch;
    } rows[] = {
        {"left on white", Qt::LeftButton, Qt::NoModifier, {20, 5}, {"255", "255", "255"}, qRgb(255, 255, 255)},
        {"right on black", Qt::RightButton, Qt::NoModifier, {21, 5}, {"0", "0", "0"}, qRgb(0, 0, 0)},
        {"middle with shift", Qt::MiddleButton, Qt::ShiftModifier, {22, 5}, {"86", "52", "18"}, qRgb(86, 52, 18)},
        {"left with ctrl and alt", Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, {22, 5},
         {"86", "52", "18"}, qRgb(86, 52, 18)},
        {"on the frame, outside the drawable area", Qt::LeftButton, Qt::NoModifier, {-1, -1},
         {"255", "0", "0"}, qRgb(255, 0, 0)},
    };
    ProbeForm f;
    f.form->show();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTest::mousePress(f.picture1, row.button, row.modifiers, row.pixel + QPoint(kBorder, kBorder));
        QTest::mouseRelease(f.picture1, row.button, row.modifiers, row.pixel + QPoint(kBorder, kBorder));
        EXPECT_EQ(f.Boxes(), row.texts);
        EXPECT_EQ(forms::PictureBox::ToRgb(f.picture2->BackColor()), row.swatch);
        EXPECT_EQ(f.picture2->Buffer().pixel(0, 0), row.swatch) << "the swatch shows its colour";
    }
}

// The red and blue boxes are 10 pixels wide and show one digit or so: the
// first. Two values that differ only in their first digit must look
// different there (a box scrolled to the end would show "16" for both).
TEST(Form1Probe, NarrowBoxesShowTheStartOfTheirText) {
    ProbeForm f;
    forms::PictureBox& surface = *f.picture1;
    surface.PSet(30, 5, 216 + 65536 * 216);
    surface.PSet(31, 5, 116 + 65536 * 116);
    f.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.get()));
    for (const char* name : {"Text1", "Text3"}) {
        SCOPED_TRACE(name);
        auto* box = Find<QLineEdit>(*f.form, name);
        f.form->Picture1_MouseDown(1, 0, 30, 5);
        ASSERT_EQ(box->text(), "216");
        const QImage first = box->grab().toImage();
        f.form->Picture1_MouseDown(1, 0, 31, 5);
        ASSERT_EQ(box->text(), "116");
        EXPECT_TRUE(box->grab().toImage() != first) << "the first digit is not in view";
        EXPECT_EQ(box->cursorPosition(), 0);
        // Tabbed into, the box selects its text and still shows its start.
        QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &tabbedInto);
        EXPECT_EQ(box->selectedText(), "116");
        EXPECT_EQ(box->cursorPosition(), 0);
    }
}

TEST(Form1Probe, CoordinatesRoundHalfToEven) {
    const struct {
        float x, y;
        const char* red;  // 10 x + y of the pixel read
    } rows[] = {
        {2.5f, 0.5f, "20"},  // (2, 0)
        {3.5f, 1.5f, "42"},  // (4, 2)
        {0.4f, 2.6f, "3"},   // (0, 3)
        {-0.5f, 4.5f, "4"},  // (0, 4): -0.5 goes to -0, still column 0
    };
    ProbeForm f;
    for (const auto& row : rows) {
        f.form->Picture1_MouseDown(1, 0, row.x, row.y);
        EXPECT_EQ(f.Boxes().front(), row.red) << row.x << ", " << row.y;
    }
}

TEST(Form1Tooltip, EveryMoveShowsXAndYWithTwoSpaces) {
    const struct {
        QPoint local;  // in the widget, frame included
        Qt::MouseButtons buttons;
        const char* tip;
    } rows[] = {
        {{12 + kBorder, 345 + kBorder}, Qt::NoButton, "12  345"},
        {{kBorder, kBorder}, Qt::NoButton, "0  0"},
        {{588 + kBorder, 588 + kBorder}, Qt::NoButton, "588  588"},
        {{-3, -8}, Qt::LeftButton, "-5  -10"},  // dragged out above and left: no clamping
        {{700, 10}, Qt::LeftButton, "698  8"},
    };
    ProbeForm f;
    for (const auto& row : rows) {
        f.MoveTo(row.local, row.buttons);
        EXPECT_EQ(f.picture1->ToolTipText(), row.tip);
    }
}

TEST(Form1Tooltip, ComesInTheUsersNumberFormat) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    ProbeForm f;
    f.MoveTo({1234 + kBorder, -1 + kBorder}, Qt::LeftButton);
    EXPECT_EQ(f.picture1->ToolTipText(), "1234  -1") << "no group separator";
    f.form->Picture1_MouseMove(0, 0, 2.5f, 0.0f);
    EXPECT_EQ(f.picture1->ToolTipText(), "2,5  0");
}

TEST(Form1Probe, PressAndMoveKeepToTheirOwnOutputs) {
    ProbeForm f;
    f.MoveTo({7 + kBorder, 8 + kBorder});
    QTest::mousePress(f.picture1, Qt::LeftButton, Qt::NoModifier, QPoint(20 + kBorder, 5 + kBorder));
    EXPECT_EQ(f.picture1->ToolTipText(), "7  8") << "a press leaves the tooltip";
    const QStringList boxes = f.Boxes();
    const int32_t swatch = f.picture2->BackColor();
    f.MoveTo({21 + kBorder, 5 + kBorder});
    EXPECT_EQ(f.Boxes(), boxes) << "a move leaves the boxes";
    EXPECT_EQ(f.picture2->BackColor(), swatch);
}

}  // namespace
