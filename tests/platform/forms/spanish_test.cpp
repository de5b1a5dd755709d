#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "forms/spanish.h"

namespace {

struct LocaleGuard {
    QLocale saved;
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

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
    open.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(Plain(open.labelText(QFileDialog::Reject)), "Cancelar");
    EXPECT_EQ(Plain(open.labelText(QFileDialog::Accept)), "Abrir");
    EXPECT_EQ(Plain(open.labelText(QFileDialog::LookIn)), "Ver en:");
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(Plain(save.labelText(QFileDialog::Accept)), "Guardar");

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(Plain(menu->actions().front()->text()), "Deshacer");

    EXPECT_EQ(QLocale().name(), "en_US");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1,234.5");
}
