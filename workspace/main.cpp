/*
 * Creates the Qt application, installs Spanish translations or warns on stderr without them, then
 * shows Form1 until the event loop ends.
 */
#include <QApplication>
#include <cstdio>

#include "form1.h"
#include "forms/spanish.h"

int main(int argc, char** argv) {
    // The application object must exist before translations are installed or any widget is
    // created.
    QApplication app(argc, argv);
    if (!forms::InstallSpanishTranslations())
        std::fputs("zelmor: Qt's Spanish translations are missing (package qt6-translations-l10n); "
                   "the dialogs' own texts stay in English.\n",
                   stderr);
    Form1 form;
    form.show();
    return app.exec();
}
