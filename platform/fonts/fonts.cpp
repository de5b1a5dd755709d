/*
 * Registers free substitute families for four font names, in each list's order of preference. A
 * name's substitutes are rewritten only when they differ from the table, so repeated calls change
 * nothing.
 */
#include "fonts/fonts.h"

#include <QFont>
#include <QStringList>

namespace fonts {

void InstallSubstitutes() {
    const QStringList chancery{QStringLiteral("URW Chancery L"), QStringLiteral("Z003")};
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                           QStringLiteral("Nimbus Sans L"), QStringLiteral("DejaVu Sans")};
    const QStringList uiSans{QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")};
    const struct {
        const char* family;
        const QStringList& substitutes;
    } table[] = {
        {"Monotype Corsiva", chancery},
        {"Lucida Calligraphy", chancery},
        {"Arial", sans},
        {"MS Sans Serif", uiSans},
    };
    for (const auto& row : table) {
        const QString family = QString::fromLatin1(row.family);
        // The comparison depends on order. Removing first makes the stored list exactly the
        // table's instead of merging it with earlier entries.
        if (QFont::substitutes(family) != row.substitutes) {
            QFont::removeSubstitutions(family);
            QFont::insertSubstitutions(family, row.substitutes);
        }
    }
}

}  // namespace fonts
