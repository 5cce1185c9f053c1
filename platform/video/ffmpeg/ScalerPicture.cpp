/*
 * Lays out an aligned, padded pixel buffer for swscale and strips the row padding when copying
 * out.
 */
#include "platform/video/ffmpeg/ScalerPicture.h"

#include <algorithm>

namespace kitchen {

ScalerPicture::ScalerPicture(int width, int height, int bytesPerPixel) :
    m_rowBytes(std::max(width, 0) * bytesPerPixel), m_height(std::max(height, 0))
{
    // Rounded up to kAlign: a 400-byte row gets a stride of 448.
    const int stride = (m_rowBytes + kAlign - 1) / kAlign * kAlign;
    m_bytes.resize((size_t)stride * m_height + kPadding + kAlign);
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_bytes.data());
    // Skips at most 63 bytes, which the extra kAlign allocated above covers.
    m_planes[0] = m_bytes.data() + (kAlign - start % kAlign) % kAlign;
    m_strides[0] = stride;
}

void ScalerPicture::copyTo(std::vector<uint8_t>& packed) const
{
    packed.resize((size_t)m_rowBytes * m_height);
    for (int y = 0; y < m_height; ++y)
        std::copy_n(m_planes[0] + (size_t)y * m_strides[0], m_rowBytes, packed.data() + (size_t)m_rowBytes * y);
}

} // namespace kitchen
