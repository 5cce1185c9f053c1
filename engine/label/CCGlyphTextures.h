#pragma once

namespace cocos2d {

class CCGlyphAtlas;
class CCTexture2D;

// The GL textures of the glyph atlas's pages: a page's texture is made when it is first
// drawn from and is given what was painted on the page since, before each draw. Kept apart
// from the atlas so that laying out and painting text needs no GL. Main thread only.
class CCGlyphTextures {
public:
    // The page's texture with everything painted so far; null without a GL context.
    static CCTexture2D* pageTexture(CCGlyphAtlas& atlas, int page);
    // Drops every page texture and the shared atlas's pages (before the GL context goes
    // away, or to free memory).
    static void purge();
};

} // namespace cocos2d
