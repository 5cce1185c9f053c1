/*
 * Reads text bitmap fonts into lookup tables for glyphs and kerning pairs, and keeps loaded fonts
 * in a cache keyed by file name. Loading reads the whole file, splits each line into a tag and
 * key/value pairs, and stores what the tag calls for. Once the last line is read, the font is
 * accepted only if it has a line height, a page image and at least one character. Lookups then
 * work on the tables alone, without touching the file again.
 */
#include "label/CCBMFontConfiguration.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "base/CCDictionary.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {

namespace {

// Returns the pointer by reference so that the load function can create the dictionary and the
// remove function can set it back to null.
CCDictionary*& configCache()
{
    static CCDictionary* s = nullptr;
    return s;
}

// "tag key=value key="quoted value" ..." -> tag and the pairs.
std::string splitLine(const std::string& line, std::map<std::string, std::string>& pairs)
{
    // For example, page id=0 file="my font.png" returns page and the pairs id -> 0 and file -> my
    // font.png. An empty line gives an empty tag, which parseLine ignores.
    size_t i = 0, n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    std::string tag = line.substr(start, i - start);
    while (true) {
        skipSpace();
        if (i >= n) break;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        // A key without '=' is stored with an empty value, which toInt treats as missing.
        std::string key = line.substr(keyStart, i - keyStart);
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                // Quotes let a value contain spaces. Without a closing quote the value runs to the
                // end of the line.
                size_t close = line.find('"', i + 1);
                if (close == std::string::npos) close = n;
                value = line.substr(i + 1, close - i - 1);
                i = close < n ? close + 1 : n;
            } else {
                size_t valueStart = i;
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        // A repeated key keeps its last value; a value with no key before its '=' is dropped.
        if (!key.empty()) pairs[key] = value;
    }
    return tag;
}

bool toInt(const std::map<std::string, std::string>& pairs, const char* key, long& out)
{
    auto it = pairs.find(key);
    // The empty check is needed because strtol would stop at the terminator straight away and the
    // value would pass as 0.
    if (it == pairs.end() || it->second.empty()) return false;
    char* end = nullptr;
    out = std::strtol(it->second.c_str(), &end, 10);
    // The whole value must be a number: "12px" is refused, although out has already been set to
    // 12. Use out only when the result is true, as intOr does.
    return end && *end == '\0';
}

long intOr(const std::map<std::string, std::string>& pairs, const char* key, long fallback)
{
    long v = 0;
    return toInt(pairs, key, v) ? v : fallback;
}

// Packs the ordered pair into one key, first in the high 32 bits, so (65, 86) and (86, 65) are
// different entries. The cast must come before the shift, since shifting a 32-bit value by 32 is
// undefined.
uint64_t kerningKey(unsigned int first, unsigned int second) { return ((uint64_t)first << 32) | second; }

} // namespace

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* FNTfile)
{
    auto* config = new CCBMFontConfiguration();
    if (config->initWithFNTfile(FNTfile)) {
        config->autorelease();
        return config;
    }
    delete config;
    return nullptr;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* FNTfile)
{
    if (!FNTfile || !*FNTfile) {
        CCLOG("CCBMFontConfiguration: no font file given");
        return false;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string fullPath = files->fullPathForFilename(FNTfile);
    std::vector<unsigned char> bytes;
    if (!files->getFileBytes(fullPath, bytes) || bytes.empty()) {
        CCLOG("CCBMFontConfiguration: cannot read bitmap font '%s'", FNTfile);
        return false;
    }
    // Passes the resolved path rather than the given name, because the page image is looked up
    // relative to that folder.
    return initWithString(std::string(bytes.begin(), bytes.end()), fullPath);
}

bool CCBMFontConfiguration::initWithString(const std::string& contents, const std::string& fntPath)
{
    // Clears the tables so that a second parse doesn't mix two fonts. This also invalidates
    // pointers handed out by fontDefForChar.
    m_fontDefs.clear();
    m_kernings.clear();
    m_characterSet.clear();
    m_bHaveCommon = false;
    m_nCommonHeight = 0;
    m_sAtlasName.clear();

    if (contents.compare(0, 3, "BMF") == 0) {
        CCLOG("CCBMFontConfiguration: '%s' is a binary font; only the text format is read", fntPath.c_str());
        return false;
    }
    std::istringstream in(contents);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Only a bad "common" line stops the parse; faulty "char" and "kerning" lines are skipped
        // and the rest of the font still loads.
        if (!parseLine(line, fntPath, lineNumber)) return false;
    }
    // These checks wait until all lines are read, so the order of lines in the file doesn't
    // matter.
    if (!m_bHaveCommon || m_nCommonHeight <= 0) {
        CCLOG("CCBMFontConfiguration: '%s' has no usable 'common' line", fntPath.c_str());
        return false;
    }
    if (m_sAtlasName.empty()) {
        CCLOG("CCBMFontConfiguration: '%s' names no page image", fntPath.c_str());
        return false;
    }
    if (m_fontDefs.empty()) {
        CCLOG("CCBMFontConfiguration: '%s' has no characters", fntPath.c_str());
        return false;
    }
    return true;
}

bool CCBMFontConfiguration::parseLine(const std::string& line, const std::string& fntPath, int lineNumber)
{
    std::map<std::string, std::string> pairs;
    std::string tag = splitLine(line, pairs);
    if (tag == "info") {
        // padding=up,right,down,left
        auto it = pairs.find("padding");
        if (it != pairs.end()) {
            // Starts from zeros, so a shorter list such as "1,2" sets top 1 and right 2 and leaves
            // bottom and left at 0.
            int v[4] = {0, 0, 0, 0};
            std::sscanf(it->second.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
            m_tPadding.top = v[0];
            m_tPadding.right = v[1];
            m_tPadding.bottom = v[2];
            m_tPadding.left = v[3];
        }
    } else if (tag == "common") {
        long height = 0;
        // The line height is the one required value here; base falls back to it and pages to 1.
        if (!toInt(pairs, "lineHeight", height) || height <= 0) {
            CCLOG("CCBMFontConfiguration: '%s' line %d: bad lineHeight", fntPath.c_str(), lineNumber);
            return false;
        }
        m_nCommonHeight = (int)height;
        m_nBase = (int)intOr(pairs, "base", height);
        m_nPages = (int)intOr(pairs, "pages", 1);
        if (m_nPages > 1)
            CCLOG("CCBMFontConfiguration: '%s' has %d pages; only page 0 is drawn", fntPath.c_str(), m_nPages);
        m_bHaveCommon = true;
    } else if (tag == "page") {
        long id = intOr(pairs, "id", -1);
        auto file = pairs.find("file");
        // A page without an id gets -1 and is passed over like pages 1 and up, leaving the atlas
        // name unchanged.
        if (id == 0 && file != pairs.end() && !file->second.empty()) {
            std::filesystem::path page(file->second);
            if (page.is_absolute()) {
                m_sAtlasName = page.string();
            } else {
                // With the font at fonts/ui/a.fnt, the page "../img/a.png" becomes
                // fonts/img/a.png.
                m_sAtlasName = (std::filesystem::path(fntPath).parent_path() / page).lexically_normal().string();
            }
        }
    } else if (tag == "char") {
        long id = 0;
        if (!toInt(pairs, "id", id) || id < 0) {
            CCLOG("CCBMFontConfiguration: '%s' line %d: char without id skipped", fntPath.c_str(), lineNumber);
            return true;
        }
        ccBMFontDef def;
        def.charID = (unsigned int)id;
        // Missing sizes and positions count as 0, so a character with no image, such as a space,
        // is still kept for its advance.
        long w = intOr(pairs, "width", 0), h = intOr(pairs, "height", 0);
        long x = intOr(pairs, "x", 0), y = intOr(pairs, "y", 0);
        if (w < 0 || h < 0 || x < 0 || y < 0) {
            CCLOG("CCBMFontConfiguration: '%s' line %d: char %ld has a negative rectangle", fntPath.c_str(), lineNumber,
                  id);
            return true;
        }
        def.rect = CCRect((float)x, (float)y, (float)w, (float)h);
        def.xOffset = (short)intOr(pairs, "xoffset", 0);
        def.yOffset = (short)intOr(pairs, "yoffset", 0);
        // Without an xadvance the pen moves by the glyph's width.
        def.xAdvance = (short)intOr(pairs, "xadvance", w);
        def.page = (unsigned int)intOr(pairs, "page", 0);
        // A later line with the same id replaces the earlier glyph.
        m_fontDefs[def.charID] = def;
        m_characterSet.insert(def.charID);
    } else if (tag == "kerning") {
        long first = 0, second = 0, amount = 0;
        // All three values must be present and numeric, otherwise the pair is ignored.
        if (toInt(pairs, "first", first) && toInt(pairs, "second", second) && toInt(pairs, "amount", amount)) {
            m_kernings[kerningKey((unsigned int)first, (unsigned int)second)] = (int)amount;
        }
    }
    // "chars", "kernings" (counts) and unknown tags carry nothing we need.
    return true;
}

const char* CCBMFontConfiguration::description()
{
    // The text is kept in a member so that the returned pointer outlives the call; the next call
    // overwrites it.
    m_description = "<CCBMFontConfiguration | Glyphs:" + std::to_string(m_fontDefs.size())
        + " Kernings:" + std::to_string(m_kernings.size()) + " | Image = " + m_sAtlasName + ">";
    return m_description.c_str();
}

const ccBMFontDef* CCBMFontConfiguration::fontDefForChar(unsigned int charID) const
{
    auto it = m_fontDefs.find(charID);
    // Points into the glyph table, so it is valid only while this configuration lives and isn't
    // parsed again.
    return it == m_fontDefs.end() ? nullptr : &it->second;
}

int CCBMFontConfiguration::kerningAmount(unsigned int first, unsigned int second) const
{
    if (m_kernings.empty()) return 0;
    auto it = m_kernings.find(kerningKey(first, second));
    return it == m_kernings.end() ? 0 : it->second;
}

CCBMFontConfiguration* FNTConfigLoadFile(const char* file)
{
    if (!file || !*file) return nullptr;
    CCDictionary*& cache = configCache();
    if (!cache) cache = new CCDictionary();
    // The key is the name as given, not the resolved path, so two spellings of one file are parsed
    // and cached separately.
    if (auto* existing = dynamic_cast<CCBMFontConfiguration*>(cache->objectForKey(std::string(file)))) return existing;
    CCBMFontConfiguration* config = CCBMFontConfiguration::create(file);
    // Failures aren't cached: the caller gets null, and the next request reads the file again.
    if (config) cache->setObject(config, std::string(file));
    return config;
}

void FNTConfigRemoveCache()
{
    CCDictionary*& cache = configCache();
    if (cache) {
        cache->release();
        // Setting the pointer to null makes the next load start a new dictionary instead of using
        // the released one.
        cache = nullptr;
    }
}

} // namespace cocos2d
