#include "forms/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTextBoundaryFinder>

namespace forms {

namespace {

// The narrowest text column a message box gives its text: half of an
// 800-pixel screen, less the icon and the margins.
constexpr int kLineWidth = 300;

constexpr QChar kBreak(0x200B);  // zero-width space

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

}  // namespace

QString BreakablePath(const QString& path) {
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    if (metrics.horizontalAdvance(path) <= kLineWidth) return path;
    QString out;
    qsizetype start = 0;
    while (start < path.size()) {
        qsizetype end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const QString piece = path.mid(start, end - start);
        if (metrics.horizontalAdvance(piece) <= kLineWidth) {
            out += piece;
        } else {
            // Between characters as the reader sees them: a letter keeps its
            // accents and a surrogate pair stays whole.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
            qsizetype from = 0;
            for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
                if (from > 0) out += kBreak;
                out += piece.mid(from, to - from);
                from = to;
            }
        }
        if (end < path.size()) {
            out += path[end];
            out += kBreak;
        }
        start = end + 1;
    }
    return out;
}

void MsgBox(const QString& text, int style, const QString& title) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((style & 0x70) == vbCritical) icon = QMessageBox::Critical;
    if ((style & 0x70) == vbInformation) icon = QMessageBox::Information;
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MsgBox"));
    // A file name or a typed coefficient may hold anything, tags included:
    // the box shows its text as it stands, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace forms
