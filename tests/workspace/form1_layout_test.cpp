// Form1 as stored: controls, places, stacking, tab order, window, menu.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "form1_fixture.h"

namespace {

using namespace form1test;

// One row per control: its designer name, a class name checked with inherits(), its geometry and
// its caption, where a null caption means the caption is not checked.
struct StoredControl {
    const char* name;
    const char* kind;
    QRect place;  // pixels, in the client area, as stored
    const char* caption;
};

// In their stored order.
const StoredControl kControls[] = {
    {"Command6", "QPushButton", {112, 512, 401, 21}, "Master Dr.  Olbrand Quelvar Mersevo"},
    {"ProgressBar1", "QProgressBar", {112, 544, 401, 15}, nullptr},
    {"Command1", "QPushButton", {400, 24, 137, 17}, "Zelmor"},
    {"Picture1", "forms::PictureBox", {0, 0, 593, 593}, nullptr},
    {"Command2", "QPushButton", {400, 520, 33, 13}, "Escala de grises"},
    {"Command3", "QPushButton", {24, 24, 9, 17}, "Filtro"},
    {"Command4", "QPushButton", {256, 520, 41, 13}, "Resalta contornos"},
    {"Text3", "QLineEdit", {224, 520, 10, 13}, ""},
    {"Command5", "QPushButton", {200, 512, 33, 13}, "Reconoce Contornos"},
    {"Text2", "QLineEdit", {120, 520, 25, 13}, ""},
    {"Picture2", "forms::PictureBox", {152, 520, 25, 9}, nullptr},
    {"Text1", "QLineEdit", {344, 512, 10, 13}, ""},
    {"OLE2", "QLabel", {512, 544, 57, 33}, nullptr},
    {"Image1", "QLabel", {216, 224, 139, 139}, nullptr},
    {"Label4", "QLabel", {8, 80, 17, 15}, "Color del pixel"},
    {"Label1", "QLabel", {16, 40, 13, 16}, "R:"},
    {"Label2", "QLabel", {8, 16, 14, 16}, "G:"},
    {"Label3", "QLabel", {8, 16, 13, 16}, "B:"},
};

// Only push buttons, line edits and labels have a caption here; any other widget gives an empty
// string, so a row with a caption is only meaningful for those three kinds.
QString CaptionOf(QWidget* w) {
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

// Each row checks kind, parent, place and caption in turn; SCOPED_TRACE names the control in every
// failure from that row.
TEST(Form1Layout, EveryControlStandsAtItsStoredPlaceWithItsCaption) {
    auto form = MakeForm();
    QWidget* client = form->centralWidget();
    for (const StoredControl& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget* w = Find(*form, c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(c.kind)) << w->metaObject()->className();
        EXPECT_EQ(w->parentWidget(), client);
        // Labels are picked by their name's prefix, not by kind, so Image1 and OLE2, though
        // QLabels, take the exact-geometry branch below.
        if (QByteArray(c.name).startsWith("Label")) {
            // Auto-size: stored left and top, the size of the caption in the
            // label's font (whatever free font stands in for it).
            EXPECT_EQ(w->pos(), c.place.topLeft());
            // An auto-sized label must at least hold its caption in its own font, one line high,
            // and be exactly its size hint, so its stored width and height are not compared.
            const QFontMetrics metrics(w->font());
            EXPECT_GE(w->width(), metrics.horizontalAdvance(CaptionOf(w)));
            EXPECT_GE(w->height(), metrics.height());
            EXPECT_EQ(w->size(), w->sizeHint());
        } else {
            // Every other control must match its stored rectangle exactly, position and size
            // together.
            EXPECT_EQ(w->geometry(), c.place);
        }
        // The text boxes carry an empty caption rather than null, so they are checked to start
        // empty.
        if (c.caption) {
            EXPECT_EQ(CaptionOf(w), QString::fromUtf8(c.caption));
        }
    }
    // Picture1's outer size is 593 x 593 while its drawable area is 589 x 589; the 4 pixels
    // between them go to the border.
    auto* picture1 = Find<forms::PictureBox>(*form, "Picture1");
    EXPECT_EQ(picture1->Width(), 593.0f);
    EXPECT_EQ(picture1->Height(), 593.0f);
    EXPECT_EQ(picture1->DrawableWidth(), 589);
    EXPECT_EQ(picture1->DrawableHeight(), 589);
}

// A parent's children() list runs from the bottom of the stack to the top, so Picture1 must come
// first even though it is fourth in kControls, and the others must keep their stored order.
TEST(Form1Layout, ControlsStackInStoredOrderAboveTheWorkingSurface) {
    auto form = MakeForm();
    QStringList bottomToTop;
    // isWidgetType skips any child QObject that is not a widget, so only stacked controls are
    // compared.
    for (QObject* child : form->centralWidget()->children())
        if (child->isWidgetType()) bottomToTop << child->objectName();
    QStringList expected{"Picture1"};
    for (const StoredControl& c : kControls)
        if (QLatin1String(c.name) != QLatin1String("Picture1")) expected << c.name;
    EXPECT_EQ(bottomToTop, expected);
}

// The stored order also names labels and the progress bar; the first loop checks that exactly
// those cannot take Tab focus and leaves them out of the expected chain.
TEST(Form1Layout, TabOrderIsTheStoredOne) {
    auto form = MakeForm();
    const char* stored[] = {"Command2", "ProgressBar1", "Command1", "Picture2", "Picture1", "Label1",
                            "Label2",   "Label3",       "Text1",    "Text2",    "Text3",    "Label4",
                            "Command3", "Command4",     "Command5", "Command6", "OLE2"};
    // Labels and the progress bar never take the focus; Tab passes over them.
    QStringList expected;
    for (const char* name : stored) {
        // A policy holds the TabFocus bit for both Qt::TabFocus and Qt::StrongFocus, so either
        // counts as focusable.
        const bool focusable = Find(*form, name)->focusPolicy() & Qt::TabFocus;
        const bool mayHoldFocus = !QByteArray(name).startsWith("Label") && QByteArray(name) != "ProgressBar1";
        EXPECT_EQ(focusable, mayHoldFocus) << name;
        if (focusable) expected << name;
    }
    QStringList chain;
    QWidget* w = Find(*form, stored[0]);
    // The focus chain is walked from Command2, counting only widgets that Tab stops on, until as
    // many names as expected have been collected.
    for (int i = 0; i < expected.size(); w = w->nextInFocusChain()) {
        // The comma operator makes the append and the count one statement under the if.
        if (w->focusPolicy() & Qt::TabFocus) chain << w->objectName(), ++i;
    }
    EXPECT_EQ(chain, expected);
}

// Only some controls are listed; the family is compared by name, so the stored family must be the
// one the font asks for, whatever font the system substitutes when drawing.
TEST(Form1Layout, ControlsCarryTheirStoredFontsAndColours) {
    auto form = MakeForm();
    const struct {
        const char* name;
        const char* family;
        double points;
        bool bold;
    } fonts[] = {
        {"Command6", "Lucida Calligraphy", 9, true}, {"Command1", "Arial", 8.25, true},
        {"Picture1", "MS Sans Serif", 8.25, false},  {"Command2", "MS Sans Serif", 8.25, false},
        {"Command3", "MS Sans Serif", 8.25, false},  {"Text3", "MS Sans Serif", 8.25, false},
        {"Picture2", "MS Sans Serif", 8.25, false},  {"Label4", "Arial", 9.75, false},
        {"Label1", "Arial", 9.75, false},            {"Label3", "Arial", 9.75, false},
    };
    for (const auto& f : fonts) {
        const QFont font = Find(*form, f.name)->font();
        EXPECT_EQ(font.family(), f.family) << f.name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), f.points) << f.name;
        EXPECT_EQ(font.bold(), f.bold) << f.name;
    }
    // The window's own font is italic 14.25-point, and the menu bar must not take it.
    EXPECT_EQ(form->font().family(), "Monotype Corsiva");
    EXPECT_DOUBLE_EQ(form->font().pointSizeF(), 14.25);
    EXPECT_TRUE(form->font().italic());
    EXPECT_NE(form->menuBar()->font().family(), "Monotype Corsiva");
}

// The window's skin must leave the colours given to controls alone, and the
// client area black.
TEST(Form1Layout, SkinKeepsTheGivenColours) {
    auto form = MakeForm();
    // The skin is read from the path compiled in as ZELMOR_FORM1_SKIN and applied to the form
    // here, so the check does not depend on what happens at load.
    QFile skin(QStringLiteral(ZELMOR_FORM1_SKIN));
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
    form->setStyleSheet(QString::fromUtf8(skin.readAll()));
    // The form is shown so the grabs below are drawn with the style sheet in effect.
    form->show();
    const struct {
        const char* name;
        QPoint at;  // away from the frame and the caption
        QRgb colour;
    } rows[] = {
        {"Command6", {6, 10}, qRgb(192, 192, 0)},
        {"Command1", {6, 8}, qRgb(192, 192, 192)},
    };
    for (const auto& row : rows) {
        // Each control is grabbed on its own and one pixel inside it is compared, so the check
        // sees the painted background rather than the frame or caption.
        const QImage shot = Find(*form, row.name)->grab().toImage();
        EXPECT_EQ(shot.pixel(row.at), row.colour) << row.name;
    }
    const QImage client = form->centralWidget()->grab().toImage();
    // Picture1 covers columns 0 to 592, so column 593 is the first client pixel outside it and
    // must be black.
    ASSERT_GE(client.width(), 594);
    EXPECT_EQ(client.pixel(593, 300), qRgb(0, 0, 0));
}

// There is no maximise button, yet the window must open maximised.
TEST(Form1Layout, WindowIsFixedMaximisableOnlyAtStartAndNamed) {
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), "Imagen Zelmor-   Master Dr.  O. Quelvar Mersevo");
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    form->show();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);

    // The normal state shows the fixed size: a 594 x 613 client area, equal minimum and maximum
    // sizes, and the client origin at screen point (280, 81).
    form->showNormal();
    EXPECT_EQ(form->centralWidget()->size(), QSize(594, 613));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the border does not resize";
    EXPECT_EQ(form->centralWidget()->mapToGlobal(QPoint(0, 0)), QPoint(280, 81));
}

// One top-level menu with four entries, the second being a submenu of two actions; the object
// names are what other tests find the actions by.
TEST(Form1Layout, MenuArchivoHoldsItsEntriesInOrder) {
    auto form = MakeForm();
    const QList<QAction*> bar = form->menuBar()->actions();
    ASSERT_EQ(bar.size(), 1);
    EXPECT_EQ(bar[0]->text(), "Archivo");
    QMenu* archivo = bar[0]->menu();
    ASSERT_NE(archivo, nullptr);
    const QList<QAction*> entries = archivo->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->objectName(), "mnu1guard");
    EXPECT_EQ(entries[0]->text(), "Guardar como");
    EXPECT_EQ(entries[1]->text(), "Abrir imagen");
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3]->objectName(), "mnu1salir");
    EXPECT_EQ(entries[3]->text(), "Salir");
    ASSERT_NE(entries[1]->menu(), nullptr);
    const QList<QAction*> abrir = entries[1]->menu()->actions();
    ASSERT_EQ(abrir.size(), 2);
    EXPECT_EQ(abrir[0]->objectName(), "mnu1abrir");
    EXPECT_EQ(abrir[0]->text(), "Imagen de archivo");
    EXPECT_EQ(abrir[1]->objectName(), "mnu1cam");
    EXPECT_EQ(abrir[1]->text(), "Imagen de cámara");
    // The two action lists are joined with QList's operator+, and none of the six actions may
    // carry a keyboard shortcut.
    for (QAction* a : entries + abrir) EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
}

// The artwork is an optional resource; without it the test is skipped rather than failed.
TEST(Form1Layout, StoredPicturesShowWhenBuiltIn) {
    if (QImage(":/form1/picture1.jpg").isNull()) GTEST_SKIP() << "the artwork is not compiled in";
    auto form = MakeForm();
    auto* picture1 = Find<forms::PictureBox>(*form, "Picture1");
    const QImage start = QImage(":/form1/picture1.jpg").convertToFormat(QImage::Format_RGB32);
    // The loaded picture keeps its full 707 x 715 pixels, while the buffer holds only the top-left
    // 589 x 589, the drawable size checked in the first test.
    EXPECT_EQ(picture1->GetPicture().PixelWidth(), 707);
    EXPECT_EQ(picture1->GetPicture().PixelHeight(), 715);
    EXPECT_EQ(picture1->Buffer(), start.copy(0, 0, 589, 589)) << "cut off at the box's edges";
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(Find<QLabel>(*form, "Image1")->pixmap().size(), QSize(139, 139));
    EXPECT_EQ(Find<QLabel>(*form, "OLE2")->pixmap().size(), QSize(200, 213));
}

}  // namespace
