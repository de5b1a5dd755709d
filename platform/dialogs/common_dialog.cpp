/*
 * Shows Qt's own open or save file dialog from the InitDir, DialogTitle, Filter and FileName
 * properties. Filter's "description|patterns" pairs are turned into Qt name filters first. On
 * acceptance, the first selected file's full path is written back to FileName.
 */
#include "dialogs/common_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace dialogs {

namespace {
QString Patterns(const QString& list) {
    // Qt separates patterns by spaces, and simplified() trims and collapses runs of spaces, so
    // "*.jpg;*.bmp" becomes "*.jpg *.bmp".
    return QString(list).replace(QLatin1Char(';'), QLatin1Char(' ')).simplified();
}
}  // namespace

QStringList CommonDialog::NameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // With no '|', the whole string is one bare pattern list offered without a description; a
    // blank one gives no filter at all.
    if (parts.size() == 1) {
        const QString bare = Patterns(parts.front());
        if (!bare.isEmpty()) result << bare;
        return result;
    }
    // Entries pair up as description then patterns, so "Images|*.jpg;*.bmp" gives "Images (*.jpg
    // *.bmp)"; a trailing description with no patterns fails i + 1 < size and is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = Patterns(parts[i + 1]);
        const QString description = parts[i].trimmed();
        result << (description.isEmpty() ? patterns
                                         : QStringLiteral("%1 (%2)").arg(description, patterns));
    }
    return result;
}

bool CommonDialog::ShowOpen() { return Show(false); }
bool CommonDialog::ShowSave() { return Show(true); }

bool CommonDialog::Show(bool save) {
    QFileDialog dialog(owner_, DialogTitle);
    dialog.setObjectName(QStringLiteral("CD"));
    // The program appends its own extension and writes atomically, so the
    // dialog neither adds a suffix nor asks about replacing a file.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!InitDir.isEmpty()) {
        dialog.setDirectory(InitDir);
        // Only the last part of FileName is preselected, so any folder in FileName does not
        // override InitDir.
        if (!FileName.isEmpty()) dialog.selectFile(QFileInfo(FileName).fileName());
    } else if (!FileName.isEmpty()) {
        dialog.selectFile(FileName);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    // Cancelling or selecting nothing returns before this point, so FileName keeps its preset
    // value.
    if (chosen.isEmpty()) return false;
    FileName = chosen.front();
    return true;
}

}  // namespace dialogs
