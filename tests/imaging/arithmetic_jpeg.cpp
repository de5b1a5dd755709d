/*
 * Encodes a Qt image as an in-memory, arithmetic-coded JPEG through libjpeg: it converts the image
 * to 8-bit RGB rows, feeds them one at a time, and returns a copy of libjpeg's output buffer.
 */
#include "arithmetic_jpeg.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

QByteArray ArithmeticJpeg(const QImage& image) {
    // RGB888 gives three bytes a pixel, matching input_components 3 and JCS_RGB, so each scan line
    // goes to libjpeg unchanged.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // a failure ends the test program: the input is always valid
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Set only after jpeg_set_defaults, which assigns arith_code itself.
    info.arith_code = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Copied before the buffer is freed, since the returned array must own its bytes.
    const QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}
