// Writes the fuzzers' seed files: small BMPs of every bit depth, compression
// and header the loader accepts, and small JPEGs of every kind it decodes.
// Usage: make_seeds <folder>; writes <folder>/bmp/*.bmp and <folder>/jpeg/*.jpg.
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A pattern with edges, gradients and flat areas, so each seed holds runs
// and changes alike.
void Colour(int x, int y, int& r, int& g, int& b) {
    // r wraps at 256 through the mask. g is a flat 255 band over the first four rows. b switches
    // between 200 and 30 in blocks three wide and two high. At x 7, y 1: r = 264 & 255 = 8, g =
    // 29, b = 30.
    r = (x * 37 + y * 5) & 0xFF;
    g = y < 4 ? 255 : (y * 29) & 0xFF;
    b = (x / 3 + y / 2) % 2 ? 200 : 30;
}
// A palette index that steps every two columns and every row and wraps at colours, so a 1-bit row
// alternates pairs of 0 and 1.
int Index(int x, int y, int colours) { return (x / 2 + y) % colours; }

// Both are little-endian, and Put32 writes its low half first, so 0x01020304 comes out as 04 03 02
// 01.
void Put16(Bytes& out, unsigned v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); }
void Put32(Bytes& out, uint32_t v) { Put16(out, v & 0xFFFF), Put16(out, v >> 16); }

// Writes the whole buffer in binary, replacing any file at the path.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ---- BMP ----

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

// One BMP layout; the table in WriteBmps makes a seed of each.
struct BmpKind {
    const char* name;
    int bits;
    Compression compression;
    uint32_t headerSize;  // 12 (OS/2), 40, 108 or 124
    bool topDown;
    uint32_t masks[4];  // red, green, blue, alpha for bit fields
};

// One row of pixels packed at `bits` a pixel, padded to four bytes.
Bytes PackedRow(const BmpKind& k, int width, int y) {
    Bytes row;
    if (k.bits <= 8) {
        // Each pixel shifts in at the bottom, so the first pixel of a byte ends in its top bits. A
        // byte is emitted once 8 bits gather, which works for 1, 4 and 8 bits since each divides
        // 8.
        unsigned acc = 0, used = 0;
        for (int x = 0; x < width; ++x) {
            acc = acc << k.bits | unsigned(Index(x, y, 1 << k.bits));
            if ((used += unsigned(k.bits)) == 8) row.push_back(uint8_t(acc)), acc = 0, used = 0;
        }
        // A part byte is shifted up to its top bits: 13 pixels at 1 bit leave 5 bits, written as
        // acc << 3.
        if (used) row.push_back(uint8_t(acc << (8 - used)));
    } else {
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            Colour(x, y, r, g, b);
            if (k.bits == 24) {
                // 24-bit pixels are stored blue, green, red.
                row.push_back(uint8_t(b)), row.push_back(uint8_t(g)), row.push_back(uint8_t(r));
            } else if (k.bits == 16) {
                // With bit fields the pixel is 5-6-5, matching the F800, 07E0 and 001F masks in
                // the table. Without them it is 5-5-5 with the top bit clear, so white is FFFF
                // against 7FFF.
                const bool is565 = k.compression == kBitfields;
                Put16(row, is565 ? unsigned(r >> 3 << 11 | g >> 2 << 5 | b >> 3) : unsigned(r >> 3 << 10 | g >> 3 << 5 | b >> 3));
            } else {
                // Bytes land as blue, green, red, then 0x80 in the top byte, which only the v5
                // kind's FF000000 mask reads as alpha.
                Put32(row, uint32_t(0x80) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
            }
        }
    }
    while (row.size() % 4) row.push_back(0);
    return row;
}

// Run-length rows: a run of each repeated value, absolute stretches for the
// rest, a delta jump on one row, end-of-line and end-of-bitmap codes.
Bytes RunLengthData(const BmpKind& k, int width, int height) {
    // RLE4 packs two indices to a byte over 16 colours; RLE8 uses one index a byte over 256.
    const bool four = k.compression == kRle4;
    Bytes out;
    for (int y = 0; y < height; ++y) {
        std::vector<int> v(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) v[size_t(x)] = Index(x, y, four ? 16 : 256);
        // Escape 0, 2 is a delta, followed by a shift of 2 right and 0 down. The run of width - 2
        // then fills the row, with 0x12 alternating indices 1 and 2 in RLE4.
        if (y == 2) {  // skip two pixels to the right, then the rest as one run
            out.insert(out.end(), {0, 2, 2, 0});
            out.push_back(uint8_t(width - 2)), out.push_back(uint8_t(four ? 0x12 : 7));
        } else if (y % 2) {  // absolute mode, padded to a 16-bit boundary
            // Absolute mode is escape 0 followed by the pixel count, here the whole width.
            out.push_back(0), out.push_back(uint8_t(width));
            const size_t start = out.size();
            // RLE4 puts the left pixel in the high nibble; an odd width leaves the last low nibble
            // 0.
            if (four)
                for (int x = 0; x < width; x += 2)
                    out.push_back(uint8_t(v[size_t(x)] << 4 | (x + 1 < width ? v[size_t(x) + 1] : 0)));
            else
                for (int x : v) out.push_back(uint8_t(x));
            // Only the data bytes count toward the even length: at width 13, RLE4 gives 7 bytes
            // and RLE8 gives 13, each padded by one.
            if ((out.size() - start) % 2) out.push_back(0);
        } else {  // encoded runs
            // A run stops at a change of value or at 255 pixels, the most one count byte holds.
            // Since indices change every two columns, width 13 gives six runs of 2 and one of 1.
            for (int x = 0; x < width;) {
                int n = 1;
                while (x + n < width && v[size_t(x + n)] == v[size_t(x)] && n < 255) ++n;
                // In RLE4 the value byte repeats the index in both nibbles (index times 0x11), so
                // the run is one colour.
                out.push_back(uint8_t(n)), out.push_back(uint8_t(four ? v[size_t(x)] * 0x11 : v[size_t(x)]));
                x += n;
            }
        }
        out.push_back(0), out.push_back(0);
    }
    // End of bitmap 0, 1 follows the last row.
    out.push_back(0), out.push_back(1);
    return out;
}

Bytes Bmp(const BmpKind& k, int width, int height) {
    Bytes pixels;
    if (k.compression == kRle8 || k.compression == kRle4) {
        pixels = RunLengthData(k, width, height);
    } else {
        for (int i = 0; i < height; ++i) {
            // A bottom-up file stores the last picture row first, so file row i holds row height -
            // 1 - i; a top-down file keeps i.
            const Bytes row = PackedRow(k, width, k.topDown ? i : height - 1 - i);
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
    }
    Bytes palette;
    // 2 to the power of bits entries, each blue, green, red plus a zero byte. The 12-byte OS/2
    // header is the exception: its entries are three bytes.
    if (k.bits <= 8)
        for (int i = 0; i < 1 << k.bits; ++i) {
            int r, g, b;
            Colour(i * 3, i, r, g, b);
            palette.push_back(uint8_t(b)), palette.push_back(uint8_t(g)), palette.push_back(uint8_t(r));
            if (k.headerSize != 12) palette.push_back(0);
        }
    // Only a 40-byte header needs the three masks after it as 12 extra bytes; the 108 and 124 byte
    // headers hold them inside.
    const bool masksAfterHeader = k.compression == kBitfields && k.headerSize == 40;
    // The pixel offset. For 8-bit with a 40-byte header it is 14 + 40 + 1024 = 1078. OS/2 8-bit
    // gives 14 + 12 + 768 = 794, and the v4 32-bit kind gives 14 + 108 = 122.
    const uint32_t offset = 14 + k.headerSize + (masksAfterHeader ? 12 : 0) + uint32_t(palette.size());

    Bytes out = {'B', 'M'};
    // File size, then the two reserved 16-bit words written as one zero, then the pixel offset.
    Put32(out, offset + uint32_t(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, k.headerSize);
    // The OS/2 header holds 16-bit width, height, planes and bit depth.
    if (k.headerSize == 12) {
        Put16(out, unsigned(width)), Put16(out, unsigned(height)), Put16(out, 1), Put16(out, unsigned(k.bits));
    } else {
        // A negative height marks a top-down file; cast to uint32_t it is written in two's
        // complement.
        Put32(out, uint32_t(width)), Put32(out, uint32_t(k.topDown ? -height : height));
        Put16(out, 1), Put16(out, unsigned(k.bits));
        Put32(out, k.compression), Put32(out, uint32_t(pixels.size()));
        // Horizontal and vertical resolution, then 0 colours used and 0 important, which mean the
        // full palette and all colours.
        Put32(out, 2835), Put32(out, 2835), Put32(out, 0), Put32(out, 0);
        if (masksAfterHeader) {
            for (int i = 0; i < 3; ++i) Put32(out, k.masks[i]);
        } else if (k.headerSize > 40) {
            for (uint32_t m : k.masks) Put32(out, m);
            Put32(out, 0x73524742);  // "sRGB"
            out.resize(14 + k.headerSize, 0);
        }
    }
    // Palette then pixels, in the order the offset counted them.
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

void WriteBmps(const fs::path& dir) {
    const BmpKind kinds[] = {
        {"1bit", 1, kRgb, 40, false, {}},
        {"4bit", 4, kRgb, 40, false, {}},
        {"8bit", 8, kRgb, 40, false, {}},
        {"8bit_topdown", 8, kRgb, 40, true, {}},
        {"4bit_rle", 4, kRle4, 40, false, {}},
        {"8bit_rle", 8, kRle8, 40, false, {}},
        {"16bit_555", 16, kRgb, 40, false, {}},
        {"16bit_565_bitfields", 16, kBitfields, 40, false, {0xF800, 0x07E0, 0x001F, 0}},
        {"24bit", 24, kRgb, 40, false, {}},
        {"24bit_topdown", 24, kRgb, 40, true, {}},
        {"32bit", 32, kRgb, 40, false, {}},
        {"32bit_topdown", 32, kRgb, 40, true, {}},
        {"32bit_bitfields_v4", 32, kBitfields, 108, false, {0xFF0000, 0xFF00, 0xFF, 0}},
        {"32bit_alpha_v5", 32, kBitfields, 124, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"os2_8bit", 8, kRgb, 12, false, {}},
        {"os2_24bit", 24, kRgb, 12, false, {}},
    };
    // At 13 x 7, every packed depth but 32 bits needs row padding: 1 bit gives 2 bytes + 2, and 24
    // bits gives 39 + 1. Each absolute run also needs its pad byte.
    for (const BmpKind& k : kinds) WriteFile(dir / (std::string(k.name) + ".bmp"), Bmp(k, 13, 7));
    // kinds[8] is the 24-bit kind: one pixel whose 3-byte row is padded to 4.
    WriteFile(dir / "24bit_1x1.bmp", Bmp(kinds[8], 1, 1));
}

// ---- JPEG ----

struct JpegKind {
    const char* name;
    J_COLOR_SPACE space;  // of the data fed in: RGB, greyscale or CMYK
    J_COLOR_SPACE stored = JCS_UNKNOWN;  // as stored when not the default
    bool progressive = false;
    bool arithmetic = false;
    bool optimized = false;
    int restartRows = 0;
    int sampling = 2;  // chroma sampling factor of Y, both axes
    int orientation = 0;  // EXIF, 0 for none
    bool littleEndianExif = false;
    int width = 37, height = 23;
    size_t exifBytes = 0;  // the Exif segment cut to this many bytes; 0: whole
};

// An APP1 Exif segment's body: a TIFF header and one IFD with Orientation.
Bytes Exif(int orientation, bool little) {
    // The Exif identifier with its two zero bytes, which the TIFF offsets do not count.
    Bytes t = {'E', 'x', 'i', 'f', 0, 0};
    // u16 and u32 write in the byte order the TIFF header declares, II for little-endian and MM
    // for big.
    auto u16 = [&](unsigned v) { little ? (t.push_back(uint8_t(v)), t.push_back(uint8_t(v >> 8))) : (t.push_back(uint8_t(v >> 8)), t.push_back(uint8_t(v))); };
    auto u32 = [&](uint32_t v) { little ? (u16(v & 0xFFFF), u16(v >> 16)) : (u16(v >> 16), u16(v & 0xFFFF)); };
    t.push_back(little ? 'I' : 'M'), t.push_back(little ? 'I' : 'M');
    // 42 marks TIFF, and 8 puts the IFD right after the 8-byte TIFF header.
    u16(42), u32(8);
    u16(1);                                            // one entry
    // Tag, type, count 1, then the value in the first two of the entry's four value bytes with
    // zero in the rest, so the entry takes 12 bytes.
    u16(0x0112), u16(3), u32(1), u16(unsigned(orientation)), u16(0);  // Orientation, SHORT, 1
    u32(0);                                            // no next IFD
    return t;
}

Bytes Jpeg(const JpegKind& k) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // a failure here ends the program: seeds are made from known kinds
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and fills in size; the bytes are copied out at the end
    // and the buffer freed with std::free.
    jpeg_mem_dest(&info, &buffer, &size);
    const int components = k.space == JCS_GRAYSCALE ? 1 : k.space == JCS_CMYK ? 4 : 3;
    info.image_width = JDIMENSION(k.width);
    info.image_height = JDIMENSION(k.height);
    info.input_components = components;
    info.in_color_space = k.space;
    // jpeg_set_defaults reads in_color_space, so it must follow it. jpeg_set_colorspace afterwards
    // overrides the stored space, as for YCCK or RGB kept as RGB.
    jpeg_set_defaults(&info);
    if (k.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, k.stored);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&info, 85, TRUE);
    if (components >= 3) {
        // The first component takes k.sampling on both axes and the others take 1, so 2 gives
        // 4:2:0 and 1 gives 4:4:4. With four components the fourth is sampled like the first.
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = k.sampling;
        for (int c = 1; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        if (info.num_components == 4) info.comp_info[3].h_samp_factor = info.comp_info[3].v_samp_factor = k.sampling;
    }
    if (k.progressive) jpeg_simple_progression(&info);
    info.arith_code = k.arithmetic;
    info.optimize_coding = k.optimized;
    // Restart markers come every k.restartRows MCU rows; 0 writes none.
    info.restart_in_rows = k.restartRows;
    // TRUE writes every table. The Exif marker has to come after this call and before the first
    // scanline.
    jpeg_start_compress(&info, TRUE);
    if (k.orientation) {
        Bytes exif = Exif(k.orientation, k.littleEndianExif);
        if (k.exifBytes) exif.resize(k.exifBytes);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    }
    // One interleaved row, with components samples a pixel.
    std::vector<JSAMPLE> row(size_t(k.width * components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < k.width; ++x) {
            int r, g, b;
            Colour(x, y, r, g, b);
            const int v[4] = {r, g, b, (x + y) % 7 * 30};
            // Greyscale takes (r + g) / 2. Otherwise the components take r, g, b and, for a
            // fourth, a value from 0 to 180 that is constant along each diagonal.
            for (int c = 0; c < components; ++c) row[size_t(x * components + c)] = JSAMPLE(components == 1 ? (r + g) / 2 : v[c]);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    // Copied before the compressor is destroyed and the buffer freed.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

void WriteJpegs(const fs::path& dir) {
    // Fields after the space are positional: stored, progressive, arithmetic, optimized,
    // restartRows, sampling, orientation, littleEndianExif, width, height. So baseline_444 sets
    // sampling 1 and large_for_scaling is 203 x 131.
    std::vector<JpegKind> kinds = {
        {"baseline_420", JCS_RGB},
        {"baseline_444", JCS_RGB, JCS_UNKNOWN, false, false, false, 0, 1},
        {"optimized_restarts", JCS_RGB, JCS_UNKNOWN, false, false, true, 1},
        {"progressive", JCS_RGB, JCS_UNKNOWN, true},
        {"progressive_grey", JCS_GRAYSCALE, JCS_UNKNOWN, true},
        {"arithmetic", JCS_RGB, JCS_UNKNOWN, false, true},
        {"arithmetic_progressive", JCS_RGB, JCS_UNKNOWN, true, true},
        {"grey", JCS_GRAYSCALE},
        {"cmyk", JCS_CMYK},
        {"ycck", JCS_CMYK, JCS_YCCK},
        {"progressive_cmyk", JCS_CMYK, JCS_UNKNOWN, true},
        {"rgb_stored", JCS_RGB, JCS_RGB},
        {"large_for_scaling", JCS_RGB, JCS_UNKNOWN, false, false, false, 0, 2, 0, false, 203, 131},
        {"one_pixel", JCS_RGB, JCS_UNKNOWN, false, false, false, 0, 2, 0, false, 1, 1},
    };
    // Eight orientation seeds, the odd ones little-endian. Their empty name is replaced by exif_
    // and the orientation when written.
    for (int o = 1; o <= 8; ++o) {
        JpegKind k{"", JCS_RGB};
        k.orientation = o;
        k.littleEndianExif = o % 2;
        kinds.push_back(k);
    }
    JpegKind cut{"exif_cut_entry", JCS_RGB};  // ends after the Orientation entry's tag and type
    cut.orientation = 6;
    // 6 bytes of identifier, 8 of TIFF header, 2 of entry count and 4 of tag and type; the count
    // and value are cut off.
    cut.exifBytes = 6 + 8 + 2 + 4;
    kinds.push_back(cut);
    for (const JpegKind& k : kinds) {
        const std::string name = *k.name ? k.name : "exif_" + std::to_string(k.orientation);
        WriteFile(dir / (name + ".jpg"), Jpeg(k));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Any argument count but one folder prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // create_directories also makes the root and does nothing for folders that exist.
    fs::create_directories(root / "bmp");
    fs::create_directories(root / "jpeg");
    WriteBmps(root / "bmp");
    WriteJpegs(root / "jpeg");
    return 0;
}
