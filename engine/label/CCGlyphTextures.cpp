#include "label/CCGlyphTextures.h"

#include <GLES2/gl2.h>

#include <vector>

#include "label/CCGlyphAtlas.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

namespace {

// The textures of the atlas generation they were made for, by page.
struct PageTextures {
    unsigned int generation = 0;
    std::vector<CCTexture2D*> pages;

    void clear()
    {
        for (CCTexture2D* texture : pages)
            if (texture) texture->release();
        pages.clear();
    }
};

PageTextures& pageTextures()
{
    static PageTextures textures;
    return textures;
}

} // namespace

CCTexture2D* CCGlyphTextures::pageTexture(CCGlyphAtlas& atlas, int page)
{
    if (page < 0 || page >= atlas.pageCount()) return nullptr;
    PageTextures& textures = pageTextures();
    // The atlas started over: its pages are new.
    if (textures.generation != CCGlyphAtlas::generation()) {
        textures.clear();
        textures.generation = CCGlyphAtlas::generation();
    }
    if ((int)textures.pages.size() <= page) textures.pages.resize((size_t)page + 1, nullptr);
    CCTexture2D*& texture = textures.pages[(size_t)page];
    // A page with a texture and nothing new is drawn as it is; asking for the GL context costs
    // a system call, too much for every label on every frame.
    if (texture && !atlas.hasPainted(page)) return texture;
    if (!CCSpriteRenderer::hasCurrentContext()) return nullptr;
    const int size = atlas.pageSize();
    if (!texture) {
        // Luminance and alpha both carry the coverage: white, premultiplied.
        std::vector<uint8_t> zero((size_t)size * size * 2, 0);
        auto* made = new CCTexture2D();
        if (!made->initWithData(zero.data(), kCCTexture2DPixelFormat_AI88, (unsigned)size, (unsigned)size,
                                CCSize((float)size, (float)size))) {
            made->release();
            return nullptr;
        }
        made->setHasPremultipliedAlpha(true);
        texture = made;
    }
    int x = 0, y = 0, w = 0, h = 0;
    if (!atlas.takePainted(page, x, y, w, h)) return texture;
    const uint8_t* texels = atlas.pageTexels(page);
    std::vector<uint8_t> pairs((size_t)w * h * 2);
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = &texels[(size_t)(y + row) * size + x];
        uint8_t* dst = &pairs[(size_t)row * w * 2];
        for (int col = 0; col < w; ++col) dst[2 * col] = dst[2 * col + 1] = src[col];
    }
    // Queued quads only sample texels painted before: no need to draw them first.
    ccGLBindTexture2DForUpdate(texture->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pairs.data());
    return texture;
}

void CCGlyphTextures::purge()
{
    pageTextures().clear();
    CCGlyphAtlas::purgeSharedGlyphAtlas();
}

} // namespace cocos2d
