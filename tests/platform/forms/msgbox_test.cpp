/*
 * Checks forms::BreakablePath, which places zero-width spaces into a path quoted in a message, and
 * checks the box that shows such a path. ShowQuoting arms AcceptNextMessageBox before calling
 * MsgBox, because the box is modal. The armed handler accepts the box and records its frame, the
 * available screen area and its text in a SeenBox. A long path must leave the box inside the
 * available area, and removing the breaks must give back the path unchanged. Breaks must never
 * split a surrogate pair or part a combining mark from its letter.
 */
#include <gtest/gtest.h>

#include "forms/msgbox.h"
#include "modal.h"

namespace {

// U+200B, the zero-width space, which is removed again to compare with the original path.
constexpr QChar kBreak(0x200B);

// Shows a real message box quoting the path, as the save command does, and
// records where it stood and what it said.
testsupport::SeenBox ShowQuoting(const QString& path) {
    // Armed before MsgBox, which returns only after the box is closed.
    const auto seen = testsupport::AcceptNextMessageBox();
    forms::MsgBox(QStringLiteral("No se pudo guardar la imagen en «%1».\nNo se pudo escribir el archivo: el nombre "
                                 "del archivo es demasiado largo.")
                      .arg(forms::BreakablePath(path)),
                  forms::vbCritical, QStringLiteral("Guardar como"));
    // Exactly one box was shown and accepted.
    EXPECT_EQ(seen->count, 1);
    return *seen;
}

QString Repeated(const QString& piece, int times) {
    QString out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

// However long the path, the box stays on the screen and shows every
// character of it; the file name is never cut.
TEST(MsgBox, ABoxQuotingALongPathFitsTheScreenAndKeepsTheName) {
    // Paths made long in different ways: by the name (249 + 4 = 253 characters), by one folder, by
    // forty folders, by CJK letters, by n followed by a combining tilde, by characters needing
    // surrogate pairs, and by backslash separators.
    const struct {
        const char* what;
        QString folder;
        QString name;
    } rows[] = {
        {"a 253-character name", "/home/usuario/", QString(249, QLatin1Char('n')) + QStringLiteral(".bmp")},
        {"a long folder", QStringLiteral("/datos/") + QString(200, QLatin1Char('c')) + QStringLiteral("/"),
         QStringLiteral("foto.bmp")},
        {"many folders", Repeated(QStringLiteral("/carpeta"), 40) + QStringLiteral("/"), QStringLiteral("foto.bmp")},
        {"wide letters", "/tmp/", Repeated(QString::fromUtf8("写真"), 60) + QStringLiteral(".bmp")},
        {"accents as combining marks", "/tmp/", Repeated(QString::fromUtf8("n\u0303"), 120) + QStringLiteral(".bmp")},
        {"characters outside the basic plane", "/tmp/",
         Repeated(QString::fromUcs4(U"\U0001D4D5", 1), 90) + QStringLiteral(".bmp")},
        {"Windows separators", Repeated(QStringLiteral("C:\\carpeta"), 30) + QStringLiteral("\\"),
         QString(200, QLatin1Char('w')) + QStringLiteral(".bmp")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = row.folder + row.name;
        const testsupport::SeenBox shown = ShowQuoting(path);
        EXPECT_TRUE(shown.available.contains(shown.frame))
            << "box " << shown.frame.x() << "," << shown.frame.y() << " " << shown.frame.width() << "x"
            << shown.frame.height() << " on " << shown.available.width() << "x" << shown.available.height();
        // Removing works on a copy, so shown.text keeps its breaks for the loop below.
        const QString read = QString(shown.text).remove(kBreak);
        EXPECT_TRUE(read.contains(QStringLiteral("«") + path + QStringLiteral("».")));
        // Breaks fall between whole characters only.
        for (qsizetype i = 0; i + 1 < shown.text.size(); ++i) {
            if (shown.text[i + 1] != kBreak) continue;
            // A break after a high surrogate would cut a character such as U+1D4D5 into two
            // halves.
            EXPECT_FALSE(shown.text[i].isHighSurrogate()) << "at " << i;
            if (i + 2 < shown.text.size()) {
                EXPECT_NE(shown.text[i + 2].category(), QChar::Mark_NonSpacing) << "at " << i;
            }
        }
    }
}

TEST(MsgBox, AShortPathIsQuotedAsItIs) {
    // Short paths, a Windows path and the empty string come back unchanged.
    for (const QString& path : {QStringLiteral("/tmp/guardado.bmp"), QStringLiteral("C:\\Imagen.bmp"), QString()})
        EXPECT_EQ(forms::BreakablePath(path), path);
}
