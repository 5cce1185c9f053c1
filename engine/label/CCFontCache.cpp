/*
 * Opens font files through FreeType and keeps one CCFontFace per path and size, so repeated
 * requests return the same pointer. The library starts on the first valid request, a file is
 * mapped once for all its sizes, and unusable files are remembered and not tried again. A purge
 * destroys all of this and bumps a counter that outlives the cache, by which holders of raw face
 * pointers can tell that these are gone.
 */
#include "label/CCFontCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/ccMacros.h"
#include "platform/CCMappedFile.h"

namespace cocos2d {

namespace {

unsigned int g_fontGeneration = 1;

CCFontCache*& fontCacheSlot()
{
    static CCFontCache* s = nullptr;
    return s;
}

} // namespace

CCFontCache* CCFontCache::sharedFontCache()
{
    CCFontCache*& s = fontCacheSlot();
    if (!s) s = new CCFontCache();
    return s;
}

void CCFontCache::purgeSharedFontCache()
{
    CCFontCache*& s = fontCacheSlot();
    delete s;
    s = nullptr;
    ++g_fontGeneration;
}

unsigned int CCFontCache::generation() { return g_fontGeneration; }

CCFontCache::~CCFontCache()
{
    // Faces must go before the library: FT_Done_FreeType destroys the faces it still has, and the
    // CCFontFace destructors would then release them again.
    m_faces.clear();
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

bool CCFontCache::ensureLibrary()
{
    if (m_library) return true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        CCLOG("CCFontCache: FreeType cannot start");
        return false;
    }
    m_library = lib;
    return true;
}

CCFontFace* CCFontCache::face(const std::string& path, float pixelSize)
{
    // The negated test refuses NaN along with zero and negative sizes.
    if (path.empty() || !(pixelSize > 0) || !ensureLibrary()) return nullptr;
    // Sizes are kept to 1/64 pixel, FreeType's own precision.
    long size26 = std::lround(pixelSize * 64.f);
    if (size26 <= 0) return nullptr;
    // 12.3 pixels round to 787, so the key ends in '#787' and the face reports 12.296875; sizes
    // that round alike share one face.
    std::string key = path + '#' + std::to_string(size26);
    auto it = m_faces.find(key);
    if (it != m_faces.end()) return it->second.get();
    if (m_badFiles.count(path)) return nullptr;

    auto& bytes = m_files[path];
    if (!bytes) {
        bytes = CCMappedFile::open(path);
        if (!bytes) {
            CCLOG("CCFontCache: cannot read font file '%s'", path.c_str());
            m_files.erase(path);
            m_badFiles[path] = true;
            return nullptr;
        }
    }
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(m_library), bytes->data(), (FT_Long)bytes->size(), 0, &ft) != 0) {
        CCLOG("CCFontCache: '%s' is not a font FreeType can read", path.c_str());
        m_files.erase(path);
        m_badFiles[path] = true;
        return nullptr;
    }
    FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    // At 72 dpi a point is a pixel, so size26 is a pixel size. A failure does not mark the file
    // bad, as another size may still work.
    if (FT_Set_Char_Size(ft, 0, size26, 72, 72) != 0) {
        CCLOG("CCFontCache: '%s' has no size %.2f", path.c_str(), pixelSize);
        FT_Done_Face(ft);
        return nullptr;
    }

    std::unique_ptr<CCFontFace> face(new CCFontFace());
    face->m_path = path;
    face->m_pixelSize = (float)size26 / 64.f;
    face->m_bytes = bytes;
    face->m_face = ft;
    // HarfBuzz takes its scale from the face's current size, so the size has to be set before this
    // call.
    face->m_hbFont = hb_ft_font_create_referenced(ft);
    hb_ft_font_set_load_flags(face->m_hbFont, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    const FT_Size_Metrics& m = ft->size->metrics;
    face->m_ascender = (int)std::ceil(m.ascender / 64.0);
    // FreeType counts down as negative: a descender of -200 is 3.125 pixels, stored as 4.
    face->m_descender = (int)std::ceil(-m.descender / 64.0);
    int height = (int)std::lround(m.height / 64.0);
    face->m_lineHeight = std::max(height, face->m_ascender + face->m_descender);
    CCFontFace* raw = face.get();
    m_faces.emplace(key, std::move(face));
    return raw;
}

std::vector<CCFontFace*> CCFontCache::faces(const std::vector<std::string>& paths, float pixelSize)
{
    std::vector<CCFontFace*> out;
    for (const std::string& p : paths) {
        if (CCFontFace* f = face(p, pixelSize)) out.push_back(f);
    }
    return out;
}

} // namespace cocos2d
