/*
 * Checks that InstallSpanishTranslations makes the texts of Qt's own widgets Spanish under an
 * English default locale, and that calling it again still answers true. Message box buttons,
 * non-native file dialog labels, the line edit's context menu and the file icon provider's type
 * names are read back in Spanish. Number formatting must keep following the locale. LocaleGuard
 * puts the default locale back, so later tests don't run under en_US.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "forms/spanish.h"

namespace {

// A default-constructed QLocale is the current default; it is saved at construction and set back
// on destruction.
struct LocaleGuard {
    QLocale saved;
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

// Drops mnemonic ampersands and any shortcut after a tab, so "&Deshacer\tCtrl+Z" compares as
// "Deshacer".
QString Plain(QString text) { return text.remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0); }

}  // namespace

// Under an English locale the runtime's own texts are Spanish, and numbers
// still follow the locale.
TEST(Spanish, RuntimeTextsAreSpanishWhateverTheLocale) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(forms::InstallSpanishTranslations()) << "scripts/setup.sh installs qt6-translations-l10n";
    EXPECT_TRUE(forms::InstallSpanishTranslations()) << "a second call does no harm";

    QMessageBox box(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok);
    EXPECT_EQ(Plain(box.button(QMessageBox::Ok)->text()), "Aceptar");

    QFileDialog open;
    // Non-native, so the labels are Qt's own and go through its translations.
    open.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(Plain(open.labelText(QFileDialog::Reject)), "Cancelar");
    EXPECT_EQ(Plain(open.labelText(QFileDialog::Accept)), "Abrir");
    EXPECT_EQ(Plain(open.labelText(QFileDialog::LookIn)), "Ver en:");
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(Plain(save.labelText(QFileDialog::Accept)), "Guardar");

    QLineEdit edit;
    // createStandardContextMenu hands the menu to the caller, who must delete it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(Plain(menu->actions().front()->text()), "Deshacer");

    EXPECT_EQ(QLocale().name(), "en_US");
    // The grouping comma and decimal point are en_US's, not Spanish.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1,234.5");
}

// Texts that Qt's own Spanish catalogue lacks come from ours: the file
// dialogs' Type column reads "Carpeta" for a folder, not "Folder".
TEST(Spanish, TheFileDialogsTypeColumnIsSpanish) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(forms::InstallSpanishTranslations());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta"));
    // A link to a missing target still gets the link type name.
    ASSERT_TRUE(QFile::link(dir.filePath("no-existe"), dir.filePath("enlace")));

    const QFileIconProvider provider;
    EXPECT_EQ(provider.type(QFileInfo(dir.filePath("carpeta"))).toStdString(), "Carpeta");
    // The root directory counts as a drive.
    EXPECT_EQ(provider.type(QFileInfo("/")).toStdString(), "Unidad");
    EXPECT_EQ(provider.type(QFileInfo(dir.filePath("enlace"))).toStdString(), "Acceso directo");

    // As the open dialog shows it, in its detail view.
    QFileDialog open;
    open.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog's own model, which feeds its detail view.
    auto* model = open.findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    open.setDirectory(dir.path());
    const auto typeOfFolder = [&] {
        return model->data(model->index(dir.filePath("carpeta")).siblingAtColumn(2)).toString();
    };
    // The model reads the directory in the background, so the type column (2) stays empty until
    // loading is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !typeOfFolder().isEmpty(); }, 5000));
    EXPECT_EQ(typeOfFolder().toStdString(), "Carpeta");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString().toStdString(), "Tipo");
}
