#include "forms/spanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace forms {

namespace {

// Loads the catalogue `name` from `folder` and installs it on the
// application, which owns it from then on; false when it cannot be loaded.
bool Install(QCoreApplication* app, const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) return false;
    translator->setObjectName(name);
    translator->setParent(app);
    QCoreApplication::installTranslator(translator.release());
    return true;
}

}  // namespace

bool InstallSpanishTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    // Named files rather than QTranslator::load(QLocale(), ...): the system
    // locale must not choose the language.
    for (const QString& name : {QStringLiteral("qtbase_es"), QStringLiteral("qtmultimedia_es")}) {
        if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) continue;
        if (!Install(app, name, folder)) all = false;
    }
    // Ours goes in last, so that it is asked first: it only adds what
    // Qt's catalogues lack.
    const QString ours = QStringLiteral("zelmor_es");
    if (!app->findChild<QTranslator*>(ours, Qt::FindDirectChildrenOnly) &&
        !Install(app, ours, QStringLiteral(":/translations")))
        all = false;
    return all;
}

}  // namespace forms
