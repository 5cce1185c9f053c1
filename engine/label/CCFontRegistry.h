#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

// Turns the font names labels ask for into fallback chains of font files: a label draws
// each character with the first file of its chain that has a glyph for it.
//
// The chains come from "fonts/fonts.json" (found through CCFileUtils; written by the
// content build): { "<font name>": ["<file>", ...], ... }. A bare file name is a font the
// system provides, found through fontconfig (the game ships no font Debian ships); a path
// names a file among the resources. A name ending in .ttf,
// .otf or .ttc is a font file itself (the default chain backs it up). An unknown name gets
// the default chain with one log line per name. The default chain is the one of "Arial",
// else of "Microsoft YaHei", else the first mapped name. Without a font map (unit tests,
// broken installs) every chain is built from fixed system font files found through
// fontconfig (DejaVu, WenQuanYi, Noto, TLWG), so measurements stay reproducible.
// Main thread only.
class CCFontRegistry {
public:
    static CCFontRegistry* sharedRegistry();
    static void purgeSharedRegistry();

    // Full paths of the files for a font name, first choice first. Empty only when no
    // font file exists at all.
    const std::vector<std::string>& filesForFont(const std::string& fontName);
    // True when the name is mapped or names an existing font file.
    bool isKnownFont(const std::string& fontName);
    const std::vector<std::string>& defaultFiles();

    // Uses this font map instead of looking up "fonts/fonts.json"; paths inside are
    // resolved through CCFileUtils. False (and no map) when the file is missing or bad.
    bool loadMappingFile(const std::string& fullPath);
    // Serves every name from the system chain, whatever font map exists (tests).
    void useSystemFonts();
    // Forgets the map and every resolved name; the map is looked up again on next use.
    void reset();

    // The system chain (regular or bold faces) used when there is no font map.
    static std::vector<std::string> systemFallbackFiles(bool bold);

private:
    void ensureLoaded();
    bool parseMapping(const std::string& json, const std::string& source);
    std::vector<std::string> resolve(const std::string& fontName, bool& known);

    bool m_loaded = false;
    bool m_haveMap = false;
    std::map<std::string, std::vector<std::string>> m_map;
    std::vector<std::string> m_default;
    std::unordered_map<std::string, std::vector<std::string>> m_resolved;
    std::unordered_map<std::string, bool> m_known;
    std::set<std::string> m_warned;
};

} // namespace cocos2d
