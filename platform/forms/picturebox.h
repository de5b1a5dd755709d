#pragma once
// The forms runtime's picture box: a framed widget over a persistent image of
// its drawable area. Width and height are the outer size in pixels, border
// included, kept as the 32-bit floats they were set to; the drawable area
// follows them (rounded to whole pixels, ties to even). Everything set or
// drawn on the surface goes into the persistent image, which is what is
// painted, what survives repainting and what Image() gives for saving.

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "forms/picture.h"

namespace forms {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    // The stored working surface has a 2-pixel sunken frame on every side.
    static constexpr int kDefaultBorder = 2;

    explicit PictureBox(QWidget* parent = nullptr, int border = kDefaultBorder);

    int Border() const { return border_; }

    // Outer size in pixels, as the 32-bit float it was last set to.
    float Width() const { return width_; }
    float Height() const { return height_; }
    void SetWidth(float w);
    void SetHeight(float h);
    // Places the box in its parent (outer rectangle, pixels).
    void Move(float left, float top, float width, float height);

    // Size of the drawable area in pixels.
    int DrawableWidth() const { return image_.width(); }
    int DrawableHeight() const { return image_.height(); }

    // 0x00BBGGRR at (x, y); -1 outside the drawable area.
    int32_t Point(float x, float y) const;
    // Sets one pixel; outside the drawable area nothing happens.
    void PSet(float x, float y, int32_t colour);
    void PSet(float x, float y) { PSet(x, y, foreColor_); }

    int32_t ForeColor() const { return foreColor_; }
    void SetForeColor(int32_t colour) { foreColor_ = colour; }
    int32_t BackColor() const { return backColor_; }
    // Sets the background colour and clears the surface to it.
    void SetBackColor(int32_t colour);

    int16_t AutoSize() const { return autoSize_; }
    void SetAutoSize(int16_t on) { autoSize_ = on; }

    // The assigned picture, shown from (0, 0) and cut off when larger. With
    // auto-size on, assigning resizes the surface to the picture plus border.
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(const Picture& picture);

    // Draws the source rectangle of a picture stretched onto the destination
    // rectangle (smooth scaling; a shrink by more than half averages areas and
    // lands on whole pixels). A source reaching past the picture draws only
    // the part that exists, at the same scale.
    void PaintPicture(const Picture& picture, double dx, double dy, double dw, double dh,
                      double sx, double sy, double sw, double sh);

    // The persistent image as a picture.
    Picture Image() const { return Picture(image_); }

    void SetToolTipText(const QString& text) { setToolTip(text); }
    QString ToolTipText() const { return toolTip(); }

    // Direct access to the pixel buffer (Format_RGB32) for whole-image
    // operations; call Refresh() after writing to it.
    QImage& Buffer() { return image_; }
    const QImage& Buffer() const { return image_; }
    void Refresh() { update(); }

    // Colour conversions between 0x00BBGGRR and Qt's 0xAARRGGBB.
    static QRgb ToRgb(int32_t colour) {
        return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    }
    static int32_t FromRgb(QRgb rgb) { return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16); }

signals:
    // Button and shift as the forms runtime numbers them (left 1, right 2,
    // middle 4; shift 1, ctrl 2, alt 4); x and y in drawable-area pixels.
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseMove(int16_t button, int16_t shift, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Sizes the widget and the persistent image to width_ and height_; the
    // image keeps its content at the top-left unless told otherwise.
    void Relayout(bool keepContent = true);

    int border_;
    float width_ = 0;
    float height_ = 0;
    int16_t autoSize_ = 0;
    int32_t foreColor_ = 0;
    int32_t backColor_ = 0xC0C0C0;  // "button face" light grey
    Picture picture_;
    QImage image_;
};

}  // namespace forms
