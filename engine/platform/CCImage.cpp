/*
 * Turns PNG, JPEG and WebP bytes into 8-bit RGB or RGBA pixel buffers and writes such buffers back
 * as PNG or JPEG. The format is chosen from the leading bytes, not from the file name, and the
 * declared size is checked before pixel memory is allocated. Whole-image loads end in
 * initWithPixels, which replaces the held picture only when the buffer matches its size.
 * RowDecoder decodes a plain PNG in bands, keeping the libpng state between calls, and takes other
 * files whole on the first call. libpng and libjpeg report decoding errors by longjmp, so each
 * entry point sets its jump target before decoding starts.
 */
#include "platform/CCImage.h"

#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/CCFileUtils.h"

namespace cocos2d {

namespace {

// Pixel buffers the engine itself makes (screenshots, render textures).
const int kMaxImageSide = 16384;

// Both limits are inclusive, so 16384 passes, while zero and negative sides fail.
bool sizeOk(long w, long h) { return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide; }

// Image files: nothing the game draws is larger, and a corrupt or hostile header must not
// make the decoder allocate gigabytes or spend seconds before the data runs out. Checked
// against the declared size, before anything is allocated.
const int kMaxDecodedSide = 4096;

// Whether an image file of that size may be decoded; otherwise why not, in `why`. Plain
// characters rather than a string: the decoders leave this code by longjmp.
bool decodableSize(long w, long h, char* why, size_t whySize)
{
    if (w > 0 && h > 0 && w <= kMaxDecodedSide && h <= kMaxDecodedSide) return true;
    // Cut to whySize if needed; the callers pass the text to the log or to the library's error
    // path.
    std::snprintf(why, whySize, "image of %ldx%ld pixels is too large (at most %dx%d)", w, h, kMaxDecodedSide,
                  kMaxDecodedSide);
    return false;
}

// Same rounding as the engine's CC_RGB_PREMULTIPLY_ALPHA, so colours match its output.
inline unsigned char premultiply(unsigned char v, unsigned char a)
{
    // Adding 1 to alpha lets a shift stand in for a division by 255: alpha 255 gives v * 256 >> 8
    // = v, alpha 0 gives 0, and v = 200 with alpha 128 gives 25800 >> 8 = 100.
    return (unsigned char)(((unsigned)v * ((unsigned)a + 1)) >> 8);
}

// Returns whether every pixel was opaque.
bool premultiplyRGBA(unsigned char* data, size_t size)
{
    bool opaque = true;
    // The i + 3 bound leaves an incomplete pixel at the end of the buffer untouched.
    for (size_t i = 0; i + 3 < size; i += 4) {
        unsigned char a = data[i + 3];
        // Full alpha would leave the colours as they are, so only the other pixels are rewritten
        // and clear the flag.
        if (a == 255) continue;
        opaque = false;
        data[i] = premultiply(data[i], a);
        data[i + 1] = premultiply(data[i + 1], a);
        data[i + 2] = premultiply(data[i + 2], a);
    }
    return opaque;
}

// Looks at the alpha bytes only (offsets 3, 7, 11 and so on) and stops at the first below 255; an
// empty buffer counts as opaque.
bool everyPixelOpaque(const std::vector<unsigned char>& rgba)
{
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) return false;
    }
    return true;
}

// Takes the size from the end position and reads everything in one go. An empty file succeeds with
// an empty buffer, which detectFormat then rejects.
bool readImageFile(const std::string& path, std::vector<unsigned char>& out)
{
    std::error_code ec;
    // Opening a folder as a stream can succeed on some systems, so anything but a regular file is
    // refused first. The error_code form reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize((size_t)size);
    if (size > 0 && !in.read((char*)out.data(), size)) return false;
    return true;
}

// "shots/Cake.PNG" gives "png"; a dot that belongs to a folder, as in "v1.2/cake", gives "".
std::string lowerExtension(const std::string& path)
{
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : ext) c = (char)std::tolower((unsigned char)c);
    return ext;
}

// ---- PNG ------------------------------------------------------------------------------

struct PngReader {
    // Borrowed, not copied: the bytes must outlive the libpng struct that reads through this.
    const unsigned char* data;
    size_t len;
    size_t pos;
    // Filled by pngError before it jumps, so the text is still there for the log line at the jump
    // target.
    char message[256];
};

// libpng's read callback has no return value: it either delivers exactly n bytes or leaves through
// png_error.
void pngRead(png_structp png, png_bytep out, png_size_t n)
{
    PngReader* r = (PngReader*)png_get_io_ptr(png);
    // png_error does not return, so the copy below never runs past the end of the data.
    if (r->pos + n > r->len) png_error(png, "file is truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// libpng requires an error handler that does not return. The text is copied first because it may
// live in a stack frame the jump discards, such as `why` in pngReadHeader.
void pngError(png_structp png, png_const_charp msg)
{
    PngReader* r = (PngReader*)png_get_error_ptr(png);
    std::snprintf(r->message, sizeof(r->message), "%s", msg);
    png_longjmp(png, 1);
}

// Warnings do not stop a decode, so they are dropped rather than printed to stderr.
void pngWarning(png_structp, png_const_charp) {}

// Everything that may longjmp lives in these functions; buffers belong to the caller so
// nothing leaks. The header fills in out's size and channels (no pixels) and returns the
// passes.
int pngReadHeader(png_structp png, png_infop info, CCImage::Pixels& out)
{
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    char why[96];
    if (!decodableSize((long)w, (long)h, why, sizeof(why))) png_error(png, why);
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);

    // The transforms below bring every colour type to 8-bit RGB or RGBA: palettes are expanded,
    // grey is widened to three channels, 16-bit samples are cut to 8, and a tRNS chunk becomes an
    // alpha channel.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Has to come before png_read_update_info. It gives 1 for a plain image and 7 for an
    // interlaced one, which RowDecoder::start uses to choose between bands and a whole decode.
    int passes = png_set_interlace_handling(png);
    // From here on, libpng reports the channels and row size after the transforms, not those
    // stored in the file.
    png_read_update_info(png, info);

    int channels = png_get_channels(png, info);
    if (channels != 3 && channels != 4) png_error(png, "unexpected channel count");
    size_t rowBytes = png_get_rowbytes(png, info);
    // pngPointRows spaces the rows by width times channels, so any other row size would make
    // libpng write across row borders. An RGBA image 100 pixels wide must give 400.
    if (rowBytes != (size_t)w * channels) png_error(png, "unexpected row size");
    out.width = (int)w;
    out.height = (int)h;
    out.bitsPerComponent = 8;
    out.hasAlpha = channels == 4;
    // Set ahead of the work: whoever reads the rows must run premultiplyRGBA over them before
    // handing the pixels on.
    out.premultiplied = out.hasAlpha;
    return passes;
}

// Row pointers into a buffer of the header's size.
void pngPointRows(const CCImage::Pixels& header, unsigned char* buffer, std::vector<png_bytep>& rows)
{
    // The buffer must hold height times this many bytes and must not move while libpng still
    // writes through the row pointers.
    const size_t rowBytes = (size_t)header.width * (header.hasAlpha ? 4 : 3);
    rows.resize((size_t)header.height);
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = buffer + y * rowBytes;
}

void pngReadAll(png_structp png, std::vector<png_bytep>& rows)
{
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
}

// Rows [from, to) of a non-interlaced image; the end of the file after the last.
void pngReadRows(png_structp png, std::vector<png_bytep>& rows, int from, int to)
{
    // libpng continues from its own current row, so `from` must equal the number of rows already
    // read; bands cannot be skipped or repeated.
    png_read_rows(png, rows.data() + from, nullptr, (png_uint_32)(to - from));
    if (to == (int)rows.size()) png_read_end(png, nullptr);
}

// Sizes the pixel buffer only after the header has passed its checks, then reads all passes in one
// call.
void pngDecodeBody(png_structp png, png_infop info, CCImage::Pixels& out, std::vector<png_bytep>& rows)
{
    pngReadHeader(png, info, out);
    out.data.resize((size_t)out.width * out.height * (out.hasAlpha ? 4 : 3));
    pngPointRows(out, out.data.data(), rows);
    pngReadAll(png, rows);
}

// The reader, the row pointers and the output are all set up before setjmp, so a jump back skips
// no destructor here.
bool decodePng(const unsigned char* data, size_t len, CCImage::Pixels& out, const char* what)
{
    PngReader reader = {data, len, 0, {0}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<png_bytep> rows;
    // Any later libpng error lands here with a nonzero value. Pixels already decoded are thrown
    // away, so a failed call leaves `out` empty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        CCLOG("CCImage: cannot decode PNG %s: %s", what, reader.message);
        out = CCImage::Pixels();
        return false;
    }
    png_set_read_fn(png, &reader, pngRead);
    pngDecodeBody(png, info, out, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    // An image without alpha is opaque without a scan; otherwise one pass both premultiplies the
    // colours and finds out whether any pixel is see-through.
    out.opaque = !out.hasAlpha || premultiplyRGBA(out.data.data(), out.data.size());
    return true;
}

// ---- JPEG -----------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: the callbacks get a pointer to this manager and cast it to
    // JpegError to reach the jump buffer and the message.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the whole process on a bad file.
void jpegErrorExit(j_common_ptr cinfo)
{
    JpegError* err = (JpegError*)cinfo->err;
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Keeps libjpeg from printing its warnings to stderr.
void jpegOutputMessage(j_common_ptr) {}

void jpegDecodeBody(jpeg_decompress_struct* cinfo, const unsigned char* data, size_t len, CCImage::Pixels& out,
                    std::vector<unsigned char>& row)
{
    // The source reads straight from data without copying it, so the bytes must stay valid until
    // the decode ends.
    jpeg_mem_src(cinfo, data, (unsigned long)len);
    jpeg_read_header(cinfo, TRUE);
    JpegError* err = (JpegError*)cinfo->err;
    if (!decodableSize((long)cinfo->image_width, (long)cinfo->image_height, err->message, sizeof(err->message)))
        longjmp(err->jump, 1);
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so these files are requested as
    // CMYK and converted by hand below.
    bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(cinfo);
    unsigned int w = cinfo->output_width, h = cinfo->output_height;
    int comps = cinfo->output_components;
    out.data.resize((size_t)w * h * 3);
    // Holds one decoded line, with 4 bytes per pixel for CMYK and 3 for RGB, while the output
    // always has 3.
    row.resize((size_t)w * comps);
    while (cinfo->output_scanline < h) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        unsigned int y = cinfo->output_scanline;
        JSAMPROW rowPtr = row.data();
        jpeg_read_scanlines(cinfo, &rowPtr, 1);
        unsigned char* dst = out.data.data() + (size_t)y * w * 3;
        if (cmyk) {
            // Adobe writes CMYK inverted: each channel already is (255 - ink).
            for (unsigned int x = 0; x < w; ++x) {
                unsigned int k = row[x * 4 + 3];
                // With inverted values a channel of 200 and a black of 128 give 200 * 128 / 255 =
                // 100; a black of 255 leaves the channel unchanged and 0 makes it black.
                dst[x * 3] = (unsigned char)(row[x * 4] * k / 255);
                dst[x * 3 + 1] = (unsigned char)(row[x * 4 + 1] * k / 255);
                dst[x * 3 + 2] = (unsigned char)(row[x * 4 + 2] * k / 255);
            }
        } else {
            std::memcpy(dst, row.data(), (size_t)w * 3);
        }
    }
    jpeg_finish_decompress(cinfo);
    out.width = (int)w;
    out.height = (int)h;
    out.hasAlpha = false;
    out.premultiplied = false;
    out.opaque = true;
    out.bitsPerComponent = 8;
}

// The error manager and the jump target are in place before jpeg_create_decompress, as that call
// can already report an error.
bool decodeJpeg(const unsigned char* data, size_t len, CCImage::Pixels& out, const char* what)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    err.message[0] = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = jpegOutputMessage;
    std::vector<unsigned char> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        CCLOG("CCImage: cannot decode JPEG %s: %s", what, err.message);
        out = CCImage::Pixels();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpegDecodeBody(&cinfo, data, len, out, row);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- WebP -----------------------------------------------------------------------------

bool decodeWebp(const unsigned char* data, size_t len, CCImage::Pixels& out, const char* what)
{
    WebPBitstreamFeatures features;
    // Parses the header only, which gives the size and the alpha flag needed before allocating.
    if (WebPGetFeatures(data, len, &features) != VP8_STATUS_OK) {
        CCLOG("CCImage: cannot decode WebP %s: bad header", what);
        return false;
    }
    if (char why[96]; !decodableSize(features.width, features.height, why, sizeof(why))) {
        CCLOG("CCImage: cannot decode WebP %s: %s", what, why);
        return false;
    }
    int channels = features.has_alpha ? 4 : 3;
    size_t stride = (size_t)features.width * channels;
    out.data.resize(stride * features.height);
    uint8_t* ok = features.has_alpha ? WebPDecodeRGBAInto(data, len, out.data.data(), out.data.size(), (int)stride)
                                     : WebPDecodeRGBInto(data, len, out.data.data(), out.data.size(), (int)stride);
    // The WebP decoders report failure by returning null rather than by a jump, so no setjmp is
    // needed here.
    if (!ok) {
        CCLOG("CCImage: cannot decode WebP %s: corrupt data", what);
        out = CCImage::Pixels();
        return false;
    }
    out.width = features.width;
    out.height = features.height;
    out.hasAlpha = features.has_alpha != 0;
    // Unlike the PNG path, colours stay as stored in the file; users of the pixels must go by this
    // flag.
    out.premultiplied = false;
    out.opaque = !out.hasAlpha || everyPixelOpaque(out.data);
    out.bitsPerComponent = 8;
    return true;
}

// ---- Writers --------------------------------------------------------------------------

// The encoders write into memory; the file is then written the one way every file is.
bool encodePng(std::vector<unsigned char>& out, const unsigned char* pixels, int w, int h, int channels, bool fast,
               const std::string& path)
{
    // libpng's simplified interface returns failure and leaves its text in image.message, so this
    // writer needs no jump target.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    image.width = (png_uint_32)w;
    image.height = (png_uint_32)h;
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer the call only works out the size needed; the second call then encodes
    // into a buffer of that size.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, w * channels, nullptr)) {
        out.resize(size);
        if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels, w * channels, nullptr)) {
            // The second call stores the number of bytes really written in size, so the vector is
            // trimmed to match.
            out.resize(size);
            return true;
        }
    }
    CCLOG("CCImage: cannot write PNG '%s': %s", path.c_str(), image.message);
    return false;
}

void jpegWriteBody(jpeg_compress_struct* cinfo, unsigned char** buffer, unsigned long* size, const unsigned char* rgb,
                   int w, int h)
{
    // libjpeg allocates the output buffer itself and replaces it when it grows, which is why the
    // caller passes pointers to its own pointer and size.
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = (JDIMENSION)w;
    cinfo->image_height = (JDIMENSION)h;
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it must be set before this call, and the quality
    // after it.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, 90, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = (JSAMPROW)(rgb + (size_t)cinfo->next_scanline * w * 3);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    // Flushes the last bytes and stores the final buffer address and size; the caller may read
    // them only after this.
    jpeg_finish_compress(cinfo);
}

bool encodeJpeg(std::vector<unsigned char>& out, const unsigned char* rgb, int w, int h, const std::string& path)
{
    jpeg_compress_struct cinfo;
    JpegError err;
    err.message[0] = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = jpegOutputMessage;
    // libjpeg's buffer lives outside this frame, so a jump back still finds and frees it.
    struct Buffer {
        unsigned char* data = nullptr;
        unsigned long size = 0;
        // The buffer comes from malloc inside libjpeg, so it is released with free and not delete.
        ~Buffer() { std::free(data); }
    };
    auto buffer = std::make_unique<Buffer>();
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        CCLOG("CCImage: cannot write JPEG '%s': %s", path.c_str(), err.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpegWriteBody(&cinfo, &buffer->data, &buffer->size, rgb, w, h);
    jpeg_destroy_compress(&cinfo);
    out.assign(buffer->data, buffer->data + buffer->size);
    return true;
}

} // namespace

CCImage::CCImage() = default;
CCImage::~CCImage() = default;

// Each test checks the length first, so short data falls through to unknown instead of being read
// past its end.
CCImage::EImageFormat CCImage::detectFormat(const unsigned char* data, size_t len)
{
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data) return kFmtUnKnown;
    if (len >= 8 && std::memcmp(data, pngSig, 8) == 0) return kFmtPng;
    if (len >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return kFmtJpg;
    // Bytes 4 to 7 of a RIFF file hold its size, so they are left out of the comparison.
    if (len >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) return kFmtWebp;
    // The two byte orders of TIFF. It is recognised only so that decodeData can log that it is
    // unsupported.
    if (len >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0)) return kFmtTiff;
    return kFmtUnKnown;
}

bool CCImage::decodeData(const unsigned char* data, size_t len, Pixels& out, const char* what)
{
    // Clears whatever the caller passed in, so pixels of an earlier image never survive a failed
    // decode.
    out = Pixels();
    switch (detectFormat(data, len)) {
    case kFmtPng: return decodePng(data, len, out, what);
    case kFmtJpg: return decodeJpeg(data, len, out, what);
    case kFmtWebp: return decodeWebp(data, len, out, what);
    case kFmtTiff: CCLOG("CCImage: TIFF is not supported (%s)", what); return false;
    default: CCLOG("CCImage: unknown image format (%s)", what); return false;
    }
}

bool CCImage::decodeFile(const std::string& fullPath, Pixels& out)
{
    std::vector<unsigned char> bytes;
    if (fullPath.empty() || !readImageFile(fullPath, bytes)) {
        CCLOG("CCImage: cannot read '%s'", fullPath.c_str());
        out = Pixels();
        return false;
    }
    return decodeData(bytes.data(), bytes.size(), out, fullPath.c_str());
}

// ---- Band by band -----------------------------------------------------------------------

struct CCImage::RowDecoder::Png {
    // The reader points into this buffer and libpng points at the reader, so the object lives on
    // the heap and changes owner by pointer, never by copy.
    std::vector<unsigned char> bytes;
    PngReader reader = {nullptr, 0, 0, {0}};
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    ~Png()
    {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

CCImage::RowDecoder::RowDecoder(std::string fullPath) : m_path(std::move(fullPath)) {}

CCImage::RowDecoder::~RowDecoder() = default;

void CCImage::RowDecoder::fail()
{
    // The pixel buffer stays: rows decoded before may still be being read on another thread.
    m_failed = true;
    m_png.reset();
}

// Reads the file and, for a PNG, its header; other files and interlaced PNGs decode whole.
bool CCImage::RowDecoder::start()
{
    // Set before any work, so decodeRows calls this once at most.
    m_started = true;
    auto png = std::make_unique<Png>();
    if (m_path.empty() || !readImageFile(m_path, png->bytes)) {
        CCLOG("CCImage: cannot read '%s'", m_path.c_str());
        fail();
        return false;
    }
    if (detectFormat(png->bytes.data(), png->bytes.size()) != kFmtPng) {
        if (!decodeData(png->bytes.data(), png->bytes.size(), m_pixels, m_path.c_str())) {
            fail();
            return false;
        }
        m_decodedRows = m_pixels.height;
        m_rowsOpaque = m_pixels.opaque;
        m_done = true;
        return true;
    }
    // Set up after the file is loaded, since the vector must not change its storage once the
    // reader points into it.
    png->reader = {png->bytes.data(), png->bytes.size(), 0, {0}};
    png->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &png->reader, pngError, pngWarning);
    if (png->png) png->info = png_create_info_struct(png->png);
    // Covers both failed creations: info stays null when the read struct could not be made.
    if (!png->info) {
        fail();
        return false;
    }
    if (setjmp(png_jmpbuf(png->png))) {
        CCLOG("CCImage: cannot decode PNG %s: %s", m_path.c_str(), png->reader.message);
        fail();
        return false;
    }
    png_set_read_fn(png->png, &png->reader, pngRead);
    // The header is read here, under the jump target set above, and fills in m_pixels without any
    // pixel data.
    if (pngReadHeader(png->png, png->info, m_pixels) > 1) {
        // Interlaced: every pass covers the whole picture, so it decodes whole.
        m_pixels.data.resize(rowBytes() * (size_t)m_pixels.height);
        pngPointRows(m_pixels, m_pixels.data.data(), png->rows);
        pngReadAll(png->png, png->rows);
        m_pixels.opaque = !m_pixels.hasAlpha || premultiplyRGBA(m_pixels.data.data(), m_pixels.data.size());
        m_rowsOpaque = m_pixels.opaque;
        m_decodedRows = m_pixels.height;
        m_done = true;
        return true;
    }
    // Not zeroed: every byte is written by the decode before anyone reads it, and the pages
    // are touched band by band instead of all in the first one.
    m_rows.reset(new unsigned char[rowBytes() * (size_t)m_pixels.height]);
    pngPointRows(m_pixels, m_rows.get(), png->rows);
    // Handed over only on success; on the failing paths the local pointer frees the libpng state.
    m_png = std::move(png);
    return true;
}

// Decodes the next `rows` rows, opening the file on the first call. It returns true at once when
// the image is finished and false for good after a failure.
bool CCImage::RowDecoder::decodeRows(int rows)
{
    if (m_failed) return false;
    if (m_done) return true;
    if (!m_started && !start()) return false;
    // start may have decoded the whole picture already, and then there is no libpng state to go on
    // with.
    if (m_done) return true;
    const int from = m_decodedRows;
    // Comparing with the rows left avoids adding a huge request to `from`. With height 100 and
    // from 96, a request of 16 stops at 100; from 32 it reaches 48. Zero or less counts as one
    // row.
    const int to = std::max(rows, 1) >= m_pixels.height - from ? m_pixels.height : from + std::max(rows, 1);
    // The jump target must be set again in each call, because the one set in start or in an
    // earlier call died when that function returned.
    if (setjmp(png_jmpbuf(m_png->png))) {
        CCLOG("CCImage: cannot decode PNG %s: %s", m_path.c_str(), m_png->reader.message);
        fail();
        return false;
    }
    pngReadRows(m_png->png, m_png->rows, from, to);
    // Only the new band is premultiplied, as a second pass would darken earlier rows. The call
    // stands left of && so that it runs even when a see-through pixel was found before.
    if (m_pixels.hasAlpha)
        m_rowsOpaque = premultiplyRGBA(m_rows.get() + rowBytes() * from, rowBytes() * (to - from)) && m_rowsOpaque;
    m_decodedRows = to;
    if (to == m_pixels.height) {
        // Known only now that every row has been looked at.
        m_pixels.opaque = m_rowsOpaque;
        // Frees the file bytes and the libpng state; the pixels are in m_rows and stay.
        m_png.reset();
        m_done = true;
    }
    return true;
}

bool CCImage::initWithImageFile(const char* strPath, EImageFormat imageType)
{
    if (!strPath || !*strPath) {
        CCLOG("CCImage: empty file name");
        return false;
    }
    std::string path = strPath;
    // Applies the search paths and the lookup dictionary; the thread-safe form below takes a full
    // path and skips this step.
    path = CCFileUtils::sharedFileUtils()->fullPathForFilename(strPath);
    return initWithImageFileThreadSafe(path.c_str(), imageType);
}

// The format argument is ignored, since decodeData detects it from the content. A null path
// becomes "" and fails in decodeFile with a log line.
bool CCImage::initWithImageFileThreadSafe(const char* fullpath, EImageFormat)
{
    Pixels pixels;
    if (!decodeFile(fullpath ? fullpath : "", pixels)) return false;
    return initWithPixels(std::move(pixels));
}

bool CCImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent)
{
    if (!pData || nDataLen <= 0) {
        CCLOG("CCImage: no image data");
        return false;
    }
    // Raw data has no header, so this is the one case that uses the width, height and bit depth
    // passed in.
    if (eFmt == kFmtRawData) {
        return initWithRawData((const unsigned char*)pData, nDataLen, nWidth, nHeight, nBitsPerComponent, false);
    }
    Pixels pixels;
    if (!decodeData((const unsigned char*)pData, (size_t)nDataLen, pixels, "in memory")) return false;
    return initWithPixels(std::move(pixels));
}

bool CCImage::initWithRawData(const unsigned char* data, int len, int width, int height, int bitsPerComponent,
                              bool premultiplied)
{
    if (!data || !sizeOk(width, height) || bitsPerComponent != 8) {
        CCLOG("CCImage: bad raw image (%dx%d, %d bits)", width, height, bitsPerComponent);
        return false;
    }
    // Raw input is taken as RGBA, so a 2x2 image needs 16 bytes; anything after that is ignored.
    size_t bytes = (size_t)width * height * 4;
    // The sign is tested first because a negative length cast to size_t would look huge and pass.
    if (len < 0 || (size_t)len < bytes) {
        CCLOG("CCImage: raw data too short (%d bytes for %dx%d)", len, width, height);
        return false;
    }
    Pixels pixels;
    pixels.data.assign(data, data + bytes);
    pixels.width = width;
    pixels.height = height;
    pixels.hasAlpha = true;
    // Only recorded: the colours are stored as given, whichever way the flag is set.
    pixels.premultiplied = premultiplied;
    pixels.opaque = everyPixelOpaque(pixels.data);
    pixels.bitsPerComponent = 8;
    return initWithPixels(std::move(pixels));
}

bool CCImage::initWithPixels(Pixels&& pixels)
{
    // Three or four bytes per pixel depending on hasAlpha: 10x10 must come with exactly 300 or 400
    // bytes.
    size_t expected = (size_t)pixels.width * pixels.height * (pixels.hasAlpha ? 4 : 3);
    if (!sizeOk(pixels.width, pixels.height) || pixels.data.size() != expected) {
        CCLOG("CCImage: inconsistent pixel buffer");
        return false;
    }
    m_pixels = std::move(pixels);
    return true;
}

bool CCImage::saveToFile(const char* pszFilePath, bool bIsToRGB)
{
    if (!pszFilePath || !*pszFilePath || m_pixels.data.empty()) {
        CCLOG("CCImage: nothing to save or no file name");
        return false;
    }
    std::string path = pszFilePath;
    std::string ext = lowerExtension(path);
    bool jpeg = ext == "jpg" || ext == "jpeg";
    if (!jpeg && ext != "png") {
        CCLOG("CCImage: cannot save '%s': only .png and .jpg are supported", pszFilePath);
        return false;
    }

    const unsigned char* pixels = m_pixels.data.data();
    int channels = m_pixels.hasAlpha ? 4 : 3;
    std::vector<unsigned char> rgb;
    // JPEG has no alpha channel, so a four-channel image is always reduced for it, and for PNG
    // only on request. The colour bytes are copied as stored, without blending or undoing
    // premultiplication.
    if (channels == 4 && (bIsToRGB || jpeg)) {
        rgb.resize((size_t)m_pixels.width * m_pixels.height * 3);
        for (size_t i = 0, n = (size_t)m_pixels.width * m_pixels.height; i < n; ++i) {
            rgb[i * 3] = pixels[i * 4];
            rgb[i * 3 + 1] = pixels[i * 4 + 1];
            rgb[i * 3 + 2] = pixels[i * 4 + 2];
        }
        // Points into the local vector, which has to live until the encoding is done.
        pixels = rgb.data();
        channels = 3;
    }

    std::vector<unsigned char> encoded;
    bool ok = jpeg ? encodeJpeg(encoded, pixels, m_pixels.width, m_pixels.height, path)
                   : encodePng(encoded, pixels, m_pixels.width, m_pixels.height, channels, m_fastPng, path);
    if (!ok) return false;
    // A picture can be made again: not worth waiting for the disk.
    std::vector<CCFileWrite> write(1);
    write[0].path = path;
    // Borrowed by the write, so encoded must stay alive and unchanged until writeFilesAtomically
    // returns.
    write[0].data = encoded.data();
    write[0].size = encoded.size();
    write[0].durable = false;
    return CCFileUtils::writeFilesAtomically(write);
}

} // namespace cocos2d
