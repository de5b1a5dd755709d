#include "forms/spanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace forms {

bool InstallSpanishTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    // Named files rather than QTranslator::load(QLocale(), ...): the system
    // locale must not choose the language.
    for (const QString& name : {QStringLiteral("qtbase_es"), QStringLiteral("qtmultimedia_es")}) {
        if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) continue;
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(name, folder)) {
            all = false;
            continue;
        }
        translator->setObjectName(name);
        translator->setParent(app);
        QCoreApplication::installTranslator(translator.release());
    }
    return all;
}

}  // namespace forms
