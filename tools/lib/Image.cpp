/*
 * Holds an RGBA8 picture in memory, with small pixel edits and PNG and JPEG input or output around
 * it. The methods share one packed buffer, four bytes a pixel and no padding between rows, so it
 * can go straight to libpng. Crop and rotation return new images, while blit and setRgba change
 * this one. Both savers encode in memory first and then pass the finished bytes to
 * FileIo::writeAtomic.
 */
#include "Image.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>

#include "FileIo.h"

namespace tools {

// The cast widens before the multiplication, so the byte count is not computed in int. Zero bytes
// make a new image fully transparent, which crop relies on.
Image::Image(int width, int height) : m_width(width), m_height(height), m_pixels((size_t)width * height * 4, 0) {}

uint32_t Image::rgba(int x, int y) const
{
    const uint8_t* p = pixel(x, y);
    // A byte promotes to int, and 200 shifted left by 24 would not fit a signed one, hence the
    // casts.
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

void Image::setRgba(int x, int y, uint32_t rgba)
{
    uint8_t* p = pixel(x, y);
    p[0] = (uint8_t)(rgba >> 24);
    p[1] = (uint8_t)(rgba >> 16);
    p[2] = (uint8_t)(rgba >> 8);
    p[3] = (uint8_t)rgba;
}

IntRect Image::opaqueBounds() const
{
    // Inverted start values let the first visible pixel set all four limits, and maxX stays -1 if
    // there is none. The limits are inclusive, hence the + 1 below: a lone pixel at (3, 5) gives
    // {3, 5, 1, 1}.
    int minX = m_width, minY = m_height, maxX = -1, maxY = -1;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (pixel(x, y)[3] == 0) continue;
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
    }
    if (maxX < 0) return {};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image Image::crop(const IntRect& r) const
{
    Image out(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            int sx = r.x + x, sy = r.y + y;
            // Parts of r outside the source stay transparent, so the result keeps the size of r
            // even when r hangs over an edge.
            if (sx < 0 || sy < 0 || sx >= m_width || sy >= m_height) continue;
            const uint8_t* s = pixel(sx, sy);
            uint8_t* d = out.pixel(x, y);
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
    return out;
}

Image Image::rotatedClockwise() const
{
    // Source (x, y) lands at (h - 1 - y, x): the source's left column becomes the top row.
    Image out(m_height, m_width);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const uint8_t* s = pixel(x, y);
            // With a source 2 wide and 3 high, (0, 2) lands at (0, 0) and (0, 0) at (2, 0).
            uint8_t* d = out.pixel(m_height - 1 - y, x);
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
    return out;
}

void Image::blit(const Image& src, int x0, int y0)
{
    for (int y = 0; y < src.height(); ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= m_height) continue;
        for (int x = 0; x < src.width(); ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= m_width) continue;
            const uint8_t* s = src.pixel(x, y);
            uint8_t* d = pixel(dx, dy);
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
    }
}

bool Image::savePng(const std::string& path) const
{
    if (empty()) return false;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)m_width;
    image.height = (png_uint_32)m_height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer this call only yields the size needed; the second one encodes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, m_pixels.data(), 0, nullptr)) return false;
    std::vector<unsigned char> buffer(size);
    if (!png_image_write_to_memory(&image, buffer.data(), &size, 0, m_pixels.data(), 0, nullptr)) return false;
    buffer.resize(size);
    return FileIo::writeAtomic(path, buffer);
}

bool Image::saveJpeg(const std::string& path, int quality) const
{
    if (empty()) return false;
    std::vector<unsigned char> rgb((size_t)m_width * 3);
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr jerr {};
    cinfo.err = jpeg_std_error(&jerr);
    // The library's default error exit ends the process; the art is our own, so a failure
    // here is a broken build machine, not bad input.
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Given a null buffer, libjpeg allocates its own. The pointer and size are final only after
    // jpeg_finish_compress, and the caller must free the memory.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = (JDIMENSION)m_width;
    cinfo.image_height = (JDIMENSION)m_height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = pixel(0, (int)cinfo.next_scanline);
        // JPEG has no alpha, so each channel is mixed with white: 100 at alpha 128 gives (12800 +
        // 32385) / 255 = 177.
        for (int x = 0; x < m_width; ++x, src += 4) {
            for (int c = 0; c < 3; ++c)
                rgb[(size_t)x * 3 + c] = (unsigned char)((src[c] * src[3] + 255 * (255 - src[3])) / 255);
        }
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> buffer(out, out + outSize);
    free(out);
    return FileIo::writeAtomic(path, buffer);
}

bool Image::loadPng(const std::string& path, Image& out)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two calls: the header has been read by now, and the finishing call converts
    // the pixels to this layout.
    image.format = PNG_FORMAT_RGBA;
    Image result((int)image.width, (int)image.height);
    if (!png_image_finish_read(&image, nullptr, result.m_pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The caller's image is replaced only here, so a failed load leaves it as it was.
    out = std::move(result);
    return true;
}

} // namespace tools
