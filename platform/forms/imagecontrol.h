#pragma once
// The forms runtime's image control: shows a picture, stretched to fill the
// control when Stretch is on (each axis by its own factor), else at its own
// size from the top-left, cut off at the edges. It may hold no picture object
// at all, which differs from holding the empty picture.

#include <QWidget>
#include <optional>

#include "forms/picture.h"

namespace forms {

class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

    // nullptr when the control holds no picture object.
    const Picture* GetPicture() const { return picture_ ? &*picture_ : nullptr; }
    void SetPicture(const Picture& picture);
    void ClearPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool stretch_ = false;
    std::optional<Picture> picture_;
};

}  // namespace forms
