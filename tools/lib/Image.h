#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Integer rectangle, top-left origin, y down (image space).
struct IntRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const IntRect&) const = default;
};

// An RGBA8 image with straight (not premultiplied) alpha, rows top to bottom: the layout PNG
// files use and the engine expects to load.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }

    uint8_t* pixel(int x, int y) { return &m_pixels[((size_t)y * m_width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &m_pixels[((size_t)y * m_width + x) * 4]; }
    uint32_t rgba(int x, int y) const; // 0xRRGGBBAA
    void setRgba(int x, int y, uint32_t rgba);
    std::vector<uint8_t>& data() { return m_pixels; }
    const std::vector<uint8_t>& data() const { return m_pixels; }

    // Smallest rectangle holding every pixel with alpha > 0; an empty rect for a blank image.
    IntRect opaqueBounds() const;
    Image crop(const IntRect& r) const;
    // Turned 90 degrees clockwise: the result is height x width.
    Image rotatedClockwise() const;
    // Copies src into this image with its top-left at (x, y); no blending.
    void blit(const Image& src, int x, int y);

    bool savePng(const std::string& path) const; // atomic write
    // Baseline JPEG at the quality (1-100); transparent parts come out over white.
    bool saveJpeg(const std::string& path, int quality = 90) const; // atomic write
    static bool loadPng(const std::string& path, Image& out);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace tools
