#include "forms/msgbox.h"

#include <QApplication>
#include <QMessageBox>

namespace forms {

void MsgBox(const QString& text, int style, const QString& title) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((style & 0x70) == vbCritical) icon = QMessageBox::Critical;
    if ((style & 0x70) == vbInformation) icon = QMessageBox::Information;
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MsgBox"));
    box.exec();
}

}  // namespace forms
