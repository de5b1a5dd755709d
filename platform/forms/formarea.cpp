/*
 * Draws a form's client area, gives it a custom pointer, and reports the program's folder, which a
 * function-local override can redirect for tests.
 */
#include "forms/formarea.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <QPixmap>

namespace forms {

FormArea::FormArea(QWidget* parent, const QColor& backColor, const QString& picturePath)
    : QWidget(parent), backColor_(backColor), picture_(picturePath) {
    // The fill below covers the whole rectangle each time, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), backColor_);
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

void SetAreaPointer(QWidget* area, const QString& pointerPath) {
    const QPixmap pointer(pointerPath);
    if (pointer.isNull()) return;
    // A 32 by 32 pointer gets its hot spot at (16, 16).
    area->setCursor(QCursor(pointer, pointer.width() / 2, pointer.height() / 2));
    for (QWidget* control : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->testAttribute(Qt::WA_SetCursor)) control->setCursor(Qt::ArrowCursor);
}

namespace {
QString& FolderOverride() {
    // Empty means no override is set.
    static QString folder;
    return folder;
}
}  // namespace

QString ApplicationFolder() {
    return FolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : FolderOverride();
}

void SetApplicationFolderForTesting(const QString& folder) { FolderOverride() = folder; }

}  // namespace forms
