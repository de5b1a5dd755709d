#pragma once
// A form's client area as the forms runtime draws it: the form's background
// colour, with its background picture at its own size from the top-left
// corner (cut off where the area ends).

#include <QColor>
#include <QImage>
#include <QWidget>

namespace forms {

class FormArea : public QWidget {
    Q_OBJECT
public:
    FormArea(QWidget* parent, const QColor& backColor, const QString& picturePath);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor backColor_;
    QImage picture_;
};

// Gives a form's client area its custom mouse pointer, the picture at
// `pointerPath` with its hot spot in the middle, shown over the area's own
// surface only: each control already on it that sets no pointer of its own is
// given the standard arrow, which it would otherwise take from the area.
// Controls placed later show their own pointers (a capture window does). A
// picture that cannot be read leaves the standard pointers everywhere.
void SetAreaPointer(QWidget* area, const QString& pointerPath);

// The folder that holds the program (where the hand-off file goes); tests
// may point it elsewhere. An empty folder restores the real one.
QString ApplicationFolder();
void SetApplicationFolderForTesting(const QString& folder);

}  // namespace forms
