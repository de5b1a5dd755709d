/*
 * Checks that CommonDialog turns its filter text into Qt name filters and drives a real
 * QFileDialog for open and save. WhenModal is given a callback before ShowOpen or ShowSave is
 * called, because those calls block while the dialog is open. The callback gets the dialog once it
 * is shown, copies its settings into captured locals, types a file name and accepts or rejects it.
 * The test body then checks those locals and the dialog's FileName after the Show call returns.
 */
#include "dialogs/common_dialog.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "modal.h"

namespace {

using dialogs::CommonDialog;
using testsupport::WhenModal;

// Semicolon-separated patterns become one space-separated filter. Pairs written "label|patterns"
// become "label (patterns)" each. An empty string gives no filters, and an empty label leaves the
// patterns bare.
TEST(CommonDialog, FilterTextBecomesQtNameFilters) {
    const struct {
        const char* filter;
        QStringList expected;
    } rows[] = {
        {"*.jpg;*.jpeg;*.bmp", {"*.jpg *.jpeg *.bmp"}},
        {"*.bmp", {"*.bmp"}},
        {"", {}},
        {"Imágenes|*.jpg;*.bmp|Todos|*.*", {"Imágenes (*.jpg *.bmp)", "Todos (*.*)"}},
        {"|*.png", {"*.png"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CommonDialog::NameFilters(QString::fromUtf8(row.filter)), row.expected) << row.filter;
}

TEST(CommonDialog, OpenShowsItsSettingsAndGivesTheFullPath) {
    QTemporaryDir dir;
    const QString path = dir.filePath("foto.jpg");
    // The file exists on disk before the dialog opens, so the name typed later selects a real
    // file.
    QFile(path).open(QIODevice::WriteOnly);

    CommonDialog cd;
    cd.InitDir = dir.path();
    cd.DialogTitle = "Imagen Zelmor";
    cd.Filter = "*.jpg;*.jpeg;*.bmp";
    QString title, directory;
    QStringList filters;
    // Starts true so that the false expected at the end holds only if the callback ran and read
    // the option.
    bool native = true;
    WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        // The name "fileNameEdit" belongs to the line edit of Qt's own widget-based dialog, which
        // is shown because DontUseNativeDialog is set.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("foto.jpg");
        static_cast<QDialog*>(dialog)->accept();
    });
    // Asserted, since every check below reads values that only an accepted dialog produces.
    ASSERT_TRUE(cd.ShowOpen());
    EXPECT_EQ(title, "Imagen Zelmor");
    EXPECT_EQ(directory, QDir(dir.path()).absolutePath());
    EXPECT_EQ(filters, QStringList{"*.jpg *.jpeg *.bmp"});
    EXPECT_FALSE(native);
    EXPECT_EQ(cd.FileName, path);
}

TEST(CommonDialog, CancelKeepsTheLastFileName) {
    CommonDialog cd;
    cd.FileName = "/tmp/anterior";
    // Rejecting makes ShowSave return false.
    WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(cd.ShowSave());
    EXPECT_EQ(cd.FileName, "/tmp/anterior");
}

TEST(CommonDialog, SaveTakesANewNameAsTypedWithoutAddingASuffix) {
    QTemporaryDir dir;
    CommonDialog cd;
    cd.InitDir = dir.path();
    cd.Filter = "*.bmp";
    WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("nuevo");
        static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(cd.ShowSave());
    // The filter is *.bmp, yet "nuevo" comes back as typed with no extension appended.
    EXPECT_EQ(cd.FileName, dir.filePath("nuevo"));
}

}  // namespace
