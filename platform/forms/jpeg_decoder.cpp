#include "forms/jpeg_decoder.h"

#include "forms/large_image.h"

#include <QTransform>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace forms {

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the setjmp armed at the top of whichever member function
// made the call. Those functions keep only trivially destructible locals
// between the setjmp and their libjpeg calls, so the jump skips no destructor.
namespace {
struct Errors {
    jpeg_error_mgr manager;  // first member: libjpeg's err points here
    std::jmp_buf jump;
    bool endedEarly = false;  // the data ran out: libjpeg was given a made-up end
    bool ranShort = false;    // the entropy decoder had to make up bits
};

// libjpeg's input: the device read in 64 KB pieces. Running out of bytes is
// what a cut-short file looks like; it is answered as libjpeg's own memory
// source does, with a warning and a fake end-of-image marker.
struct Source {
    jpeg_source_mgr manager;  // first member: libjpeg's src points here
    QIODevice* device;
    JOCTET buffer[64 * 1024];
};
}  // namespace

struct JpegDecoder::State {
    jpeg_decompress_struct info{};
    Errors errors{};
    Source source{};
    bool created = false;
    bool headerRead = false;
};

namespace {

[[noreturn]] void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1); }

void OnMessage(j_common_ptr info, int level) {
    // Warnings only (level -1): a cut-short file is decoded with grey rows
    // and these warnings, and may count as damaged (see AllScanDataRead).
    // Others (extra bytes between markers and the like) are harmless and
    // ignored.
    if (level >= 0) return;
    auto* errors = reinterpret_cast<Errors*>(info->err);
    if (info->err->msg_code == JWRN_JPEG_EOF) errors->endedEarly = true;
    if (info->err->msg_code == JWRN_HIT_MARKER) errors->ranShort = true;
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    auto* s = reinterpret_cast<Source*>(info->src);
    qint64 n = s->device->read(reinterpret_cast<char*>(s->buffer), qint64(sizeof s->buffer));
    if (n <= 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        n = 2;
    }
    s->manager.next_input_byte = s->buffer;
    s->manager.bytes_in_buffer = size_t(n);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    jpeg_source_mgr& m = *info->src;
    while (count > long(m.bytes_in_buffer)) {
        count -= long(m.bytes_in_buffer);
        FillInputBuffer(info);
    }
    if (count <= 0) return;
    m.next_input_byte += count;
    m.bytes_in_buffer -= size_t(count);
}

// Orientation tag (0x0112) of IFD0 in an APP1 Exif segment; 1 when absent.
// `p` holds exactly the segment's `n` bytes.
int ExifOrientation(const unsigned char* p, size_t n) {
    if (n < 6 + 8 || std::memcmp(p, "Exif\0\0", 6) != 0) return 1;
    const unsigned char* t = p + 6;
    const size_t size = n - 6;
    bool little;
    if (t[0] == 'I' && t[1] == 'I')
        little = true;
    else if (t[0] == 'M' && t[1] == 'M')
        little = false;
    else
        return 1;
    auto u16 = [&](size_t o) { return little ? unsigned(t[o] | t[o + 1] << 8) : unsigned(t[o] << 8 | t[o + 1]); };
    auto u32 = [&](size_t o) { return little ? u16(o) | size_t(u16(o + 2)) << 16 : size_t(u16(o)) << 16 | u16(o + 2); };
    if (u16(2) != 42) return 1;
    const size_t ifd = u32(4);
    if (ifd + 2 > size) return 1;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + 12 * size_t(i);
        if (entry + 12 > size) break;
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
            const unsigned v = u16(entry + 8);
            return v >= 1 && v <= 8 ? int(v) : 1;
        }
    }
    return 1;
}

// The orientation read from a copy of the saved segment of exactly its size:
// libjpeg keeps the segment in its own pool with room after it, where a read
// past the segment's end would go unseen by the sanitizers and the fuzzer.
int SavedExifOrientation(const jpeg_marker_struct& marker) {
    const std::vector<unsigned char> segment(marker.data, marker.data + marker.data_length);
    return ExifOrientation(segment.data(), segment.size());
}

// Whether every coefficient of a progressive picture came down to its last
// bit: the scans read make the whole picture. Valid until the decompression
// is finished.
bool EveryCoefficientWhole(const jpeg_decompress_struct& info) {
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info.coef_bits[c][k] != 0) return false;
    return true;
}

// CMYK as Adobe writes it (inverted) or plain, to RGB, in place.
void CmykToRgb(QImage& image, bool inverted) {
    for (int y = 0; y < image.height(); ++y) {
        auto* px = image.scanLine(y);
        auto* out = reinterpret_cast<QRgb*>(px);
        for (int x = 0; x < image.width(); ++x) {
            int c = px[4 * x], m = px[4 * x + 1], ye = px[4 * x + 2], k = px[4 * x + 3];
            if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
            out[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
        }
    }
}

}  // namespace

JpegDecoder::JpegDecoder(QIODevice* device) : state_(std::make_unique<State>()) {
    jpeg_decompress_struct& info = state_->info;
    info.err = jpeg_std_error(&state_->errors.manager);
    state_->errors.manager.error_exit = OnError;
    state_->errors.manager.emit_message = OnMessage;
    if (setjmp(state_->errors.jump)) return;
    jpeg_create_decompress(&info);
    state_->created = true;
    Source& source = state_->source;
    source.device = device;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInputBuffer;
    source.manager.skip_input_data = SkipInputData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    info.src = &source.manager;
}

JpegDecoder::~JpegDecoder() {
    if (state_->created) jpeg_destroy_decompress(&state_->info);
}

bool JpegDecoder::ReadHeader() {
    State& s = *state_;
    if (!s.created) return false;
    if (setjmp(s.errors.jump)) return false;
    jpeg_save_markers(&s.info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK || s.errors.endedEarly) return false;
    for (jpeg_saved_marker_ptr m = s.info.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1) continue;
        orientation_ = SavedExifOrientation(*m);
        if (orientation_ != 1) break;
    }
    s.headerRead = true;
    return true;
}

QSize JpegDecoder::StoredSize() const {
    if (!state_->headerRead) return {};
    return QSize(int(state_->info.image_width), int(state_->info.image_height));
}

int64_t JpegDecoder::CoefficientBytes() {
    State& s = *state_;
    if (!s.headerRead) return 0;
    if (setjmp(s.errors.jump)) return 0;
    if (!jpeg_has_multiple_scans(&s.info)) return 0;
    int64_t bytes = 0;
    for (int c = 0; c < s.info.num_components; ++c) {
        // Rounded up to whole MCUs, as libjpeg allocates them.
        const jpeg_component_info& comp = s.info.comp_info[c];
        const int64_t across = (int64_t(comp.width_in_blocks) + comp.h_samp_factor - 1) / comp.h_samp_factor;
        const int64_t down = (int64_t(comp.height_in_blocks) + comp.v_samp_factor - 1) / comp.v_samp_factor;
        bytes += across * comp.h_samp_factor * down * comp.v_samp_factor * int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

QSize JpegDecoder::DecodedSize(QSize atLeast) {
    State& s = *state_;
    if (!s.headerRead) return {};
    if (setjmp(s.errors.jump)) return {};
    unsigned eighths = 8;
    for (unsigned m = 1; m < 8 && atLeast.isValid(); ++m) {
        s.info.scale_num = m;
        s.info.scale_denom = 8;
        jpeg_calc_output_dimensions(&s.info);
        if (int(s.info.output_width) >= atLeast.width() && int(s.info.output_height) >= atLeast.height()) {
            eighths = m;
            break;
        }
    }
    s.info.scale_num = eighths;
    s.info.scale_denom = 8;
    jpeg_calc_output_dimensions(&s.info);
    return QSize(int(s.info.output_width), int(s.info.output_height));
}

QImage JpegDecoder::Decode(QSize atLeast) {
    const QSize size = DecodedSize(atLeast);
    if (!size.isValid() || size.isEmpty()) return {};
    QImage image = NewLargeImage(size, QImage::Format_RGB32);  // allocated before the jump point below
    if (image.isNull()) return {};
    State& s = *state_;
    const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    if (setjmp(s.errors.jump)) return {};
    // libjpeg-turbo writes B, G, R, 0xFF: Format_RGB32's bytes in memory.
    s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&s.info);
    if (int(s.info.output_width) != size.width() || int(s.info.output_height) != size.height()) return {};
    // A file that ends without its end-of-image marker is whole when all of
    // its scan data was read; some writers leave the marker out. That is
    // known for a Huffman-coded picture (the arithmetic decoder makes up
    // bits without a word) whose entropy decoder never ran short, with one
    // scan, or progressive with every coefficient whole. A file cut inside a
    // scan, or between the scans of a picture stored in several, is damaged.
    const bool oneScan = !jpeg_has_multiple_scans(&s.info);
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = bits + stride * qsizetype(s.info.output_scanline);
        jpeg_read_scanlines(&s.info, &row, 1);
        // Damaged whatever follows: stop rather than decode made-up rows, which
        // for a few bytes claiming a huge picture would take seconds.
        if (s.errors.endedEarly && (s.errors.ranShort || s.info.arith_code)) return {};
    }
    const bool allScans = oneScan || (s.info.progressive_mode && EveryCoefficientWhole(s.info));
    jpeg_finish_decompress(&s.info);
    if (s.errors.endedEarly && (s.errors.ranShort || s.info.arith_code || !allScans)) return {};
    if (cmyk) CmykToRgb(image, s.info.saw_Adobe_marker);
    return image;
}

QImage Upright(const QImage& stored, int orientation) {
    // Mirror or flip first, then a quarter turn clockwise, as EXIF numbers
    // them: 5 is the transpose, 7 the transverse.
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return stored.mirrored(false, true).transformed(quarter);
    case 6: return stored.transformed(quarter);
    case 7: return stored.mirrored(true, false).transformed(quarter);
    case 8: return stored.transformed(QTransform().rotate(270));
    default: return stored;
    }
}

}  // namespace forms
