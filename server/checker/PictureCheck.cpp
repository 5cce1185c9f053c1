#include "server/checker/PictureCheck.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace kitchen {

namespace {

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
    return "";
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
