// ElFiltro and the "Filtro" button that shows it.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>

#include "elfiltro.h"
#include "form1_fixture.h"
#include "module1.h"
#include "operations.h"

namespace {

using namespace form1test;

const char* const kBoxes[] = {"Text11", "Text12", "Text13", "Text21", "Text22",
                              "Text23", "Text31", "Text32", "Text33"};

std::array<float, 9> Coefficients() {
    using namespace Module1;
    return {Coef11, Coef12, Coef13, Coef21, Coef22, Coef23, Coef31, Coef32, Coef33};
}

constexpr std::array<float, 9> kDefaults{0, 0.125f, 0, 0.125f, 0.5f, 0.125f, 0, 0.125f, 0};

QStringList Texts(QWidget* dialog) {
    QStringList texts;
    for (const char* name : kBoxes) texts << Find<QLineEdit>(*dialog, name)->text();
    return texts;
}

void Type(QWidget* dialog, const char* box, const QString& text) {
    Find<QLineEdit>(*dialog, box)->setText(text);
}

// Answers and records every message box shown over `dialog` while it lives,
// so that a box nobody expected fails the test instead of waiting forever.
std::shared_ptr<QStringList> MessagesOver(QWidget* dialog) {
    auto texts = std::make_shared<QStringList>();
    auto* timer = new QTimer(dialog);
    QObject::connect(timer, &QTimer::timeout, timer, [texts] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            *texts << box->text();
            box->accept();
        }
    });
    timer->start(5);
    return texts;
}

// Form1 with a picture whose filtered result differs from it, and a press of
// "Filtro" whose dialog `answer` handles.
struct FiltroForm {
    std::unique_ptr<Form1> form = MakeForm();
    forms::PictureBox* picture1 = Find<forms::PictureBox>(*form, "Picture1");
    FiltroForm() { picture1->SetPicture(forms::Picture(PatternImage(589, 589))); }

    // Presses "Filtro"; `answer` gets the dialog while it is shown. Returns
    // whether a dialog came.
    bool PressFiltro(std::function<void(QWidget*)> answer) {
        auto done = testsupport::WhenModal(std::move(answer));
        QTest::mouseClick(Find(*form, "Command3"), Qt::LeftButton);
        return *done;
    }
    // The surface as ApplyFilter3x3 with the current coefficients leaves it.
    QImage Filtered() const {
        auto twin = TwinOf(*picture1);
        RecordingProgress progress;
        Module1::ApplyFilter3x3(*twin, progress);
        return twin->Buffer();
    }
};

TEST(ElFiltroLayout, BoxesAndButtonStandAtTheirPlaces) {
    ElFiltro dialog;
    EXPECT_EQ(dialog.windowTitle(), "coeficientes del filtro");
    EXPECT_EQ(dialog.size(), QSize(167, 130));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.windowIcon().isNull()) << "the dialog has no icon of its own";
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3, column = i % 3;
        EXPECT_EQ(Find(dialog, kBoxes[i])->geometry(), QRect(24 + 48 * column, 16 + 24 * row, 41, 19))
            << kBoxes[i];
    }
    auto* aceptar = Find<QPushButton>(dialog, "Command1");
    EXPECT_EQ(aceptar->geometry(), QRect(24, 96, 137, 25));
    EXPECT_EQ(aceptar->text(), "&Aceptar");
    EXPECT_TRUE(aceptar->isDefault());
}

TEST(ElFiltroLayout, TabRunsDownEachColumnThenToTheButton) {
    ElFiltro dialog;
    const char* order[] = {"Text11", "Text21", "Text31", "Text12", "Text22",
                           "Text32", "Text13", "Text23", "Text33", "Command1"};
    QWidget* w = Find(dialog, order[0]);
    for (size_t i = 1; i < std::size(order); ++i) {
        w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), order[i]);
    }
    dialog.show();
    // QTRY_* report to QtTest, not GoogleTest: wait, then check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.focusWidget() == Find(dialog, "Text11"); }))
        << "the focus is on " << (dialog.focusWidget() ? dialog.focusWidget()->objectName().toStdString() : "nothing");
}

TEST(ElFiltro, FirstOpeningShowsTheDefaultsInTheUsersFormat) {
    LocaleGuard guard;
    const struct {
        QLocale locale;
        QStringList texts;
    } rows[] = {
        {QLocale::c(), {"0", "0.125", "0", "0.125", "0.5", "0.125", "0", "0.125", "0"}},
        {QLocale(QLocale::Spanish, QLocale::Spain), {"0", "0,125", "0", "0,125", "0,5", "0,125", "0", "0,125", "0"}},
    };
    for (const auto& row : rows) {
        QLocale::setDefault(row.locale);
        FiltroForm f;
        QStringList shown;
        ASSERT_TRUE(f.PressFiltro([&](QWidget* d) {
            shown = Texts(d);
            d->close();
        }));
        EXPECT_EQ(shown, row.texts) << row.locale.name().toStdString();
    }
}

// Accepting by the button, by Enter in any box and by Alt+A stores the nine
// boxes, raises the flag and runs the filter once.
TEST(ElFiltro, AcceptStoresTheBoxesAndRunsTheFilter) {
    const struct {
        const char* how;
        std::function<void(QWidget*)> accept;
    } rows[] = {
        {"button", [](QWidget* d) { QTest::mouseClick(Find(*d, "Command1"), Qt::LeftButton); }},
        {"Enter in Text11", [](QWidget* d) { QTest::keyClick(Find(*d, "Text11"), Qt::Key_Return); }},
        {"Enter in Text33", [](QWidget* d) { QTest::keyClick(Find(*d, "Text33"), Qt::Key_Enter); }},
        {"Alt+A",
         [](QWidget* d) {
             // Access keys work in the active window only.
             d->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(d));
             QTest::keyClick(Find(*d, "Text22"), Qt::Key_A, Qt::AltModifier);
             // The button shows itself pressed for a moment, then clicks.
             EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }));
         }},
    };
    LocaleGuard guard;
    QLocale::setDefault(QLocale::c());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        FiltroForm f;
        Module1::FilterAccepted = 5;  // "Filtro" resets it first
        bool stillOpen = true;
        ASSERT_TRUE(f.PressFiltro([&](QWidget* d) {
            Type(d, "Text11", "-2");
            Type(d, "Text22", "3.5");
            row.accept(d);
            stillOpen = d->isVisible();
            if (stillOpen) d->close();
        }));
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(Module1::FilterAccepted, -1);
        EXPECT_EQ(Coefficients(), (std::array<float, 9>{-2, 0.125f, 0, 0.125f, 3.5f, 0.125f, 0, 0.125f, 0}));
        const QImage expected = [&] {
            FiltroForm reference;  // same picture, filter run once with the same coefficients
            Module1::Coef11 = -2;
            Module1::Coef22 = 3.5f;
            return reference.Filtered();
        }();
        EXPECT_EQ(f.picture1->Buffer(), expected);
    }
}

// Text12 is row 1, column 2: it shows Coef12 and stores into it. Nine
// different values tell a box from its mirror across the diagonal.
TEST(ElFiltro, EachBoxShowsAndStoresItsOwnCoefficient) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale::c());
    FiltroForm f;
    using namespace Module1;
    Coef11 = 11, Coef12 = 12, Coef13 = 13, Coef21 = 21, Coef22 = 22, Coef23 = 23, Coef31 = 31, Coef32 = 32,
    Coef33 = 33;
    QStringList shown;
    ASSERT_TRUE(f.PressFiltro([&](QWidget* d) {
        shown = Texts(d);
        for (const char* box : kBoxes) Type(d, box, QStringLiteral("-") + QString::fromLatin1(box + 4));
        QTest::mouseClick(Find(*d, "Command1"), Qt::LeftButton);
    }));
    EXPECT_EQ(shown, (QStringList{"11", "12", "13", "21", "22", "23", "31", "32", "33"}));
    EXPECT_EQ(Coefficients(), (std::array<float, 9>{-11, -12, -13, -21, -22, -23, -31, -32, -33}));
}

TEST(ElFiltro, EscAndTheCloseBoxStoreNothingAndRunNoFilter) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale::c());
    FiltroForm f;
    const QImage before = f.picture1->Buffer().copy();
    bool openAfterEsc = false;
    ASSERT_TRUE(f.PressFiltro([&](QWidget* d) {
        Type(d, "Text22", "9");
        QTest::keyClick(Find(*d, "Text22"), Qt::Key_Escape);
        openAfterEsc = d->isVisible();
        d->close();  // the close box
    }));
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(Module1::FilterAccepted, 0);
    EXPECT_EQ(Coefficients(), kDefaults);
    EXPECT_EQ(f.picture1->Buffer(), before);

    QStringList reopened;
    ASSERT_TRUE(f.PressFiltro([&](QWidget* d) {
        reopened = Texts(d);
        d->close();
    }));
    EXPECT_EQ(reopened[4], "0.5") << "the edit was not kept";
}

TEST(ElFiltro, AcceptedValuesShowInTheirShortestFormNextTime) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale::c());
    FiltroForm f;
    ASSERT_TRUE(f.PressFiltro([](QWidget* d) {
        Type(d, "Text11", "-0.00012");
        Type(d, "Text12", "0.1250");
        Type(d, "Text22", "1.0");
        Type(d, "Text32", " 0.1 ");
        Type(d, "Text13", "-1e-05");
        Type(d, "Text21", "0.33333334");
        QTest::mouseClick(Find(*d, "Command1"), Qt::LeftButton);
    }));
    QStringList shown, selected;
    QList<int> cursors;
    bool active = false;
    ASSERT_TRUE(f.PressFiltro([&](QWidget* d) {
        shown = Texts(d);
        for (const char* name : kBoxes) cursors << Find<QLineEdit>(*d, name)->cursorPosition();
        // Text11 opens with the focus, and Tab takes it on to Text21: each
        // has its text selected. A box gets its focus, and so its selection,
        // only once the dialog is the active window.
        selected << Find<QLineEdit>(*d, "Text11")->selectedText();
        active = QTest::qWaitFor([&] { return QApplication::focusWidget() == Find(*d, "Text11"); });
        QTest::keyClick(Find(*d, "Text11"), Qt::Key_Tab);
        selected << Find<QLineEdit>(*d, "Text21")->selectedText();
        cursors << Find<QLineEdit>(*d, "Text21")->cursorPosition();
        d->close();
    }));
    EXPECT_EQ(shown,
              (QStringList{"-0.00012", "0.125", "-1e-05", "0.33333334", "1", "0.125", "0", "0.1", "0"}));
    EXPECT_TRUE(active) << "the dialog never took the focus";
    EXPECT_EQ(selected, (QStringList{"-0.00012", "0.33333334"}));
    // Each box shows its text from the start: these are wider than their boxes.
    EXPECT_EQ(cursors, QList<int>(10, 0));
}

// "&Aceptar" with nothing changed keeps every coefficient, also those whose
// text is hardest to write: just below a power of two the locale's own
// rounding of the float's double named the neighbouring float; and in the
// locales whose digits, signs and exponents Qt does not read back.
TEST(ElFiltro, AcceptingUnchangedKeepsEveryCoefficient) {
    LocaleGuard guard;
    for (const char* name : {"C", "es_ES", "ar_EG", "he_IL", "fa_IR", "sv_SE"}) {
        const QLocale locale(QString::fromLatin1(name));
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        FiltroForm f;
        using namespace Module1;
        Coef11 = std::ldexp(1.0f, 87), Coef12 = -std::ldexp(1.0f, 90), Coef13 = std::ldexp(1.0f, -96);
        Coef21 = 0.1f, Coef22 = 1.0f / 3.0f, Coef23 = std::numeric_limits<float>::max();
        Coef31 = std::numeric_limits<float>::denorm_min(), Coef32 = 16777216.0f, Coef33 = -1e-5f;
        const std::array<float, 9> before = Coefficients();
        QStringList messages;
        ASSERT_TRUE(f.PressFiltro([&](QWidget* d) {
            const auto seen = MessagesOver(d);
            QTest::mouseClick(Find(*d, "Command1"), Qt::LeftButton);
            messages = *seen;
            if (d->isVisible()) d->close();
        }));
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(Module1::FilterAccepted, -1);
        EXPECT_EQ(Coefficients(), before);
    }
}

TEST(ElFiltro, CommaLocaleReadsCommaDecimals) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    FiltroForm f;
    ASSERT_TRUE(f.PressFiltro([](QWidget* d) {
        Type(d, "Text22", "0,75");
        QTest::mouseClick(Find(*d, "Command1"), Qt::LeftButton);
    }));
    EXPECT_EQ(Module1::Coef22, 0.75f);
    EXPECT_EQ(Module1::FilterAccepted, -1);
}

// A box that does not hold a coefficient stops the accept at that box, with
// a message that names it and says why: not a number, or a number beyond
// what a coefficient can hold. The boxes before it are stored, the dialog
// stays open with the focus there.
TEST(ElFiltro, BadNumberIsReportedAndKeepsTheDialogOpen) {
    LocaleGuard guard;
    const QString where = QStringLiteral("El coeficiente de la fila 2, columna 2 ");
    // A long text is quoted up to its 32nd character as the reader sees it.
    const QString x31 = QString(31, u'x');
    const QString accented = QStringLiteral("e\u0301");  // é as e and a combining accent
    const QString smile = QStringLiteral("\U0001F600");   // a surrogate pair
    const struct {
        QLocale locale;
        QString typed;
        QString message;
    } rows[] = {
        {QLocale::c(), "", where + "está vacío."},
        {QLocale::c(), "   ", where + "está vacío."},
        {QLocale::c(), "abc", where + "no es un número: «abc»."},
        {QLocale::c(), "nan", where + "no es un número: «nan»."},
        {QLocale::c(), x31 + "y", where + "no es un número: «" + x31 + "y»."},
        {QLocale::c(), x31 + "yz", where + "no es un número: «" + x31 + "y…»."},
        {QLocale::c(), x31 + accented + "z", where + "no es un número: «" + x31 + accented + "…»."},
        {QLocale::c(), x31 + smile + smile, where + "no es un número: «" + x31 + smile + "…»."},
        {QLocale::c(), accented.repeated(1000), where + "no es un número: «" + accented.repeated(32) + "…»."},
        {QLocale::c(), "1e40",
         where + "es un número demasiado grande: «1e40». Un coeficiente va de -3.4028235e+38 a 3.4028235e+38."},
        {QLocale::c(), "-1e400",
         where + "es un número demasiado grande: «-1e400». Un coeficiente va de -3.4028235e+38 a 3.4028235e+38."},
        {QLocale::c(), "1" + QString(40, u'0'),
         where + "es un número demasiado grande: «1" + QString(31, u'0') +
             "…». Un coeficiente va de -3.4028235e+38 a 3.4028235e+38."},
        {QLocale(QLocale::Spanish, QLocale::Spain), "1e39",
         where + "es un número demasiado grande: «1e39». Un coeficiente va de -3,4028235E+38 a 3,4028235E+38."},
        // Shown as typed, not as markup: no bold x, no image looked for.
        {QLocale::c(), "<b>x</b><img src=y>", where + "no es un número: «<b>x</b><img src=y>»."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale.name().toStdString() << " " << row.typed.toStdString());
        QLocale::setDefault(row.locale);
        FiltroForm f;
        std::shared_ptr<testsupport::SeenBox> box;
        bool open = false, focusThere = false;
        std::array<float, 9> duringDialog{};
        int16_t flagDuringDialog = 1;
        ASSERT_TRUE(f.PressFiltro([&](QWidget* d) {
            for (int i = 0; i < 9; ++i) Type(d, kBoxes[i], QString::number(i + 1));
            Type(d, "Text22", row.typed);
            box = testsupport::AcceptNextMessageBox();
            QTest::mouseClick(Find(*d, "Command1"), Qt::LeftButton);
            open = d->isVisible();
            focusThere = d->focusWidget() == Find(*d, "Text22");
            duringDialog = Coefficients();
            flagDuringDialog = Module1::FilterAccepted;
            d->close();
        }));
        EXPECT_TRUE(open);
        EXPECT_TRUE(focusThere);
        ASSERT_EQ(box->count, 1);
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_EQ(box->title, "coeficientes del filtro");
        EXPECT_EQ(box->text, row.message);
        EXPECT_EQ(box->shown, row.message);
        // Read row by row: the first row and Text21 are stored, the rest not.
        EXPECT_EQ(duringDialog, (std::array<float, 9>{1, 2, 3, 4, 0.5f, 0.125f, 0, 0.125f, 0}));
        EXPECT_EQ(flagDuringDialog, 0);
        EXPECT_EQ(Module1::FilterAccepted, 0);
    }
}

}  // namespace
