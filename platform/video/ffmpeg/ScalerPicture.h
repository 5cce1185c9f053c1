#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kitchen {

// A picture for swscale to write into. Its SIMD converters store whole blocks of pixels, up to
// 64 bytes past a row's width, and so past the end of a picture held in exactly its bytes; they
// also want aligned rows. Here rows start kAlign bytes apart, with kPadding bytes after the last.
class ScalerPicture {
public:
    static constexpr int kAlign = 64;
    // Also what a packed picture that swscale reads needs after its bytes (its readers load
    // whole blocks too).
    static constexpr size_t kPadding = 256;

    ScalerPicture(int width, int height, int bytesPerPixel);
    ScalerPicture(const ScalerPicture&) = delete;
    ScalerPicture& operator=(const ScalerPicture&) = delete;

    // The planes and strides as sws_scale takes them (it reads four of each).
    uint8_t* const* planes() { return m_planes; }
    const int* strides() const { return m_strides; }
    // The picture with its rows packed, width * bytesPerPixel bytes each.
    void copyTo(std::vector<uint8_t>& packed) const;

private:
    std::vector<uint8_t> m_bytes;
    uint8_t* m_planes[4] = {};
    int m_strides[4] = {};
    int m_rowBytes = 0;
    int m_height = 0;
};

} // namespace kitchen
