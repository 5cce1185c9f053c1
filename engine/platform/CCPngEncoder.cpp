/*
 * Encodes an image's pixels as an in-memory PNG through libpng's png_image interface, first
 * copying them to three channels when alpha is to be dropped.
 */
#include "platform/CCPngEncoder.h"

#include <png.h>

#include <cstring>

#include "base/ccMacros.h"
#include "platform/CCImage.h"

namespace cocos2d {

bool CCPngEncoder::encode(CCImage& image, std::vector<unsigned char>& out, bool toRGB)
{
    out.clear();
    const int w = image.getWidth(), h = image.getHeight();
    const unsigned char* pixels = image.getData();
    const int channels = image.hasAlpha() ? 4 : 3;
    // The length check keeps the encoder from reading past the pixels: a 2 x 2 picture with alpha
    // needs 16 bytes.
    if (!pixels || w <= 0 || h <= 0 || image.getDataLen() < w * h * channels) {
        CCLOG("CCPngEncoder: nothing to encode");
        return false;
    }
    std::vector<unsigned char> rgb;
    int outChannels = channels;
    if (channels == 4 && toRGB) {
        rgb.resize((size_t)w * h * 3);
        // Copies the first three bytes of each four-byte pixel; the colours are not blended with
        // the alpha that is dropped.
        for (size_t i = 0, n = (size_t)w * h; i < n; ++i) std::memcpy(&rgb[i * 3], &pixels[i * 4], 3);
        pixels = rgb.data();
        outChannels = 3;
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = (png_uint_32)w;
    png.height = (png_uint_32)h;
    png.format = outChannels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    // Rows are tightly packed, so the stride is the width times the channels.
    bool ok = png_image_write_to_memory(&png, nullptr, &size, 0, pixels, w * outChannels, nullptr) && size > 0;
    if (ok) {
        out.resize(size);
        ok = png_image_write_to_memory(&png, out.data(), &size, 0, pixels, w * outChannels, nullptr);
    }
    if (!ok) {
        CCLOG("CCPngEncoder: cannot encode PNG: %s", png.message);
        png_image_free(&png);
        out.clear();
        return false;
    }
    // The second call leaves the number of bytes written in size.
    out.resize(size);
    return true;
}

} // namespace cocos2d
