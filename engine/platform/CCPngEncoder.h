#pragma once

#include <vector>

namespace cocos2d {

class CCImage;

// Writes a decoded picture as PNG bytes in memory (what the social network's photo upload
// sends), on libpng's simplified API.
class CCPngEncoder {
public:
    // The picture's PNG in out (emptied first); toRGB drops the alpha channel. False, with
    // out empty, when the picture has no pixels or the encoder fails.
    static bool encode(CCImage& image, std::vector<unsigned char>& out, bool toRGB = true);
};

} // namespace cocos2d
