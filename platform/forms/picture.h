#pragma once
// Picture objects of the forms runtime: an image value shared by reference
// count (QImage is implicitly shared, like the original picture objects).
// The empty picture is a picture object with handle 0.

#include <QImage>
#include <QString>
#include <cstdint>

namespace forms {

class Picture {
public:
    Picture() = default;  // the empty picture
    explicit Picture(QImage image);

    // 32-bit handle: 0 for the empty picture, a non-zero id otherwise. Copies
    // of one picture share its handle.
    uint32_t Handle() const { return handle_; }
    bool IsEmpty() const { return handle_ == 0; }

    const QImage& Image() const { return image_; }
    int PixelWidth() const { return image_.width(); }
    int PixelHeight() const { return image_.height(); }

private:
    QImage image_;
    uint32_t handle_ = 0;
};

// Outcome of loading a picture file: the picture, or a reason in Spanish.
struct LoadedPicture {
    Picture picture;
    QString error;  // empty on success
    bool ok() const { return error.isEmpty(); }
};

// Loads a JPEG or BMP file, upright (EXIF orientation applied); the format is
// taken from the content, not the extension. An empty path gives the empty
// picture. A missing, unreadable, cut-short or oversized file, or one that is
// not a JPEG or BMP, gives the reason (see PictureFile). Shows no UI.
LoadedPicture LoadPicture(const QString& path);

// Writes a picture as a 24-bit uncompressed BMP (rows bottom-up, no colour
// table) through WriteFileAtomically, so a failed save leaves an existing
// file intact.
// Returns an empty string on success, otherwise the reason in Spanish.
QString SavePicture(const Picture& picture, const QString& path);

// The BMP bytes that SavePicture writes.
QByteArray EncodeBmp24(const QImage& image);

}  // namespace forms
