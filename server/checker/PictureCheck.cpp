#include "server/checker/PictureCheck.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kitchen {

namespace {

// ---- PNG: its chunks, and its compressed pixels against what its header declares -------

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// The bytes of the filtered rows of a picture of that header (filter byte and pixels of each
// row, of each pass when interlaced); 0 for a header libpng refuses anyway.
uint64_t pngRowBytes(uint32_t width, uint32_t height, int depth, int colour, bool interlaced)
{
    static const int channelsOf[7] = {1, 0, 3, 1, 2, 0, 4};
    if (colour < 0 || colour > 6 || channelsOf[colour] == 0) return 0;
    const uint64_t bits = (uint64_t)channelsOf[colour] * (uint64_t)depth;
    auto rows = [&](uint64_t w, uint64_t h) { return w == 0 || h == 0 ? 0 : h * (1 + (w * bits + 7) / 8); };
    if (!interlaced) return rows(width, height);
    // Adam7: each pass's first column and row, and its steps.
    static const int pass[7][4]
        = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : pass) {
        const uint64_t w = width > (uint32_t)p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t h = height > (uint32_t)p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(w, h);
    }
    return total;
}

// Whether the compressed pixels are one zlib stream that ends where the data ends and makes
// exactly `expected` bytes: nothing hides behind the stream or in rows the picture has not.
std::string pngDataProblem(const std::vector<unsigned char>& data, uint64_t expected)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    if (inflateInit(&z) != Z_OK) return "it could not be read (out of memory)";
    z.next_in = const_cast<unsigned char*>(data.data());
    z.avail_in = (uInt)data.size();
    unsigned char out[16384];
    uint64_t made = 0;
    int result = Z_OK;
    while (result == Z_OK && made <= expected) {
        z.next_out = out;
        z.avail_out = sizeof(out);
        result = inflate(&z, Z_NO_FLUSH);
        made += sizeof(out) - z.avail_out;
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    const bool ended = result == Z_STREAM_END;
    const uInt left = z.avail_in;
    inflateEnd(&z);
    if (made > expected) return "its compressed pixels hold more rows than its picture has";
    if (ended && left > 0) return "it has bytes after its compressed pixels";
    // A stream that does not end, or ends early, is for libpng to name.
    return "";
}

// The chunks from the signature to IEND: at most PictureCheck::kMaxAncillaryBytes in chunks
// that are not picture (text, profiles, anything ancillary), and compressed pixels that are
// the picture's and nothing more.
std::string pngLayoutProblem(const std::vector<unsigned char>& bytes)
{
    size_t at = 8;
    size_t ancillary = 0;
    uint64_t expected = 0;
    std::vector<unsigned char> data;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = bigEndian32(&bytes[at]);
        if (length > bytes.size() - at - 12) return "";
        const unsigned char* type = &bytes[at + 4];
        const unsigned char* body = type + 4;
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            expected = pngRowBytes(bigEndian32(body), bigEndian32(body + 4), body[8], body[9], body[12] == 1);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            data.insert(data.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        // Lower case first letter: a chunk a decoder may skip.
        if (type[0] & 0x20) {
            ancillary += 12 + (size_t)length;
            if (ancillary > PictureCheck::kMaxAncillaryBytes) {
                return "it carries more than " + std::to_string(PictureCheck::kMaxAncillaryBytes / 1024)
                    + " KB that are not picture (" + std::string((const char*)type, 4) + ")";
            }
        }
        at += 12 + (size_t)length;
    }
    // Damaged chunks and headers are for libpng to name.
    return expected > 0 && !data.empty() ? pngDataProblem(data, expected) : "";
}

// ---- PNG: read through libpng from memory, row by row --------------------------------------

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t at;
    char error[256];
};

void readPng(png_structp png, png_bytep out, png_size_t n)
{
    auto* source = (PngSource*)png_get_io_ptr(png);
    if (n > source->size - source->at) png_error(png, "the file ends inside the picture");
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
}

void pngFailed(png_structp png, png_const_charp message)
{
    auto* source = (PngSource*)png_get_error_ptr(png);
    std::snprintf(source->error, sizeof(source->error), "%s", message);
    png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp) {}

// Every row through libpng, then the chunks after the pixels; leaves by longjmp on an error.
// No object here has a destructor: the jump skips this frame.
void decodePngRows(png_structp png, png_infop info, std::vector<unsigned char>& row, PngSource& source)
{
    png_set_read_fn(png, &source, readPng);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > PictureCheck::kMaxSide || height > PictureCheck::kMaxSide) {
        png_error(png, "the picture's size is out of range");
    }
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
    }
    png_read_end(png, info);
}

std::string pngProblem(const std::vector<unsigned char>& bytes)
{
    PngSource source = {bytes.data(), bytes.size(), 0, {0}};
    std::vector<unsigned char> row;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngFailed, pngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "it could not be read (out of memory)";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::string("its pixels do not decode: ") + source.error;
    }
    decodePngRows(png, info, row, source);
    png_destroy_read_struct(&png, &info, nullptr);
    if (source.at != source.size) return "it has bytes after its end";
    return pngLayoutProblem(bytes);
}

// ---- JPEG: libjpeg from memory; a warning (corrupt data) counts as an error ----------------

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr common)
{
    auto* errors = (JpegErrors*)common->err;
    (*common->err->format_message)(common, errors->message);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning: libjpeg's word for data that is corrupt but was read around.
void jpegMessage(j_common_ptr common, int level)
{
    if (level < 0) jpegFailed(common);
}

// Every scanline, then up to the end marker; leaves by longjmp on an error or a warning.
void decodeJpegRows(jpeg_decompress_struct* jpeg, std::vector<unsigned char>& row)
{
    jpeg_read_header(jpeg, TRUE);
    if (jpeg->image_width == 0 || jpeg->image_height == 0 || jpeg->image_width > PictureCheck::kMaxSide
        || jpeg->image_height > PictureCheck::kMaxSide) {
        auto* errors = (JpegErrors*)jpeg->err;
        std::snprintf(errors->message, sizeof(errors->message), "the picture's size is out of range");
        std::longjmp(errors->jump, 1);
    }
    jpeg_start_decompress(jpeg);
    row.resize((size_t)jpeg->output_width * (size_t)jpeg->output_components);
    while (jpeg->output_scanline < jpeg->output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(jpeg, rows, 1);
    }
    jpeg_finish_decompress(jpeg);
}

// The bytes of the comment and application segments (APP0-APP15, COM) of a JPEG that
// libjpeg read whole, wherever they stand: between the segments and scans.
size_t jpegAncillaryBytes(const std::vector<unsigned char>& bytes)
{
    size_t total = 0;
    for (size_t at = 2; at + 4 <= bytes.size();) {
        const unsigned char marker = bytes[at + 1];
        // Entropy-coded data, a stuffed 0xff, a restart marker or fill bytes: no segment.
        if (bytes[at] != 0xff || marker == 0x00 || marker == 0xff || (marker >= 0xd0 && marker <= 0xd8)
            || marker == 0x01) {
            at += bytes[at] == 0xff && marker != 0xff ? 2 : 1;
            continue;
        }
        if (marker == 0xd9) break;
        const size_t length = (size_t)bytes[at + 2] << 8 | bytes[at + 3];
        if ((marker >= 0xe0 && marker <= 0xef) || marker == 0xfe) total += 2 + length;
        at += 2 + length;
    }
    return total;
}

std::string jpegProblem(const std::vector<unsigned char>& bytes)
{
    jpeg_decompress_struct jpeg;
    std::memset(&jpeg, 0, sizeof(jpeg));
    JpegErrors errors;
    std::vector<unsigned char> row;
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    // Destroying what was never created is safe: nothing was allocated.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&jpeg);
        return std::string("its pixels do not decode: ") + errors.message;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, bytes.data(), (unsigned long)bytes.size());
    decodeJpegRows(&jpeg, row);
    size_t left = jpeg.src->bytes_in_buffer;
    jpeg_destroy_decompress(&jpeg);
    if (left != 0) return "it has bytes after its end";
    if (jpegAncillaryBytes(bytes) > PictureCheck::kMaxAncillaryBytes) {
        return "it carries more than " + std::to_string(PictureCheck::kMaxAncillaryBytes / 1024)
            + " KB that are not picture (comments and application data)";
    }
    return "";
}

} // namespace

std::string PictureCheck::problem(const std::vector<unsigned char>& bytes)
{
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) return pngProblem(bytes);
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return jpegProblem(bytes);
    return "it is not a PNG or JPEG picture";
}

} // namespace kitchen
