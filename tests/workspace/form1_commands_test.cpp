// Form1's image commands: the four operation buttons, "Imagen de archivo"
// and "Guardar como" through the real file dialog.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "fault_injection.h"
#include "form1_fixture.h"
#include "module1.h"
#include "operations.h"

namespace {

using namespace form1test;

// Form1 with a picture of known pixels on its working surface.
struct Form1WithPattern {
    // The form is declared before picture1 because picture1's initializer looks the picture box up
    // inside it; swapping the two members would search a form that is not built yet.
    std::unique_ptr<Form1> form = MakeForm();
    forms::PictureBox* picture1 = Find<forms::PictureBox>(*form, "Picture1");
    // A 589 by 589 pattern gives every operation pixels it visibly changes, which the operation
    // tests rely on.
    Form1WithPattern() { picture1->SetPicture(forms::Picture(PatternImage(589, 589))); }
    // Looks the menu action up by object name and fires it directly, so menu commands run without
    // opening any menu.
    void Trigger(const char* action) { Find<QAction>(*form, action)->trigger(); }
};

// Pairs a button's object name with the Module1 function that its click is expected to run on the
// surface, with a progress indicator.
struct OperationRow {
    const char* button;
    void (*operation)(forms::PictureBox&, forms::ProgressIndicator&);
};

// GoogleTest calls this to print a parameter, so failures name the button instead of dumping the
// struct's bytes.
void PrintTo(const OperationRow& row, std::ostream* os) { *os << row.button; }

class OperationButton : public ::testing::TestWithParam<OperationRow> {};

// A click runs the button's operation on the working surface and steps the
// progress bar: the surface ends exactly as the same operation leaves a copy.
TEST_P(OperationButton, ClickRunsItsOperationOnTheWorkingSurface) {
    // The twin is the same picture run through the operation directly; it gives both the expected
    // pixels and the expected progress value for the click below.
    Form1WithPattern f;
    auto twin = TwinOf(*f.picture1);
    // copy() makes a deep copy, so `before` keeps the pattern even after the surface is changed.
    const QImage before = f.picture1->Buffer().copy();
    RecordingProgress expectedProgress;
    GetParam().operation(*twin, expectedProgress);
    // An operation that left the pattern alone would make the comparison
    // below prove nothing.
    ASSERT_TRUE(twin->Buffer() != before) << GetParam().button << ": its operation changes nothing";

    QTest::mouseClick(Find(*f.form, GetParam().button), Qt::LeftButton);
    EXPECT_EQ(f.picture1->Buffer(), twin->Buffer());
    auto* bar = Find<QProgressBar>(*f.form, "ProgressBar1");
    EXPECT_EQ(bar->maximum(), 593);
    // The bar holds an int while RecordingProgress keeps a float, so the bar's value is converted
    // to float before the two are compared.
    EXPECT_EQ(float(bar->value()), expectedProgress.value);
}

// The name generator turns each row into a test name such as Command1, taken from the button's
// object name.
INSTANTIATE_TEST_SUITE_P(Form1, OperationButton,
                         ::testing::Values(OperationRow{"Command1", Module1::InvertColors},
                                           OperationRow{"Command2", Module1::ToGrayscale},
                                           OperationRow{"Command4", Module1::EmphasizeContours},
                                           OperationRow{"Command5", Module1::RecognizeContours}),
                         [](const auto& info) { return std::string(info.param.button); });

// A second click must undo the first: inverting twice gives 255 - (255 - c) = c, which shows each
// click works on the current surface and not on a stored original.
TEST(Form1Commands, ZelmorInvertsTheCurrentSurfaceEachTime) {
    Form1WithPattern f;
    const QRgb original = f.picture1->Buffer().pixel(10, 20);
    QPushButton* zelmor = Find<QPushButton>(*f.form, "Command1");
    QTest::mouseClick(zelmor, Qt::LeftButton);
    EXPECT_EQ(f.picture1->Buffer().pixel(10, 20),
              qRgb(255 - qRed(original), 255 - qGreen(original), 255 - qBlue(original)));
    QTest::mouseClick(zelmor, Qt::LeftButton);
    EXPECT_EQ(f.picture1->Buffer().pixel(10, 20), original);
}

// A focused button answers Enter on either key as it answers Space.
TEST(Form1Commands, FocusedButtonTakesEnterAndSpace) {
    // Each key gets a fresh form, so every inversion starts from the untouched pattern.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        Form1WithPattern f;
        const QRgb original = f.picture1->Buffer().pixel(10, 20);
        QPushButton* zelmor = Find<QPushButton>(*f.form, "Command1");
        // The key press goes to the button only once it holds the focus, as a keyboard user would
        // leave it.
        zelmor->setFocus();
        QTest::keyClick(zelmor, key);
        EXPECT_EQ(f.picture1->Buffer().pixel(10, 20),
                  qRgb(255 - qRed(original), 255 - qGreen(original), 255 - qBlue(original)));
    }
}

// EXPECT_TRUE rather than ASSERT_TRUE, because GoogleTest's fatal assertions can only be used in
// functions that return void; the path is returned so callers can write and name a file in one
// expression.
QString WriteBmp(const QString& path, const QImage& image) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(forms::EncodeBmp24(image));
    return path;
}

// The two files differ in colour, so the final pixel check shows that the second open replaced the
// first picture.
TEST(Form1Open, LoadsTheChosenFileAndStartsInTheApplicationFolderEveryTime) {
    Form1WithPattern f;
    QTemporaryDir dir;
    QImage red(40, 30, QImage::Format_RGB32), blue(40, 30, QImage::Format_RGB32);
    red.fill(qRgb(200, 10, 10));
    blue.fill(qRgb(10, 10, 200));
    const QString first = WriteBmp(dir.filePath("rojo.bmp"), red);
    const QString second = WriteBmp(dir.filePath("azul.bmp"), blue);
    const QString appDir = QDir(QCoreApplication::applicationDirPath()).absolutePath();

    // Each pass checks that the dialog starts in the application folder again, even after a file
    // from another folder was opened.
    for (const QString& path : {first, second}) {
        SCOPED_TRACE(path.toStdString());
        auto seen = AnswerFileDialog(path);
        f.Trigger("mnu1abrir");
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, "Imagen Zelmor");
        EXPECT_EQ(seen->mode, QFileDialog::AcceptOpen);
        EXPECT_EQ(seen->directory, appDir);
        EXPECT_EQ(seen->filters, QStringList{"*.jpg *.jpeg *.bmp"});
        EXPECT_EQ(Module1::ImagePath, path);
    }
    EXPECT_EQ(f.picture1->Buffer().pixel(5, 5), qRgb(10, 10, 200));
}

// The pixel set after the load marks later work, so reloading the last file on cancel would show
// up in the comparison.
TEST(Form1Open, CancelChangesNeitherThePathNorThePicture) {
    Form1WithPattern f;
    QTemporaryDir dir;
    QImage green(20, 20, QImage::Format_RGB32);
    green.fill(qRgb(0, 200, 0));
    const QString path = WriteBmp(dir.filePath("verde.bmp"), green);
    AnswerFileDialog(path);
    f.Trigger("mnu1abrir");
    f.picture1->PSet(3, 3, 0x00FFFFFF);  // work done since the load
    const QImage before = f.picture1->Buffer().copy();

    auto seen = AnswerFileDialog(QString());
    f.Trigger("mnu1abrir");
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(Module1::ImagePath, path);
    EXPECT_EQ(f.picture1->Buffer(), before) << "the last file is not loaded again";
}

// The file has a .jpg name, but what follows its first bytes is plain text, so it cannot decode as
// a picture.
TEST(Form1Open, UnreadableFileIsReportedAndTheSurfaceStays) {
    Form1WithPattern f;
    QTemporaryDir dir;
    const QString bad = dir.filePath("roto.jpg");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8\xFF\xE0 esto no es una imagen");
    file.close();
    const QImage before = f.picture1->Buffer().copy();

    auto seen = AnswerFileDialog(bad, true);
    f.Trigger("mnu1abrir");
    ASSERT_TRUE(seen->box);
    EXPECT_EQ(seen->box->count, 1);
    EXPECT_EQ(seen->box->icon, QMessageBox::Critical);
    EXPECT_TRUE(seen->box->text.contains(QDir::toNativeSeparators(bad))) << seen->box->text.toStdString();
    EXPECT_EQ(f.picture1->Buffer(), before);
    // ImagePath still takes the chosen name even though the load failed and the surface stayed as
    // it was.
    EXPECT_EQ(Module1::ImagePath, bad);
}

TEST(Form1Save, WritesTheSurfaceUnderTheTypedNameWithBmpAppended) {
    const struct {
        const char* typed;
        const char* written;
    } rows[] = {
        {"salida", "salida.bmp"},
        {"foto.bmp", "foto.bmp.bmp"},
        {"foto.jpg", "foto.jpg.bmp"},
    };
    // One form is reused for every row; each row gets its own temporary folder, so entryList sees
    // only that row's file.
    Form1WithPattern f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        QTemporaryDir dir;
        auto seen = AnswerFileDialog(dir.filePath(row.typed));
        f.Trigger("mnu1guard");
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, "Ulmera Proyecto");
        EXPECT_EQ(seen->mode, QFileDialog::AcceptSave);
        EXPECT_EQ(seen->filters, QStringList{"*.bmp"});
        // ".bmp" is always appended: "foto.bmp" becomes "foto.bmp.bmp" and "foto.jpg" becomes
        // "foto.jpg.bmp".
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{row.written});
        const QImage saved(dir.filePath(row.written));
        // The file is converted to RGB32 first, because QImage equality also compares formats.
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), f.picture1->Buffer());
    }
}

// A save changes neither ImagePath nor the folder the dialogs start in:
// before any open the save dialog starts in the folder of the last name; after
// an open, in the application folder, wherever the saves went.
TEST(Form1Save, LeavesThePathAndTheStartingFolderAlone) {
    Form1WithPattern f;
    QTemporaryDir saves, opens;
    const QString appDir = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    // Preset so the test can show that a save leaves ImagePath exactly as it found it.
    Module1::ImagePath = QStringLiteral("/antes/Imagen.bmp");
    AnswerFileDialog(saves.filePath("uno"));
    f.Trigger("mnu1guard");
    EXPECT_EQ(Module1::ImagePath, "/antes/Imagen.bmp");
    // This second save is answered with nothing; it is there only to record the folder the dialog
    // starts in.
    auto seen = AnswerFileDialog(QString());
    f.Trigger("mnu1guard");
    EXPECT_EQ(seen->directory, saves.path()) << "no open yet: the folder of the last name";

    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(qRgb(10, 10, 200));
    const QString opened = WriteBmp(opens.filePath("azul.bmp"), blue);
    AnswerFileDialog(opened);
    f.Trigger("mnu1abrir");
    seen = AnswerFileDialog(saves.filePath("dos"));
    f.Trigger("mnu1guard");
    EXPECT_EQ(seen->directory, appDir) << "the open's folder holds";
    EXPECT_TRUE(QFile::exists(saves.filePath("dos.bmp")));
    EXPECT_EQ(Module1::ImagePath, opened);
    seen = AnswerFileDialog(QString());
    f.Trigger("mnu1guard");
    EXPECT_EQ(seen->directory, appDir) << "the save did not move it";
}

TEST(Form1Save, CancelWritesNothing) {
    Form1WithPattern f;
    QTemporaryDir dir;
    const QString earlier = dir.filePath("antes");
    AnswerFileDialog(earlier);
    f.Trigger("mnu1guard");
    // The first save's file is removed, so the empty-folder check below can only fail if the
    // cancelled save wrote again.
    ASSERT_TRUE(QFile::remove(earlier + ".bmp"));

    auto seen = AnswerFileDialog(QString());
    f.Trigger("mnu1guard");
    ASSERT_TRUE(seen->shown);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "the last name is not written again";
}

TEST(Form1Save, FailedWriteIsReportedAndKeepsTheExistingFile) {
    Form1WithPattern f;
    QTemporaryDir dir;
    const QString target = dir.filePath("guardado.bmp");
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("contenido anterior");
    existing.close();

    // The size limit lives only inside the block, so reading the kept file and listing the folder
    // afterwards run without it.
    std::shared_ptr<SeenFileDialog> seen;
    {
        testsupport::FileSizeLimit diskFull(4096);  // the BMP needs about 1 MB
        seen = AnswerFileDialog(dir.filePath("guardado"), true);
        f.Trigger("mnu1guard");
    }
    ASSERT_TRUE(seen->box);
    EXPECT_EQ(seen->box->icon, QMessageBox::Critical);
    EXPECT_EQ(seen->box->text, QStringLiteral("No se pudo guardar la imagen en «%1».\nNo se pudo escribir el "
                                              "archivo: el archivo supera el tamaño máximo permitido.")
                                   .arg(QDir::toNativeSeparators(target)));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "contenido anterior");
    // Only the old file may remain: a partly written or temporary file beside it would appear in
    // this list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"guardado.bmp"}) << "no temporary file left";
}

// A long name wraps inside the box: the box stays on the screen and the
// name is there in full.
TEST(Form1Save, AFailureUnderALongNameIsReportedInABoxThatFitsTheScreen) {
    Form1WithPattern f;
    QTemporaryDir dir;
    // 249 characters plus the appended ".bmp" give a 253-character file name.
    const QString typed = dir.filePath(QString(249, QLatin1Char('n')));
    std::shared_ptr<SeenFileDialog> seen;
    {
        testsupport::FileSizeLimit diskFull(4096);
        seen = AnswerFileDialog(typed, true);
        f.Trigger("mnu1guard");
    }
    ASSERT_TRUE(seen->box);
    EXPECT_TRUE(seen->box->available.contains(seen->box->frame))
        << seen->box->frame.width() << " wide on " << seen->box->available.width();
    // The box text may hold zero-width spaces that let the long name wrap, so they are removed
    // before searching for the name in full.
    EXPECT_TRUE(QString(seen->box->text).remove(QChar(0x200B)).contains(QStringLiteral("«%1.bmp».").arg(typed)));
    // Hidden is included so that a hidden temporary file left behind would also fail the check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "nothing written";
}

TEST(Form1Save, MissingFolderIsReported) {
    Form1WithPattern f;
    QTemporaryDir dir;
    const QString target = dir.filePath("no/existe/salida");
    auto seen = AnswerFileDialog(target, true);
    f.Trigger("mnu1guard");
    // Some file dialogs reject the name before the save runs, so the message box can never appear
    // and the test is skipped.
    if (seen->refused) GTEST_SKIP() << "the dialog itself refuses a name in a missing folder";
    ASSERT_TRUE(seen->box);
    EXPECT_EQ(seen->box->icon, QMessageBox::Critical);
    EXPECT_TRUE(seen->box->text.startsWith("No se pudo guardar")) << seen->box->text.toStdString();
    EXPECT_FALSE(QFile::exists(target + ".bmp"));
}

}  // namespace
