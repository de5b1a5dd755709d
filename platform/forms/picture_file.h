#pragma once
// A JPEG or BMP file opened for reading. Opening reads only what is needed to
// know the picture's format and size; the pixels are decoded by Read(), at
// full size or straight to a smaller one, so a caller can choose the size from
// the header before paying for a decode.

#include <QFile>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <memory>

#include "forms/jpeg_decoder.h"
#include "forms/picture.h"

namespace forms {

class PictureFile {
public:
    // Opens the file and checks what can be checked from its header: it
    // exists and can be read, its content (not its extension) is JPEG or BMP,
    // a BMP's pixel data is all there and its size fits the decoder, and so
    // do the coefficients a JPEG in several scans needs held whole. A BMP
    // whose rows hold every pixel at a bit or more may decode to
    // WholeDataDecodeLimit() (1 GiB): its file backs the size it claims. A
    // run-length one, whose few bytes may claim any size, is held to the
    // allocation limit (DecodeLimit()), as a JPEG is. A JPEG's data is only
    // known whole once Read() has decoded it. Error() says what failed.
    explicit PictureFile(const QString& path);
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Empty when the file can be decoded; otherwise the reason in Spanish.
    const QString& Error() const { return error_; }
    bool ok() const { return error_.isEmpty(); }

    // Size as shown, the EXIF orientation applied (a portrait photo stored
    // sideways reports its upright size).
    QSize Size() const { return shown_; }

    // Decodes the picture upright; call it once. With a valid size other
    // than Size(), the picture comes back scaled to exactly that size with an
    // area-averaging filter; a JPEG is first reduced by the decoder itself to
    // the smallest eighth that is at least that size (in the DCT), so a large
    // photo is never decoded at full size. A JPEG cut short in its scan data
    // is damaged; one that lacks only its end-of-image marker is not.
    LoadedPicture Read(QSize size = {});

private:
    QString Check();
    // Checks a BMP header against the file of n bytes: the pixel data it
    // announces must be present, and its size must fit what a BMP of its
    // kind may decode to. Empty when fine, and then the picture's size and
    // layout are known.
    QString CheckBmp(const QByteArray& header, qint64 n);

    QFile file_;
    QImageReader reader_;  // tells the format; decodes BMP
    std::unique_ptr<JpegDecoder> jpeg_;
    QByteArray format_;  // "jpeg" or "bmp"
    QSize stored_;       // as stored, before the orientation
    QSize shown_;
    int orientation_ = 1;  // EXIF numbering
    int bmpBits_ = 0;                 // a BMP's bits a pixel
    bool bmpHoldsItsPixels_ = false;  // not run-length, and a bit or more a pixel
    QString error_;
};

// Reasons a picture file cannot be loaded, as shown to the user.
namespace picture_errors {
inline const char* const kNoPath = "No se ha indicado ningún archivo.";
inline const char* const kMissing = "El archivo no existe.";
inline const char* const kUnreadable = "No se puede leer el archivo.";
inline const char* const kNotAnImage = "El archivo no es una imagen JPEG ni BMP.";
inline const char* const kDamaged = "La imagen está incompleta o dañada.";
inline const char* const kTooLarge = "La imagen es demasiado grande para abrirla.";
}  // namespace picture_errors

}  // namespace forms
