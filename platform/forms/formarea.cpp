#include "forms/formarea.h"

#include <QCoreApplication>
#include <QPainter>

namespace forms {

FormArea::FormArea(QWidget* parent, const QColor& backColor, const QString& picturePath)
    : QWidget(parent), backColor_(backColor), picture_(picturePath) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), backColor_);
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

void SetAreaPointer(QWidget* area, const QCursor& pointer) {
    area->setCursor(pointer);
    for (QWidget* control : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->testAttribute(Qt::WA_SetCursor)) control->setCursor(Qt::ArrowCursor);
}

namespace {
QString& FolderOverride() {
    static QString folder;
    return folder;
}
}  // namespace

QString ApplicationFolder() {
    return FolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : FolderOverride();
}

void SetApplicationFolderForTesting(const QString& folder) { FolderOverride() = folder; }

}  // namespace forms
