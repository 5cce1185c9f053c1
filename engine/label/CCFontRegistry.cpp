/*
 * Resolves font names to ordered lists of font files and remembers the answer for each name. The
 * first query loads the JSON font map, or falls back to a chain of system fonts when no usable map
 * is found; loadMappingFile and useSystemFonts make that choice explicitly instead. A name then
 * goes through one of three routes: font file name, map entry, or system chain. All routes lean on
 * m_default, so it has to be filled before resolve runs. The list of installed fonts and the
 * system chains are static and survive both a reset and a purge of the registry.
 */
#include "label/CCFontRegistry.h"

#include <fontconfig/fontconfig.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "support/JsonText.h"

namespace cocos2d {

namespace {

const char* const kMappingFile = "fonts/fonts.json";

std::unique_ptr<CCFontRegistry>& fontRegistrySlot()
{
    static std::unique_ptr<CCFontRegistry> s;
    return s;
}

std::string lower(std::string s)
{
    // tolower is undefined for negative values, so bytes of UTF-8 names have to pass through
    // unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

bool isFontFileName(const std::string& name)
{
    std::string l = lower(name);
    auto ends = [&](const char* ext) {
        size_t n = std::char_traits<char>::length(ext);
        // The strict comparison means that a bare ".ttf" does not count as a font file name.
        return l.size() > n && l.compare(l.size() - n, n, ext) == 0;
    };
    return ends(".ttf") || ends(".otf") || ends(".ttc");
}

bool fileExists(const std::string& path)
{
    // With an error_code the check answers false for an unreadable path instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string resolveResource(const std::string& name)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string full = files->fullPathForFilename(name);
    return fileExists(full) ? full : std::string();
}

// Appends the files that are not in the chain yet. A repeated file keeps its earlier,
// higher-priority place: {a, b} with {b, c} gives {a, b, c}.
void appendUnique(std::vector<std::string>& chain, const std::vector<std::string>& more)
{
    for (const std::string& f : more) {
        if (std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    }
}

// Every font file fontconfig knows, by file name. Equal names keep the smallest path so the
// choice does not depend on enumeration order.
std::map<std::string, std::string> listSystemFontFiles()
{
    std::map<std::string, std::string> byName;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return byName;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            // The string belongs to the pattern in the set, so it is copied before
            // FcFontSetDestroy frees it.
            std::string path = reinterpret_cast<const char*>(file);
            std::string name = std::filesystem::path(path).filename().string();
            auto it = byName.find(name);
            if (it == byName.end() || path < it->second) byName[name] = path;
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return byName;
}

// Listed once a run: the installed fonts do not change under a running game.
const std::map<std::string, std::string>& systemFontFiles()
{
    static const std::map<std::string, std::string> listed = listSystemFontFiles();
    return listed;
}

// A font map entry: a bare file name is a font the system provides (a dependency of the
// package, found through fontconfig wherever the distribution puts it); anything else is a
// path among the game's resources.
std::string resolveFontFile(const std::string& entry)
{
    // A bare name that is not installed still gets a second chance among the resources below; a
    // name with a slash never consults the system fonts.
    if (entry.find('/') == std::string::npos) {
        const auto& installed = systemFontFiles();
        auto it = installed.find(entry);
        if (it != installed.end() && fileExists(it->second)) return it->second;
    }
    return resolveResource(entry);
}

} // namespace

CCFontRegistry* CCFontRegistry::sharedRegistry()
{
    auto& slot = fontRegistrySlot();
    if (!slot) slot = std::make_unique<CCFontRegistry>();
    return slot.get();
}

void CCFontRegistry::purgeSharedRegistry() { fontRegistrySlot().reset(); }

// Frees the chains that filesForFont handed out by reference, so callers must fetch them again.
// Clearing m_warned lets an unknown name be logged once more.
void CCFontRegistry::reset()
{
    m_loaded = false;
    m_haveMap = false;
    m_map.clear();
    m_default.clear();
    m_resolved.clear();
    m_known.clear();
    m_warned.clear();
}

// Returns up to one file for each script group, in group order, so Latin text is tried first.
// Regular and bold chains are computed once each and cached, and an empty result is cached as
// well, which keeps its log line from repeating.
std::vector<std::string> CCFontRegistry::systemFallbackFiles(bool bold)
{
    static std::vector<std::string> cached[2];
    static bool done[2] = {false, false};
    int slot = bold ? 1 : 0;
    if (done[slot]) return cached[slot];
    done[slot] = true;

    const std::map<std::string, std::string>& files = systemFontFiles();
    // One face per script group, first available wins: Latin, CJK, Thai.
    const std::vector<std::vector<const char*>> groups = bold
        ? std::vector<std::vector<const char*>> {{"DejaVuSans-Bold.ttf", "NotoSans-Bold.ttf", "LiberationSans-Bold.ttf",
                                                  "FreeSansBold.ttf"},
                                                 {"wqy-microhei.ttc", "wqy-zenhei.ttc", "NotoSansCJK-Bold.ttc",
                                                  "NotoSansCJK-Regular.ttc"},
                                                 {"NotoSansThai-Bold.ttf", "Loma-Bold.otf", "Loma-Bold.ttf",
                                                  "Garuda-Bold.otf", "Garuda-Bold.ttf"}}
        : std::vector<std::vector<const char*>> {
            {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "LiberationSans-Regular.ttf", "FreeSans.ttf"},
            {"wqy-microhei.ttc", "wqy-zenhei.ttc", "NotoSansCJK-Regular.ttc"},
            {"NotoSansThai-Regular.ttf", "Loma.otf", "Loma.ttf", "Garuda.otf", "Garuda.ttf"}};
    std::vector<std::string> chain;
    for (const auto& group : groups) {
        for (const char* name : group) {
            // Names are matched exactly, including case and extension, which is why some fonts are
            // listed as both .otf and .ttf.
            auto it = files.find(name);
            if (it != files.end() && fileExists(it->second)) {
                chain.push_back(it->second);
                break;
            }
        }
    }
    if (chain.empty()) {
        // Nothing we know: take any scalable face, the same one every time.
        for (const auto& [name, path] : files) {
            if (isFontFileName(name) && fileExists(path)) {
                chain.push_back(path);
                break;
            }
        }
    }
    if (chain.empty()) CCLOG("CCFontRegistry: no system font found; TTF labels will be empty");
    cached[slot] = chain;
    return chain;
}

bool CCFontRegistry::loadMappingFile(const std::string& fullPath)
{
    reset();
    // Set after reset, which clears it; otherwise the next query would run ensureLoaded and look
    // for the standard font map instead.
    m_loaded = true;
    std::string json = CCFileUtils::sharedFileUtils()->getStringFromFile(fullPath);
    bool ok = !json.empty() && parseMapping(json, fullPath);
    if (json.empty()) CCLOG("CCFontRegistry: cannot read font map '%s'", fullPath.c_str());
    // m_map is still empty from the reset and m_haveMap is false, so names will be served by the
    // system fonts until another map is loaded.
    if (!ok) m_default = systemFallbackFiles(false);
    return ok;
}

// Marks the registry as loaded while m_haveMap stays false, which sends resolve down its no-map
// route and stops ensureLoaded from reading a font map.
void CCFontRegistry::useSystemFonts()
{
    reset();
    m_loaded = true;
    m_default = systemFallbackFiles(false);
}

// Collects the chains in a local map and replaces m_map and m_default only once at least one
// usable font was found, so a failed parse changes nothing. Members that are not arrays and
// entries that are not strings are skipped without a message.
bool CCFontRegistry::parseMapping(const std::string& json, const std::string& source)
{
    rapidjson::Document doc;
    std::string error;
    if (!JsonText::parse(doc, json.data(), json.size(), error)) {
        CCLOG("CCFontRegistry: font map '%s' is unreadable (%s)", source.c_str(), error.c_str());
        return false;
    }
    if (!doc.IsObject()) {
        CCLOG("CCFontRegistry: font map '%s' is not a JSON object", source.c_str());
        return false;
    }
    std::map<std::string, std::vector<std::string>> map;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        if (!it->value.IsArray()) continue;
        std::vector<std::string> chain;
        for (const auto& entry : it->value.GetArray()) {
            if (!entry.IsString()) continue;
            std::string full = resolveFontFile(entry.GetString());
            if (full.empty()) {
                CCLOG("CCFontRegistry: font file '%s' of '%s' is not installed", entry.GetString(),
                      it->name.GetString());
                continue;
            }
            appendUnique(chain, {full});
        }
        // A font whose files are all missing is left out, so asking for it counts as an unknown
        // name. If the JSON repeats a name, the later non-empty chain wins.
        if (!chain.empty()) map[it->name.GetString()] = std::move(chain);
    }
    if (map.empty()) {
        CCLOG("CCFontRegistry: font map '%s' names no usable font", source.c_str());
        return false;
    }
    m_map = std::move(map);
    m_haveMap = true;
    // These two lookups are case-sensitive. The last resort is the first name in sorted order, not
    // in file order: a map listing "Title" and then "Body" defaults to "Body".
    if (m_map.count("Arial"))
        m_default = m_map["Arial"];
    else if (m_map.count("Microsoft YaHei"))
        m_default = m_map["Microsoft YaHei"];
    else
        m_default = m_map.begin()->second;
    return true;
}

void CCFontRegistry::ensureLoaded()
{
    if (m_loaded) return;
    // Set before the attempt, so a missing or bad map is not looked up again on every query.
    m_loaded = true;
    std::string path = resolveResource(kMappingFile);
    if (!path.empty()) {
        std::string json = CCFileUtils::sharedFileUtils()->getStringFromFile(path);
        parseMapping(json, path);
    }
    // Covers a missing map and one that failed to parse, as both leave m_haveMap false.
    if (!m_haveMap) m_default = systemFallbackFiles(false);
}

const std::vector<std::string>& CCFontRegistry::defaultFiles()
{
    ensureLoaded();
    return m_default;
}

// Picks the chain for one name without caching it; the caller must have run ensureLoaded. known
// becomes false whenever the name itself was not matched, even though a fallback chain is
// returned.
std::vector<std::string> CCFontRegistry::resolve(const std::string& fontName, bool& known)
{
    known = true;
    if (isFontFileName(fontName)) {
        std::string full = resolveResource(fontName);
        if (!full.empty()) {
            std::vector<std::string> chain = {full};
            // The named file comes first and the default chain fills in characters it lacks.
            appendUnique(chain, m_default);
            return chain;
        }
        known = false;
        return m_default;
    }
    if (m_haveMap) {
        auto it = m_map.find(fontName);
        if (it != m_map.end()) return it->second;
        // Case differences are a typo, not a different font.
        std::string l = lower(fontName);
        // Reached only without an exact match. If several mapped names differ only in case, the
        // first in sorted order is taken.
        for (const auto& [name, chain] : m_map) {
            if (lower(name) == l) return chain;
        }
        known = false;
        return m_default;
    }
    // No map: every name is served by the system faces, bold names by bold ones.
    known = false;
    if (lower(fontName).find("bold") != std::string::npos) {
        std::vector<std::string> bold = systemFallbackFiles(true);
        if (!bold.empty()) return bold;
    }
    return m_default;
}

const std::vector<std::string>& CCFontRegistry::filesForFont(const std::string& fontName)
{
    ensureLoaded();
    auto it = m_resolved.find(fontName);
    if (it != m_resolved.end()) return it->second;
    bool known = true;
    std::vector<std::string> chain = resolve(fontName, known);
    // An empty name quietly gets the default chain, as it is not worth a message.
    if (!known && !fontName.empty() && m_warned.insert(fontName).second) {
        CCLOG("CCLabelTTF: unknown font '%s', using the default font", fontName.c_str());
    }
    m_known[fontName] = known;
    // The reference stays valid while further names are added, because unordered_map does not move
    // its elements; it ends with reset or a purge.
    return m_resolved.emplace(fontName, std::move(chain)).first->second;
}

bool CCFontRegistry::isKnownFont(const std::string& fontName)
{
    // Called for its side effect: it fills m_known for this name, and may log an unknown one.
    filesForFont(fontName);
    return m_known[fontName];
}

} // namespace cocos2d
