#include "fonts/fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The families our windows name resolve to an installed font of their kind,
// not to whatever default the font system would pick.
TEST(Fonts, MissingWindowsFontsGetTheirStandIns) {
    if (QFontDatabase::families().filter(QRegularExpression("^Z003")).isEmpty())
        GTEST_SKIP() << "fonts-urw-base35 (scripts/setup.sh) is not installed";
    fonts::InstallSubstitutes();
    const struct {
        const char* named;
        QStringList acceptable;
    } rows[] = {
        {"Monotype Corsiva", {"Monotype Corsiva", "Z003", "URW Chancery L"}},
        {"Lucida Calligraphy", {"Lucida Calligraphy", "Z003", "URW Chancery L"}},
        {"Arial", {"Arial", "Liberation Sans", "Nimbus Sans", "Nimbus Sans L", "DejaVu Sans"}},
        {"MS Sans Serif", {"MS Sans Serif", "DejaVu Sans", "Nimbus Sans"}},
    };
    for (const auto& row : rows) {
        QFont font(row.named);
        font.setPointSizeF(9);
        // Qt names a family found at several foundries "Family [foundry]".
        const QString resolved = QFontInfo(font).family().section(" [", 0, 0);
        EXPECT_TRUE(row.acceptable.contains(resolved)) << row.named << " became " << resolved.toStdString();
    }
}

}  // namespace
