// Form1's start-up, its one-shot timer and how the program ends.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "form1_fixture.h"
#include "keyboard/keyboard.h"
#include "module1.h"

namespace {

using namespace form1test;

// Reads the nine Module1 coefficients row by row into one array so that a single EXPECT_EQ
// compares all of them.
std::array<float, 9> Coefficients() {
    using namespace Module1;
    return {Coef11, Coef12, Coef13, Coef21, Coef22, Coef23, Coef31, Coef32, Coef33};
}

// Writes one sentinel value to all nine coefficients so a test can see whether start-up overwrote
// them.
void SetCoefficients(float v) {
    using namespace Module1;
    for (float* c : {&Coef11, &Coef12, &Coef13, &Coef21, &Coef22, &Coef23, &Coef31, &Coef32, &Coef33})
        *c = v;
}

// A snapshot taken at each key event the form sends: the event itself plus the Module1 state and
// skin state at that moment, which together give the order of the load steps.
struct SeenKey {
    win32::KeyEvent key;
    QString imagePath;  // as the load handler had left it by then
    float coef22;
    bool skinned;
};

// Calls `seen` with ImagePath as it stands when the window named Form1 takes
// its skin (a style sheet of its own).
class SkinWatch : public QObject {
public:
    // The filter goes on the application, so it sees events of every object, including the window
    // while it is still being built and before the test holds a pointer to it.
    explicit SkinWatch(std::function<void()> seen) : seen_(std::move(seen)) { qApp->installEventFilter(this); }
    ~SkinWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A StyleChange on the object named Form1 with a non-empty style sheet marks the skin
        // being applied; this can fire more than once, so only the first path recorded is checked.
        if (event->type() == QEvent::StyleChange && watched->objectName() == QLatin1String("Form1"))
            if (auto* w = qobject_cast<QWidget*>(watched); w && !w->styleSheet().isEmpty()) seen_();
        // Returning false lets every event reach its target unchanged.
        return false;
    }

private:
    std::function<void()> seen_;
};

// The sentinels "antes" and 9.0 are set before construction, so each recorded snapshot shows which
// load steps had already run.
TEST(Form1Startup, LoadRunsSkinPathKeysCoefficientsInThatOrder) {
    Module1::ImagePath = QStringLiteral("antes");
    SetCoefficients(9.0f);
    const bool skinBuiltIn = QFile::exists(QStringLiteral(":/skins/form1.qss"));
    std::vector<SeenKey> seen;
    win32::SetKeyHook([&](const win32::KeyEvent& key) {
        bool skinned = false;
        // The hook cannot use `form`, which is assigned only after MakeForm returns, so it finds
        // the window among the top-level widgets by name.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("Form1")) skinned = !top->styleSheet().isEmpty();
        seen.push_back({key, Module1::ImagePath, Module1::Coef22, skinned});
    });
    QStringList pathsAtSkin;
    std::unique_ptr<Form1> form;
    {
        // The watch lives only while the form is built and is removed before any assertion.
        SkinWatch watch([&] { pathsAtSkin << Module1::ImagePath; });
        form = MakeForm();
    }
    win32::SetKeyHook({});
    if (skinBuiltIn) {
        ASSERT_FALSE(pathsAtSkin.isEmpty()) << "the window takes its skin at load";
        EXPECT_EQ(pathsAtSkin.front(), "antes") << "the skin comes before the path";
    }

    const struct {
        uint8_t vk;
        uint32_t flags;
    } expected[] = {{0x5B, 0}, {0x4D, 0}, {0x5B, 2}, {0x4D, 2}};
    ASSERT_EQ(seen.size(), std::size(expected));
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Imagen.bmp");
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].key.vk, expected[i].vk);
        EXPECT_EQ(seen[i].key.flags, expected[i].flags);
        EXPECT_EQ(seen[i].key.scan, 0);
        EXPECT_EQ(seen[i].key.extraInfo, 0u);
        EXPECT_FALSE(seen[i].key.injected) << "no X server on the offscreen platform";
        EXPECT_EQ(seen[i].imagePath, path) << "the path is set before the keys";
        EXPECT_EQ(seen[i].coef22, 9.0f) << "the coefficients come after the keys";
        EXPECT_EQ(seen[i].skinned, skinBuiltIn) << "the skin comes first";
    }
    EXPECT_EQ(Module1::ImagePath, path);
    // The defaults: 0.5 at the centre, 0.125 at each of the four edge neighbours and 0 at the
    // corners, summing to 0.5 + 4 × 0.125 = 1.
    EXPECT_EQ(Coefficients(), (std::array<float, 9>{0, 0.125f, 0, 0.125f, 0.5f, 0.125f, 0, 0.125f, 0}));
    EXPECT_EQ(Module1::FilterAccepted, 0);
}

// The sentinel -3 must be overwritten again, so the defaults are set on every construction, not
// only the first.
TEST(Form1Startup, EveryStartSetsTheDefaultCoefficientsAgain) {
    SetCoefficients(-3.0f);
    auto form = MakeForm();
    EXPECT_EQ(Coefficients(), (std::array<float, 9>{0, 0.125f, 0, 0.125f, 0.5f, 0.125f, 0, 0.125f, 0}));
}

// The tick takes the focus from whatever window held it. The offscreen
// platform activates every window that is shown, so this matters on a real
// X server: CTest runs it there too (Form1Startup.TimerFocusUnderXvfb).
TEST(Form1Startup, TimerTicksOnceAndGivesTheWindowTheFocus) {
    // Another window is made active first, so the form has to take the focus from it.
    QWidget other;
    other.setWindowTitle(QStringLiteral("otra ventana"));
    other.setGeometry(10, 10, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    auto form = MakeForm();
    auto* timer = Find<QTimer>(*form, "Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    QSignalSpy ticks(timer, &QTimer::timeout);
    form->show();
    // The timer must stop on its own; the extra 300 ms, three more intervals, would catch a second
    // tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 5000))
        << "active: " << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->windowTitle()) : "none");
    // After the tick the focus rests on Command2, the first control in the stored tab order.
    EXPECT_EQ(QApplication::focusWidget(), Find(*form, "Command2")) << "first in the stored tab order";
}

TEST(Form1Startup, SalirEndsTheProgramAtOnce) {
    auto form = MakeForm();
    form->show();
    QAction* salir = Find<QAction>(*form, "mnu1salir");
    // A nested loop stands in for the program: Salir is triggered once the loop runs, and the
    // 5-second watchdog exits with 1 if Salir does not end it first.
    QEventLoop program;
    QTimer::singleShot(0, salir, &QAction::trigger);
    QTimer::singleShot(5000, &program, [&] { program.exit(1); });
    EXPECT_EQ(program.exec(), 0) << "Salir ends the event loop with status 0";
}

TEST(Form1Startup, CloseBoxClosesWithoutAQuestion) {
    auto form = MakeForm();
    form->show();
    // Any question would wait here in its own event loop.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
