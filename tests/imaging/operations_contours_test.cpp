// Contour emphasis and recognition through the procedures the buttons call.
#include <gtest/gtest.h>

#include "module1.h"
#include "operations.h"
#include "operations_support.h"

using namespace Module1;
using namespace optest;

namespace {

using Operation = void (*)(forms::PictureBox&, forms::ProgressIndicator&);

// Runs an operation with a recorder whose calls are discarded, for tests that check only pixels.
void RunOp(Operation op, forms::PictureBox& box) {
    ProgressRecorder progress;
    op(box, progress);
}

// Grey colours and the grey levels they have: nearest(249 v / 255).
constexpr int32_t kLevel0 = Grey(0), kLevel100 = Grey(102), kLevel110 = Grey(113),
                  kLevel120 = Grey(123), kLevel121 = Grey(124), kLevel127 = Grey(130),
                  kLevel128 = Grey(131), kLevel29 = Grey(30);

// A surface split by a vertical step: columns left of `at` in `a`, from `at`
// on in `b`.
std::unique_ptr<forms::PictureBox> VerticalStep(int at, int32_t a, int32_t b) {
    // With the 2-pixel default border, the outer size 14 x 12 gives a drawable area of 10 x 8.
    auto box = MakeBox(14, 12, a);
    for (int y = 0; y < box->DrawableHeight(); ++y)
        for (int x = at; x < box->DrawableWidth(); ++x) box->PSet(x, y, b);
    return box;
}

std::unique_ptr<forms::PictureBox> HorizontalStep(int at, int32_t a, int32_t b) {
    auto box = MakeBox(14, 12, a);
    for (int y = at; y < box->DrawableHeight(); ++y)
        for (int x = 0; x < box->DrawableWidth(); ++x) box->PSet(x, y, b);
    return box;
}

}  // namespace

// A flat surface has no grey-level step anywhere. Emphasis therefore draws 0 (black) and
// recognition draws white in the interior. Column 0 and row 0 keep the fill because both passes
// that write start at 1.
TEST(Contours, UniformSurfaceIsBlackUnderEmphasisAndWhiteUnderRecognition) {
    struct Row { Operation op; int32_t fill, interior; };
    // A non-grey colour is included so that the test also covers the grey-level conversion before
    // the differences are taken.
    for (Row r : {Row{EmphasizeContours, Grey(255), 0}, {EmphasizeContours, Rgb(10, 200, 30), 0},
                  {RecognizeContours, Grey(255), 0xFFFFFF}, {RecognizeContours, Rgb(10, 200, 30), 0xFFFFFF}}) {
        auto box = MakeBox(13, 11, r.fill);
        RunOp(r.op, *box);
        // Right up to the last drawable column and row: what lies beyond the
        // drawable area is never a left or upper neighbour.
        for (int y = 0; y < box->DrawableHeight(); ++y)
            for (int x = 0; x < box->DrawableWidth(); ++x)
                ASSERT_EQ(box->Point(x, y), (x == 0 || y == 0) ? r.fill : r.interior) << x << "," << y;
    }
}

// Levels 100 and 110 differ by 10 and draw 2 x 10 = 20, whichever side is brighter. Levels 0 and
// 127 draw 254. Levels 0 and 128 give 256, which clamps to 255, and so does Grey(255) at level
// 249.
TEST(EmphasizeContours, DrawsTwiceTheStepClampedToWhite) {
    struct Row { int32_t a, b, out; };
    for (Row r : {Row{kLevel100, kLevel110, Grey(20)}, {kLevel110, kLevel100, Grey(20)},
                  {kLevel0, kLevel127, Grey(254)}, {kLevel0, kLevel128, Grey(255)},
                  {kLevel0, Grey(255), Grey(255)}}) {
        auto box = VerticalStep(4, r.a, r.b);
        RunOp(EmphasizeContours, *box);
        // Row 0 is never written. In column 4 only the left neighbour lies across the step, so
        // only the left step counts. Columns 3 and 5 see equal levels on both sides.
        for (int y = 1; y < box->DrawableHeight(); ++y) {
            EXPECT_EQ(box->Point(4, y), r.out) << std::hex << r.a << " " << r.b;
            EXPECT_EQ(box->Point(3, y), Grey(0));
            EXPECT_EQ(box->Point(5, y), Grey(0));
        }
    }
}

// A square at level 29 on black. At its top-left corner (3,3) the left and upper steps are both
// 29, so 2 x (29 + 29) = 116. Along the top edge only the upper step counts, giving 58.
TEST(EmphasizeContours, CornerOfABrightSquareCountsBothSteps) {
    auto box = MakeBox(14, 14, kLevel0);
    for (int y = 3; y <= 6; ++y)
        for (int x = 3; x <= 6; ++x) box->PSet(x, y, kLevel29);
    RunOp(EmphasizeContours, *box);
    EXPECT_EQ(box->Point(3, 3), Grey(4 * 29));
    EXPECT_EQ(box->Point(4, 3), Grey(2 * 29));
    EXPECT_EQ(box->Point(3, 4), Grey(2 * 29));
    // The left neighbour (6,3) is bright and the centre is dark, so the absolute difference still
    // gives 58.
    EXPECT_EQ(box->Point(7, 3), Grey(2 * 29));  // right of the square, falling step
    // The left (6,7) and upper (7,6) neighbours are both black. The bright diagonal (6,6) is never
    // compared.
    EXPECT_EQ(box->Point(7, 7), Grey(0));       // diagonal neighbour only
}

// Levels 100 and 120 differ by exactly 20 and stay unmarked, while 100 and 121 differ by 21 and
// are marked. Only the pixel just past the step, whose left or upper neighbour lies across it, is
// marked.
TEST(RecognizeContours, MarksOnlyStepsAbove20OnTheFarSide) {
    struct Row { int32_t a, b; bool marked; };
    const Row rows[] = {{kLevel100, kLevel120, false}, {kLevel100, kLevel121, true},
                        {kLevel121, kLevel100, true}, {kLevel120, kLevel100, false}};
    for (Row r : rows) {
        for (bool vertical : {true, false}) {
            auto box = vertical ? VerticalStep(4, r.a, r.b) : HorizontalStep(4, r.a, r.b);
            // The mark is drawn in the surface's foreground colour, so a distinct blue separates
            // marks from black.
            box->SetForeColor(Rgb(0, 0, 200));
            RunOp(RecognizeContours, *box);
            const int32_t edge = r.marked ? Rgb(0, 0, 200) : 0xFFFFFF;
            for (int i = 1; i < 8; ++i) {
                // For a horizontal step the roles of x and y swap, so i runs along the step and
                // `across` crosses it.
                const auto at = [&](int across) { return vertical ? box->Point(across, i) : box->Point(i, across); };
                EXPECT_EQ(at(4), edge) << vertical << std::hex << r.a << " " << r.b;
                EXPECT_EQ(at(3), 0xFFFFFF);
                EXPECT_EQ(at(5), 0xFFFFFF);
            }
        }
    }
}

TEST(RecognizeContours, MarksWithTheDefaultForegroundBlack) {
    // No foreground is set here, so the mark uses the default foreground, which is black (0).
    auto box = VerticalStep(4, kLevel0, Grey(255));
    RunOp(RecognizeContours, *box);
    EXPECT_EQ(box->Point(4, 2), 0);
}

TEST(Contours, LeaveTheLastOutsideReadAndReportBothPasses) {
    for (Operation op : {EmphasizeContours, RecognizeContours}) {
        // The outer size of 593 is also the scan bound. The first pass reads up to (593,593),
        // beyond the drawable area, so the last read leaves -1 with red 255.
        auto box = MakeBox(593, 593, Grey(77));
        ProgressRecorder progress;
        op(*box, progress);
        EXPECT_EQ(PixelColor, -1);
        EXPECT_EQ(PixelRed, 255);
        EXPECT_EQ(PixelGreen, 0);
        EXPECT_EQ(PixelBlue, 0);
        // The progress maximum is 593. The reading pass reports columns 0 to 593 and the writing
        // pass reports 1 to 592.
        EXPECT_EQ(progress.calls, ScanCalls(593, {{0, 593}, {1, 592}}));
    }
}

// With a border of 0 and one dimension at 1 (or both at 0) there is no interior pixel, so the
// buffer must stay byte for byte the same. Both passes still report progress: for W = 1 the second
// pass runs from 1 to 0, which is empty.
TEST(Contours, WithoutAnInteriorOnlyCopy) {
    struct Row { float w, h; int W; };
    for (Operation op : {EmphasizeContours, RecognizeContours})
        for (Row r : {Row{1, 10, 1}, {10, 1, 10}, {0, 0, 0}}) {
            auto box = MakeBox(r.w, r.h, Rgb(1, 2, 3), 0);
            const QImage before = box->Buffer().copy();
            ProgressRecorder progress;
            op(*box, progress);
            EXPECT_EQ(box->Buffer(), before);
            EXPECT_EQ(progress.calls, ScanCalls(float(r.W), {{0, r.W}, {1, r.W - 1}}));
        }
}
