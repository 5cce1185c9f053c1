/*
 * Builds small pictures in memory, encodes them with libpng, libjpeg and libwebp directly, and
 * compares what CCImage makes of the bytes with pixels known beforehand. Because these encoders do
 * not go through CCImage, a mistake in its saving cannot hide one in its loading. Tests write into
 * the fixture's m_dir and load the file back, or cut, patch and relabel encoded bytes and expect a
 * refusal. Decoding in bands through CCImage::RowDecoder is held against decodeFile, and
 * CCPngEncoder against a decode of its own output.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

#include "gl_test_support.h"
#include "platform/CCImage.h"
#include "platform/CCPngEncoder.h"

using namespace cocos2d;

namespace {

using Bytes = std::vector<unsigned char>;

// Engine premultiplication: v * (a + 1) >> 8.
unsigned char pm(unsigned v, unsigned a) { return (unsigned char)((v * (a + 1)) >> 8); }

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before a test opens the path. Empty input leaves an empty file, which the corrupt-file test
// relies on.
void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// Stream buffer iterators copy raw bytes without skipping whitespace. A file that cannot be opened
// gives an empty result rather than an error.
Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An aggregate: the test tables fill width, height, colour type, depth and rows by position, so
// those five must stay first and in this order. Fields left out keep their defaults, which write
// no palette, no transparency and no interlacing.
struct PngLayout {
    int width, height, colorType, bitDepth;
    // Every row takes the same whole number of bytes, since writePng finds the stride by dividing
    // by the height. Two 1-bit pixels still fill one byte.
    Bytes rows; // packed rows as libpng expects them (16-bit samples big-endian)
    // Left empty, no PLTE chunk is written.
    std::vector<png_color> palette;
    // One alpha per palette index, starting from index 0; left empty, no alpha table is written.
    Bytes trnsAlpha;        // palette alpha
    bool trnsColor = false; // colour key for RGB
    png_color_16 trnsValue = {};
    bool interlaced = false;
};

// Classic libpng writer so every colour type and bit depth can be produced.
bool writePng(const std::string& path, const PngLayout& s)
{
    // Returns false when the file cannot be opened, when libpng reports an error or when closing
    // fails, so callers can stop before testing a half-written picture.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so the jump point must be set before the calls
    // below that can fail. The branch then frees both structs and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // The header, palette and transparency are only stored in info by these calls; png_write_info
    // writes them out, so they must all be set before it.
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), (int)s.palette.size());
    // The same chunk has two forms: a table of alphas for palette pictures, or, in the next call,
    // a single colour that counts as transparent.
    if (!s.trnsAlpha.empty()) png_set_tRNS(png, info, s.trnsAlpha.data(), (int)s.trnsAlpha.size(), nullptr);
    if (s.trnsColor) png_set_tRNS(png, info, nullptr, 0, &s.trnsValue);
    png_write_info(png, info);
    // Needs a height above zero. The 5 x 23 RGBA picture below has 460 bytes, so its stride is 20.
    size_t stride = s.rows.size() / s.height;
    // Seven passes for Adam7, otherwise one. Each pass is handed all full-width rows, and libpng
    // picks out the pixels that belong to it.
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < s.height; ++y) png_write_row(png, s.rows.data() + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may only reach the disk here, so a failing close counts as a failed write.
    return std::fclose(f) == 0;
}

// Takes tightly packed rows of 1 (grey) or 3 (RGB) bytes per pixel. The result is lossy, which is
// why tests compare it within a tolerance.
Bytes encodeJpeg(int w, int h, int components, const Bytes& pixels)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // through it. The standard one ends the process on a fatal error, so no failure is returned
    // from here.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Starting from a null pointer and size 0 makes libjpeg allocate the buffer itself. It belongs
    // to this function, which frees it after copying.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    // Must be set before jpeg_set_defaults, which derives the colour space of the file from it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)(pixels.data() + cinfo.next_scanline * w * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last bytes and settles out and outSize; copying before this call would miss the
    // end of the picture.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes result(out, out + outSize);
    std::free(out);
    return result;
}

Bytes encodeWebpLossless(int w, int h, bool alpha, const Bytes& pixels)
{
    // The stride is given in bytes: 4 per pixel with alpha, 3 without.
    uint8_t* out = nullptr;
    size_t size = alpha ? WebPEncodeLosslessRGBA(pixels.data(), w, h, w * 4, &out)
                        : WebPEncodeLosslessRGB(pixels.data(), w, h, w * 3, &out);
    Bytes result(out, out + size);
    // The buffer came from libwebp's allocator, so it goes back through WebPFree and not through
    // free.
    WebPFree(out);
    return result;
}

// GoogleTest constructs a new fixture object, and with it a new m_dir, for each test.
class ImageTest : public ::testing::Test {
protected:
    gl_test::TempDir m_dir;

    // Uses EXPECT because ASSERT cannot return from a function with a result. A failed load is
    // reported with its path and gives empty bytes, so the caller's comparison fails instead of
    // reading through a null pointer.
    Bytes loadPixels(const std::string& path, CCImage& image)
    {
        EXPECT_TRUE(image.initWithImageFile(path.c_str())) << path;
        return image.getData() ? Bytes(image.getData(), image.getData() + image.getDataLen()) : Bytes();
    }
};

TEST_F(ImageTest, PngRoundTripPremultipliesAlphaOnLoad)
{
    // Full, half, zero and uneven alpha. By pm, green 255 at alpha 128 becomes 255 * 129 >> 8 =
    // 128, blue at alpha 0 becomes 0, and (200, 100, 50) at 77 becomes (60, 30, 15).
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 200, 100, 50, 77};
    CCImage src;
    ASSERT_TRUE(src.initWithRawData(rgba.data(), (int)rgba.size(), 2, 2, 8, false));
    EXPECT_TRUE(src.hasAlpha());
    EXPECT_FALSE(src.isPremultipliedAlpha());
    std::string path = m_dir.path("round.png");
    ASSERT_TRUE(src.saveToFile(path.c_str(), false));

    CCImage loaded;
    Bytes px = loadPixels(path, loaded);
    EXPECT_EQ(loaded.getWidth(), 2);
    EXPECT_EQ(loaded.getHeight(), 2);
    EXPECT_TRUE(loaded.hasAlpha());
    EXPECT_TRUE(loaded.isPremultipliedAlpha());
    EXPECT_TRUE(loaded.hasPremultipliedAlpha());
    EXPECT_EQ(loaded.getBitsPerComponent(), 8);
    Bytes expected = rgba;
    // Only the three colour channels are scaled; the alpha byte itself must come back as it was
    // saved.
    for (size_t i = 0; i < expected.size(); i += 4)
        for (int c = 0; c < 3; ++c) expected[i + c] = pm(rgba[i + c], rgba[i + 3]);
    EXPECT_EQ(px, expected);

    // isToRGB drops alpha: an opaque RGB888 image comes back.
    std::string rgbPath = m_dir.path("rgb.png");
    ASSERT_TRUE(src.saveToFile(rgbPath.c_str(), true));
    CCImage rgb;
    Bytes rgbPx = loadPixels(rgbPath, rgb);
    EXPECT_FALSE(rgb.hasAlpha());
    EXPECT_FALSE(rgb.isPremultipliedAlpha());
    // Alpha is dropped without scaling the colours: the half-transparent green and the invisible
    // blue both return at 255.
    EXPECT_EQ(rgbPx, (Bytes {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50}));
    // A finished save must leave nothing behind under the target's name plus .tmp.
    EXPECT_FALSE(std::filesystem::exists(rgbPath + ".tmp"));
}

TEST_F(ImageTest, EveryPngColourTypeAndDepthBecomesRGBOrRGBA)
{
    // The name serves as both file name and failure message, so it must be unique within the
    // table.
    struct Case {
        const char* name;
        PngLayout layout;
        bool alpha;
        Bytes expected; // decoded (premultiplied when alpha)
    };
    std::vector<Case> cases;
    cases.push_back({"gray 8", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {100, 7}}, false, {100, 100, 100, 7, 7, 7}});
    // Bits are read from the high end: 0x80 is a 1 and then a 0, and 1-bit samples are stretched
    // to 255 and 0.
    cases.push_back({"gray 1-bit", {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}}, false, {255, 255, 255, 0, 0, 0}});
    cases.push_back({"gray 16", {1, 1, PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0xCD}}, false, {0xAB, 0xAB, 0xAB}});
    // Grey goes into all three channels and is then premultiplied: 100 * 129 >> 8 = 50.
    cases.push_back({"gray+alpha 8",
                     {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 128}},
                     true,
                     {pm(100, 128), pm(100, 128), pm(100, 128), 128}});
    // 16-bit samples keep just their high byte. The last one tells this from rounding: 0xFF00 must
    // give 0xFF, while scaling by 255 / 65535 would give 0xFE.
    cases.push_back(
        {"rgb 16", {1, 1, PNG_COLOR_TYPE_RGB, 16, {0xAB, 0xCD, 0x12, 0x34, 0xFF, 0x00}}, false, {0xAB, 0x12, 0xFF}});
    // Full alpha leaves the colours alone, since v * 256 >> 8 is v.
    cases.push_back({"rgba 16",
                     {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x10, 0, 0x20, 0, 0x30, 0, 0xFF, 0xFF}},
                     true,
                     {0x10, 0x20, 0x30, 0xFF}});
    {
        PngLayout s {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}};
        s.palette = {{10, 20, 30}, {200, 100, 50}};
        cases.push_back({"palette", s, false, {10, 20, 30, 200, 100, 50}});
        // The previous case holds its own copy of s, so it stays without transparency. Index 1 now
        // has alpha 0 and premultiplies to four zeros.
        s.trnsAlpha = {255, 0};
        cases.push_back({"palette + tRNS", s, true, {10, 20, 30, 255, 0, 0, 0, 0}});
    }
    {
        // Two 4-bit indices share a byte, high half first: 0x10 means index 1 and then index 0, so
        // the second palette colour comes first.
        PngLayout s {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}};
        s.palette = {{1, 2, 3}, {4, 5, 6}};
        cases.push_back({"palette 4-bit", s, false, {4, 5, 6, 1, 2, 3}});
    }
    {
        // The pixel equal to the key colour gets alpha 0 and is zeroed by premultiplying; the
        // other gets alpha 255 and keeps its colour.
        PngLayout s {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 9, 9, 9}};
        s.trnsColor = true;
        s.trnsValue.red = 9;
        s.trnsValue.green = 9;
        s.trnsValue.blue = 9;
        cases.push_back({"rgb + colour key", s, true, {1, 2, 3, 255, 0, 0, 0, 0}});
    }

    for (const Case& c : cases) {
        std::string path = m_dir.path(std::string(c.name) + ".png");
        ASSERT_TRUE(writePng(path, c.layout)) << c.name;
        CCImage image;
        Bytes px = loadPixels(path, image);
        EXPECT_EQ(image.hasAlpha(), c.alpha) << c.name;
        // The premultiplied flag follows alpha: pictures decoded to RGB must not claim it.
        EXPECT_EQ(image.isPremultipliedAlpha(), c.alpha) << c.name;
        EXPECT_EQ(image.getWidth(), c.layout.width) << c.name;
        EXPECT_EQ(px, c.expected) << c.name;
    }
}

// A picture decoded a band of rows at a time is the picture decodeFile gives, whatever the
// band size and the file: PNGs go band by band, the rest whole with the first band.
TEST_F(ImageTest, DecodingInBandsGivesThePixelsOfAWholeDecode)
{
    // 23 rows do not divide evenly by 4, 7 or 10, so those band sizes end on a short last band.
    const int w = 5, h = 23;
    Bytes rgba, rgb;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The last row is translucent: only the last band finds the picture is not opaque.
            unsigned char a = y == h - 1 && x == 2 ? 100 : 255;
            rgba.insert(rgba.end(), {(unsigned char)(x * 40), (unsigned char)(y * 10), (unsigned char)(x + y), a});
            rgb.insert(rgb.end(), {(unsigned char)(x * 40), (unsigned char)(y * 10), (unsigned char)(x + y)});
        }
    }
    PngLayout translucent {w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba};
    PngLayout opaqueRgb {w, h, PNG_COLOR_TYPE_RGB, 8, rgb};
    // Same pixels, different row order in the file: any difference in the result comes from the
    // interlacing alone.
    PngLayout interlaced = translucent;
    interlaced.interlaced = true;
    // Every pixel uses index 1, whose alpha is 128 below, so this picture is translucent from its
    // first row.
    PngLayout palette {w, h, PNG_COLOR_TYPE_PALETTE, 8, Bytes((size_t)w * h, 1)};
    palette.palette = {{10, 20, 30}, {200, 100, 50}};
    palette.trnsAlpha = {255, 128};
    ASSERT_TRUE(writePng(m_dir.path("translucent.png"), translucent));
    ASSERT_TRUE(writePng(m_dir.path("rgb.png"), opaqueRgb));
    ASSERT_TRUE(writePng(m_dir.path("interlaced.png"), interlaced));
    ASSERT_TRUE(writePng(m_dir.path("palette.png"), palette));
    writeBytes(m_dir.path("photo.jpg"), encodeJpeg(w, h, 3, rgb));

    struct Case {
        const char* file;
        int bandRows;
        // For PNGs without interlacing it is the height divided by the band, rounded up: 23 rows
        // by 7 stop at 7, 14, 21 and 23, so four calls. The interlaced PNG and the JPEG finish in
        // the first call.
        int calls; // decodeRows calls until done
    } cases[] = {
        {"translucent.png", 1, h}, {"translucent.png", 7, 4}, {"translucent.png", 100, 1}, {"rgb.png", 4, 6},
        {"palette.png", 10, 3},    {"interlaced.png", 4, 1},  {"photo.jpg", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " by " + std::to_string(c.bandRows));
        CCImage::Pixels whole;
        ASSERT_TRUE(CCImage::decodeFile(m_dir.path(c.file), whole));
        CCImage::RowDecoder decoder(m_dir.path(c.file));
        int calls = 0;
        // The limit of 100 calls ends the loop if a decoder keeps succeeding without ever becoming
        // done.
        while (!decoder.isDone() && calls < 100) {
            ASSERT_TRUE(decoder.decodeRows(c.bandRows));
            ++calls;
            // Before the end, the count is a whole number of bands; the final call stops at the
            // picture's height, or jumps straight to it when the file is decoded whole.
            EXPECT_EQ(decoder.getDecodedRows(), decoder.isDone() ? h : calls * c.bandRows);
        }
        EXPECT_EQ(calls, c.calls);
        const CCImage::Pixels& bands = decoder.getPixels();
        // Comparing the full length is allowed because the decoder is done by now and its row
        // buffer holds the whole picture.
        EXPECT_EQ(Bytes(decoder.getRows(), decoder.getRows() + whole.data.size()), whole.data);
        EXPECT_EQ(bands.width, whole.width);
        EXPECT_EQ(bands.hasAlpha, whole.hasAlpha);
        EXPECT_EQ(bands.premultiplied, whole.premultiplied);
        EXPECT_EQ(bands.opaque, whole.opaque);
        EXPECT_EQ(decoder.areDecodedRowsOpaque(), whole.opaque);
        EXPECT_TRUE(decoder.decodeRows(1)) << "done stays done";
    }

    // Opacity is known band by band: the rows above the translucent one are all opaque.
    CCImage::RowDecoder decoder(m_dir.path("translucent.png"));
    // Decodes 22 rows, everything but the translucent one, so the answer must change with the very
    // next row.
    ASSERT_TRUE(decoder.decodeRows(h - 1));
    EXPECT_TRUE(decoder.areDecodedRowsOpaque());
    ASSERT_TRUE(decoder.decodeRows(1));
    EXPECT_FALSE(decoder.areDecodedRowsOpaque());
    EXPECT_FALSE(decoder.getPixels().opaque);
}

// A file that breaks off fails at the band that reaches the break; the rows decoded before
// stay where they were, since another thread may be reading them.
TEST_F(ImageTest, ABandDecodeOfABrokenFileFailsAndKeepsTheRowsBefore)
{
    // Noise, which hardly compresses: the first rows lie well before the break.
    const int w = 256, h = 256;
    // Each product wraps at 32 bits and its top byte is kept. The noise is the same in every run,
    // so the file is always cut at the same kind of place.
    Bytes rgb;
    for (int i = 0; i < w * h; ++i)
        rgb.insert(rgb.end(),
                   {(unsigned char)(i * 2654435761u >> 24), (unsigned char)(i * 2246822519u >> 24),
                    (unsigned char)(i * 3266489917u >> 24)});
    ASSERT_TRUE(writePng(m_dir.path("whole.png"), {w, h, PNG_COLOR_TYPE_RGB, 8, rgb}));
    Bytes bytes = readBytes(m_dir.path("whole.png"));
    // Keeps the first two thirds, so the header and the early rows are intact and the data ends in
    // the middle of the picture.
    writeBytes(m_dir.path("cut.png"), Bytes(bytes.begin(), bytes.begin() + (long)bytes.size() * 2 / 3));

    CCImage::RowDecoder decoder(m_dir.path("cut.png"));
    ASSERT_TRUE(decoder.decodeRows(8));
    // Kept to check after the failure that the buffer has neither moved nor changed.
    const unsigned char* rows = decoder.getRows();
    Bytes firstRows(rows, rows + (size_t)w * 3 * 8);
    EXPECT_EQ(firstRows, Bytes(rgb.begin(), rgb.begin() + w * 3 * 8));
    bool ok = true;
    // Eight rows are already decoded, so 31 more calls would finish a whole file. With 32 allowed,
    // ok can only stay true if the break goes unnoticed.
    for (int i = 0; i < h / 8 && ok; ++i) ok = decoder.decodeRows(8);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(decoder.hasFailed());
    EXPECT_FALSE(decoder.isDone());
    EXPECT_FALSE(decoder.decodeRows(8)) << "failed stays failed";
    EXPECT_EQ(decoder.getRows(), rows);
    EXPECT_EQ(Bytes(rows, rows + firstRows.size()), firstRows);

    for (const char* bad : {"missing.png", ""}) {
        // A file that cannot be opened shows as a failed first decodeRows with no rows counted.
        CCImage::RowDecoder missing(bad[0] ? m_dir.path(bad) : std::string());
        EXPECT_FALSE(missing.decodeRows(8)) << bad;
        EXPECT_TRUE(missing.hasFailed()) << bad;
        EXPECT_EQ(missing.getDecodedRows(), 0) << bad;
    }
}

TEST_F(ImageTest, JpegDecodesToOpaqueRGB)
{
    // One flat colour, so compression moves the values by very little and a tolerance of 4 is
    // enough.
    Bytes rgb;
    for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {200, 100, 50});
    std::string path = m_dir.path("photo.jpg");
    writeBytes(path, encodeJpeg(16, 8, 3, rgb));
    CCImage image;
    Bytes px = loadPixels(path, image);
    EXPECT_FALSE(image.hasAlpha());
    EXPECT_FALSE(image.isPremultipliedAlpha());
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_EQ(image.getHeight(), 8);
    // Asserted so that the reads below stay within the buffer: 16 x 8 pixels of 3 bytes.
    ASSERT_EQ(px.size(), 16u * 8u * 3u);
    EXPECT_NEAR(px[0], 200, 4);
    EXPECT_NEAR(px[1], 100, 4);
    EXPECT_NEAR(px[2], 50, 4);

    // Greyscale JPEGs are expanded to RGB.
    Bytes gray(8 * 8, 90);
    writeBytes(m_dir.path("gray.jpg"), encodeJpeg(8, 8, 1, gray));
    CCImage g;
    Bytes gpx = loadPixels(m_dir.path("gray.jpg"), g);
    ASSERT_EQ(gpx.size(), 8u * 8u * 3u);
    EXPECT_NEAR(gpx[0], 90, 2);
    // Exact equality, unlike the check before it: all three channels are copies of a single grey
    // sample, whatever compression did to it.
    EXPECT_EQ(gpx[0], gpx[1]);
    EXPECT_EQ(gpx[1], gpx[2]);

    // JPEG bytes with a wrong format hint still decode: the content decides.
    Bytes bytes = readBytes(path);
    CCImage hinted;
    EXPECT_TRUE(hinted.initWithImageData(bytes.data(), (int)bytes.size(), CCImage::kFmtPng));
    EXPECT_EQ(hinted.getWidth(), 16);
}

TEST_F(ImageTest, WebpKeepsStraightAlpha)
{
    // The same pixels as in the PNG round trip, with the opposite expectation: green at alpha 128
    // must still be 255 after loading.
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 200, 100, 50, 77};
    std::string path = m_dir.path("a.webp");
    writeBytes(path, encodeWebpLossless(2, 2, true, rgba));
    CCImage image;
    Bytes px = loadPixels(path, image);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.isPremultipliedAlpha());
    // Lossless, but fully transparent texels may have their colour dropped by the encoder.
    ASSERT_EQ(px.size(), rgba.size());
    for (size_t i = 0; i < px.size(); i += 4) {
        EXPECT_EQ(px[i + 3], rgba[i + 3]);
        if (rgba[i + 3] == 0) continue;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(px[i + c], rgba[i + c]);
    }

    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    writeBytes(m_dir.path("b.webp"), encodeWebpLossless(2, 1, false, rgb));
    CCImage opaque;
    EXPECT_EQ(loadPixels(m_dir.path("b.webp"), opaque), rgb);
    EXPECT_FALSE(opaque.hasAlpha());
}

TEST_F(ImageTest, DecodingFindsOutWhetherEveryPixelIsOpaque)
{
    const Bytes solid = {10, 20, 30, 255, 40, 50, 60, 255};
    // Alpha 254 is as close to opaque as a pixel can be, so a check that only looks for clearly
    // transparent pixels would miss it.
    const Bytes oneClear = {10, 20, 30, 255, 40, 50, 60, 254};
    CCImage raw;
    ASSERT_TRUE(raw.initWithRawData(oneClear.data(), (int)oneClear.size(), 2, 1, 8, false));
    std::string png = m_dir.path("translucent.png");
    ASSERT_TRUE(raw.saveToFile(png.c_str(), false));
    std::string rgbPng = m_dir.path("rgb.png");
    // The same translucent source saved without alpha has to load as opaque.
    ASSERT_TRUE(raw.saveToFile(rgbPng.c_str(), true));
    ASSERT_TRUE(raw.initWithRawData(solid.data(), (int)solid.size(), 2, 1, 8, false));
    EXPECT_TRUE(raw.isOpaque());
    std::string solidPng = m_dir.path("solid.png");
    ASSERT_TRUE(raw.saveToFile(solidPng.c_str(), false));
    writeBytes(m_dir.path("translucent.webp"), encodeWebpLossless(2, 1, true, oneClear));
    writeBytes(m_dir.path("a.jpg"), encodeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 90)));

    struct Case {
        const char* file;
        bool opaque;
    } cases[] = {
        {"translucent.png", false},  {"rgb.png", true}, {"solid.png", true},
        {"translucent.webp", false}, {"a.jpg", true},
    };
    for (const Case& c : cases) {
        CCImage image;
        loadPixels(m_dir.path(c.file), image);
        EXPECT_EQ(image.isOpaque(), c.opaque) << c.file;
    }
    // The object was opaque before; loading new pixels must work the answer out again.
    ASSERT_TRUE(raw.initWithRawData(oneClear.data(), (int)oneClear.size(), 2, 1, 8, false));
    EXPECT_FALSE(raw.isOpaque());
}

TEST_F(ImageTest, MissingAndCorruptFilesFailCleanly)
{
    // A valid PNG and JPEG to cut up.
    CCImage src;
    Bytes rgba(32 * 32 * 4, 0);
    // Values that wrap around give the pictures some variety, so their encoded data is long enough
    // to cut up.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (unsigned char)(i * 7);
    ASSERT_TRUE(src.initWithRawData(rgba.data(), (int)rgba.size(), 32, 32));
    ASSERT_TRUE(src.saveToFile(m_dir.path("ok.png").c_str(), false));
    Bytes png = readBytes(m_dir.path("ok.png"));
    Bytes jpg = encodeJpeg(32, 32, 3, Bytes(32 * 32 * 3, 128));
    Bytes webp = encodeWebpLossless(32, 32, true, rgba);

    Bytes pngBadData = png;
    // The signature and header take the first 33 bytes and the closing chunk the last 12. Both
    // stay whole, so the file fails in its contents and not at the first look.
    for (size_t i = 60; i < pngBadData.size() - 20; ++i) pngBadData[i] ^= 0x5A;
    // Width 100000: accepted by libpng, far beyond any texture; CRC fixed so only the size is wrong.
    Bytes pngHugeHeader = png;
    const unsigned char width[4] = {0x00, 0x01, 0x86, 0xA0};
    // The width starts at byte 16, after the 8-byte signature, the 4-byte chunk length and the
    // 4-byte type. It is big-endian: 0x000186A0 is 100000.
    std::copy(width, width + 4, pngHugeHeader.begin() + 16);
    // The checksum covers the type and the 13 header bytes, 17 in all from byte 12, and is stored
    // big-endian right behind them at byte 29.
    uLong crc = crc32(0, pngHugeHeader.data() + 12, 17);
    for (int i = 0; i < 4; ++i) pngHugeHeader[29 + i] = (unsigned char)(crc >> (24 - 8 * i));

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", Bytes {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", Bytes(png.begin(), png.begin() + 8)},
        {"png truncated", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"png scrambled data", pngBadData},
        {"png absurd size", pngHugeHeader},
        {"jpeg truncated", Bytes(jpg.begin(), jpg.begin() + 40)},
        {"webp truncated", Bytes(webp.begin(), webp.begin() + webp.size() / 2)},
        {"tiff", Bytes {'I', 'I', '*', 0, 8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The .img ending names no format, so acceptance or refusal rests on the bytes.
        std::string path = m_dir.path(std::string(c.name) + ".img");
        writeBytes(path, c.bytes);
        CCImage image;
        EXPECT_FALSE(image.initWithImageFile(path.c_str())) << c.name;
        // A failed load must not leave partly decoded pixels in the image.
        EXPECT_EQ(image.getData(), nullptr) << c.name;
        EXPECT_EQ(image.getDataLen(), 0) << c.name;
        CCImage fromMemory;
        // The same bytes again without a file; the empty case passes a null pointer with length 0.
        Bytes copy = c.bytes;
        EXPECT_FALSE(fromMemory.initWithImageData(copy.empty() ? nullptr : copy.data(), (int)copy.size())) << c.name;
    }

    CCImage image;
    EXPECT_FALSE(image.initWithImageFile(m_dir.path("missing.png").c_str()));
    EXPECT_FALSE(image.initWithImageFile(m_dir.path("").c_str())); // a directory
    EXPECT_FALSE(image.initWithImageFile(""));
    EXPECT_FALSE(image.initWithImageFile(nullptr));
    EXPECT_FALSE(image.initWithImageFileThreadSafe(nullptr));
}

// A PNG whose header claims the given size (correct CRC), then the start of its image data.
Bytes pngHeaderClaiming(uint32_t w, uint32_t h)
{
    // The PNG signature, then a chunk of 13 bytes named IHDR. Width and height follow, high byte
    // first.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back((unsigned char)(v >> shift));
    for (unsigned char b : {8, 6, 0, 0, 0}) png.push_back(b); // 8-bit RGBA, no interlace
    uLong crc = crc32(0, png.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back((unsigned char)(crc >> shift));
    // Announces 16 bytes of image data but supplies just the two-byte zlib header, so the pixels
    // can never be decoded and only the header's size is there to judge.
    png.insert(png.end(), {0, 0, 0, 16, 'I', 'D', 'A', 'T', 0x78, 0x9c});
    return png;
}

// A JPEG of the given size whose frame header then claims another one.
Bytes jpegClaiming(uint16_t w, uint16_t h)
{
    Bytes jpg = encodeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 90));
    for (size_t i = 0; i + 8 < jpg.size(); ++i) {
        // 0xFF 0xC0 marks the frame header of a baseline JPEG. Two length bytes and one precision
        // byte follow, then the height and after it the width, each two bytes with the high one
        // first.
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            jpg[i + 5] = (unsigned char)(h >> 8);
            jpg[i + 6] = (unsigned char)h;
            jpg[i + 7] = (unsigned char)(w >> 8);
            jpg[i + 8] = (unsigned char)w;
            break;
        }
    }
    return jpg;
}

TEST_F(ImageTest, OversizedImagesAreRefusedBeforeDecoding)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool decodes;
    };
    // 4096 is the limit for each side by itself: 4097 x 1 has few pixels and is still refused,
    // while 4096 x 2 passes.
    const std::vector<Case> cases = {
        {"png header claiming 16384x16384", pngHeaderClaiming(16384, 16384), false},
        {"png header claiming 1x100000", pngHeaderClaiming(1, 100000), false},
        {"jpeg header claiming 10686x9256", jpegClaiming(10686, 9256), false},
        {"whole jpeg 4097x1", encodeJpeg(4097, 1, 3, Bytes(4097 * 3, 60)), false},
        {"whole webp 1x4097", encodeWebpLossless(1, 4097, false, Bytes(4097 * 3, 60)), false},
        {"whole jpeg 4096x2 (the limit)", encodeJpeg(4096, 2, 3, Bytes(4096 * 2 * 3, 60)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCImage image;
        Bytes copy = c.bytes;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(image.initWithImageData(copy.data(), (int)copy.size()), c.decodes);
        // Ends the capture begun above; each round must do so before the next one starts its own.
        std::string log = ::testing::internal::GetCapturedStderr();
        // The message must appear exactly when decoding is refused. The made-up headers would fail
        // anyway for lack of data, so only the log proves that their size was the reason.
        EXPECT_EQ(log.find("too large (at most 4096x4096)") != std::string::npos, !c.decodes) << log;
    }
}

TEST_F(ImageTest, RawDataAndSavingValidateTheirInput)
{
    Bytes rgba(4 * 4 * 4, 200);
    CCImage image;
    // The length must match the dimensions: 4 x 4 pixels of 4 bytes are 64, and 63 is refused.
    EXPECT_FALSE(image.initWithRawData(rgba.data(), (int)rgba.size() - 1, 4, 4));
    EXPECT_FALSE(image.initWithRawData(rgba.data(), (int)rgba.size(), 0, 4));
    EXPECT_FALSE(image.initWithRawData(nullptr, 64, 4, 4));
    // The refused calls above left the image without pixels, so there is nothing to save.
    EXPECT_FALSE(image.saveToFile(m_dir.path("nothing.png").c_str()));

    // Raw pixels carry no header, so here the format argument and the dimensions are needed.
    ASSERT_TRUE(image.initWithImageData(rgba.data(), (int)rgba.size(), CCImage::kFmtRawData, 4, 4, 8));
    EXPECT_EQ(image.getDataLen(), 64);
    // The ending picks the file format, and one that is not supported is refused.
    EXPECT_FALSE(image.saveToFile(m_dir.path("picture.bmp").c_str()));
    EXPECT_FALSE(image.saveToFile(m_dir.path("no/such/dir/x.png").c_str()));

    // JPEG output (alpha dropped) decodes back.
    std::string jpgPath = m_dir.path("shot.JPG");
    ASSERT_TRUE(image.saveToFile(jpgPath.c_str(), false));
    CCImage back;
    ASSERT_TRUE(back.initWithImageFile(jpgPath.c_str()));
    EXPECT_FALSE(back.hasAlpha());
    // Alpha is 200 too, yet red returns near 200: the colour is not multiplied when alpha is
    // dropped.
    EXPECT_NEAR(back.getData()[0], 200, 3);
}

TEST_F(ImageTest, EncodesToPngInMemoryThatDecodesToTheSamePixels)
{
    // 3 x 2 straight-alpha pixels, each different.
    const int w = 3, h = 2;
    Bytes rgba;
    for (int i = 0; i < w * h; ++i) {
        // For pixel i: red 10 + 40i, green 250 - 30i, blue 7i, and alpha 255 or 128 in turn. With
        // i up to 5 nothing overflows a byte.
        for (unsigned char v : {(unsigned char)(10 + i * 40), (unsigned char)(250 - i * 30), (unsigned char)(i * 7),
                                (unsigned char)(i % 2 ? 128 : 255)})
            rgba.push_back(v);
    }
    CCImage image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), (int)rgba.size(), w, h));
    Bytes png;
    // Without a third argument the encoder drops alpha; passing false further down keeps it.
    ASSERT_TRUE(CCPngEncoder::encode(image, png));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(CCImage::kFmtPng, CCImage::detectFormat(png.data(), png.size()));
    // Without alpha: the colour channels as they were.
    CCImage rgb;
    ASSERT_TRUE(rgb.initWithImageData(png.data(), (int)png.size()));
    EXPECT_FALSE(rgb.hasAlpha());
    ASSERT_EQ(rgb.getWidth(), w);
    ASSERT_EQ(rgb.getHeight(), h);
    for (int i = 0; i < w * h; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb.getData()[i * 3 + c], rgba[(size_t)i * 4 + c]) << i << " " << c;
    }
    // With alpha: the decoder premultiplies as for every PNG.
    ASSERT_TRUE(CCPngEncoder::encode(image, png, false));
    CCImage withAlpha;
    ASSERT_TRUE(withAlpha.initWithImageData(png.data(), (int)png.size()));
    ASSERT_TRUE(withAlpha.hasAlpha());
    EXPECT_EQ(withAlpha.getData()[4 + 3], 128);
    // Pixel 1 has red 50 and alpha 128, so the decoder gives 50 * 129 >> 8 = 25.
    EXPECT_EQ(withAlpha.getData()[4], pm(rgba[4], 128));

    CCImage empty;
    EXPECT_FALSE(CCPngEncoder::encode(empty, png));
    // A failed encode must also clear the earlier PNG, so that a caller cannot take it for the
    // result.
    EXPECT_TRUE(png.empty());
}

} // namespace
