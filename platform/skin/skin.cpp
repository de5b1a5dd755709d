/*
 * Invoke routes kApplySkin to ApplySkin, which finds the widget behind the handle, reads the style
 * sheet resource and sets it on that widget.
 */
#include "skin/skin.h"

#include <QFile>
#include <QWidget>

namespace skin {

Skin::Skin(QString styleSheet, QObject* parent) : QObject(parent), styleSheet_(std::move(styleSheet)) {}

QVariant Skin::Invoke(int32_t dispId, int32_t argument) {
    // True becomes -1 and false becomes 0, as a 16-bit value; the 32-bit argument is taken as the
    // window handle itself.
    if (dispId == kApplySkin) return QVariant(int16_t(ApplySkin(win32::HWND(argument)) ? -1 : 0));
    return {};
}

bool Skin::ApplySkin(win32::HWND window) {
    QWidget* target = win32::WindowFromHandle(window);
    if (!target) return false;
    QFile file(styleSheet_);
    // Without its skin the window keeps the platform's plain look.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    target->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

}  // namespace skin
