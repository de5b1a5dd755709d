#include "forms/spanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace forms {

namespace {

// Loads the catalogue `name` from `folder` and installs it on the
// application, which owns it from then on, unless it is there already; false
// when it cannot be loaded.
bool Install(QCoreApplication* app, const QString& name, const QString& folder) {
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return true;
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
    // Named files rather than QTranslator::load(QLocale(), ...): the system
    // locale must not choose the language. Ours goes in last, so that it is
    // asked first: it only adds what Qt's catalogue lacks.
    const bool qt = Install(app, QStringLiteral("qtbase_es"), folder);
    const bool ours = Install(app, QStringLiteral("zelmor_es"), QStringLiteral(":/translations"));
    return qt && ours;
}

}  // namespace forms
