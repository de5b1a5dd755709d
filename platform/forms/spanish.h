#pragma once
// The forms runtime speaks Spanish whatever the system's language: its own
// texts (the OK of a message box, the file dialogs' labels and buttons, a text
// box's context menu) come from Qt's Spanish catalogues. Only texts are
// translated: numbers keep the user's regional format (QLocale() is left as
// it is).

namespace forms {

// Installs Qt's Spanish catalogue (qtbase_es from QLibraryInfo's translations
// folder, Debian package qt6-translations-l10n) on the running application,
// then our own (zelmor_es.ts, compiled into the program) with the few texts of
// the file dialogs that Qt's lacks. Call it before the first window is built;
// calling it again does no harm. False when a catalogue could not be loaded;
// the texts concerned then stay in English.
bool InstallSpanishTranslations();

}  // namespace forms
