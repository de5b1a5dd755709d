#pragma once
// The skin control each of our main windows holds. The window dresses itself
// by calling one method, late-bound by its dispatch identifier, with its own
// handle; the skin is a Qt style sheet compiled into the program. A skin only
// shapes controls (borders, menus, tooltips, progress bars): colours that a
// window gives a control are set on the control itself, and a widget's own
// style sheet always wins over one inherited from its window.

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>

#include "win32/win32.h"

namespace skin {

class Skin : public QObject {
    Q_OBJECT
public:
    // Applies the skin to the window whose handle is the one argument.
    static constexpr int32_t kApplySkin = 0x60020006;

    // `styleSheet` is the resource path of the skin stored for the window.
    Skin(QString styleSheet, QObject* parent);

    // Calls a method by dispatch identifier with one 32-bit argument. The
    // apply method answers -1 when the skin was applied, 0 when the handle
    // names no window or the skin cannot be read; an unknown identifier does
    // nothing and answers an invalid value.
    QVariant Invoke(int32_t dispId, int32_t argument);

    const QString& StyleSheetPath() const { return styleSheet_; }

private:
    bool ApplySkin(win32::HWND window);

    QString styleSheet_;
};

}  // namespace skin
