#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "label/CCFontFace.h"

namespace cocos2d {

// The shared FreeType library, font files (mapped, not copied) and faces per (file, size).
class CCFontCache {
public:
    static CCFontCache* sharedFontCache();
    // Drops every face and glyph; faces handed out before become invalid.
    static void purgeSharedFontCache();
    // Changes at every purge, so holders of faces know to look them up again.
    static unsigned int generation();
    ~CCFontCache();

    // Null (with one log line per file) when the file cannot be read or is no font.
    CCFontFace* face(const std::string& path, float pixelSize);
    // The faces of a chain that could be opened, in chain order.
    std::vector<CCFontFace*> faces(const std::vector<std::string>& paths, float pixelSize);

    unsigned int faceCount() const { return (unsigned int)m_faces.size(); }

private:
    CCFontCache() = default;
    bool ensureLibrary();

    void* m_library = nullptr; // FT_Library
    std::unordered_map<std::string, std::shared_ptr<CCMappedFile>> m_files;
    std::unordered_map<std::string, std::unique_ptr<CCFontFace>> m_faces;
    std::unordered_map<std::string, bool> m_badFiles;
};

} // namespace cocos2d
