#pragma once
// JPEG files that Qt's writer cannot make, written with libjpeg itself.

#include <QByteArray>
#include <QImage>

// `image` as a one-scan JPEG whose data is arithmetic-coded, not Huffman-coded.
QByteArray ArithmeticJpeg(const QImage& image);
