// Label text in a text box, as layouts give them: any bytes as text, any box size (the
// first eight bytes, infinite and NaN included). The bitmap stays within its limit.
#include <cstring>

#include "FuzzSupport.h"
#include "label/CCFontCache.h"
#include "label/CCFontRegistry.h"
#include "label/CCGlyphAtlas.h"
#include "label/CCTextLayout.h"
#include "label/CCTextRasterizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8) return 0;
    float box[2];
    std::memcpy(box, data, sizeof(box));
    std::string text(fuzz::text(data + 8, size - 8));

    static const std::vector<std::string> files = cocos2d::CCFontRegistry::sharedRegistry()->defaultFiles();
    std::vector<cocos2d::CCFontFace*> faces = cocos2d::CCFontCache::sharedFontCache()->faces(files, 20.f);
    if (faces.empty()) return 0;
    cocos2d::CCTextLayout layout;
    if (!layout.layout(text, faces, box[0] > 0 ? box[0] : 0)) return 0;
    cocos2d::CCTextStyle style;
    style.stroke = true;
    style.strokeSize = 2.f;
    style.shadow = true;
    style.shadowOffset = cocos2d::CCSize(box[1], -box[0]);
    style.shadowBlur = 3.f;
    cocos2d::CCTextRasterizer raster;
    raster.arrange(layout, cocos2d::CCSize(box[0], box[1]), box[0] > 0, box[1] > 0, cocos2d::kCCTextAlignmentCenter,
                   cocos2d::kCCVerticalTextAlignmentCenter, style);
    fuzz::check(raster.width() <= 4096 && raster.height() <= 4096);
    // Painting the glyphs of the largest texts takes long; smaller ones show the quads are sound.
    if ((long)raster.width() * raster.height() <= 512 * 512) {
        std::vector<cocos2d::ccV3F_C4B_T2F_Quad> quads;
        std::vector<int> pages;
        raster.buildQuads(*cocos2d::CCGlyphAtlas::sharedGlyphAtlas(), cocos2d::CCSize(box[0], box[1]),
                          cocos2d::CCTextRasterizer::Tint(), quads, pages);
    }
    return 0;
}
