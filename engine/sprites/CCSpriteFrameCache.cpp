/*
 * Stores sprite frames by name, filled from sheet files, from dictionaries or one at a time, and
 * can read a sheet again when a dropped frame is asked for. Sheets are turned into frames by
 * parseSheet(); those from files are also recorded with their frame names and image path. One
 * index lists the sheets that contain a name, another the sheet that last supplied it. Removing a
 * frame clears the loaded mark of its sheets but keeps their records, which spriteFrameByName()
 * uses to reload.
 */
#include "sprites/CCSpriteFrameCache.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrame.h"

namespace cocos2d {

namespace {

CCSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Reads a sheet plist; null (logged by the reader or here) when it cannot be read.
CCDictionary* readSheet(const std::string& fullPath)
{
    CCDictionary* dict = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(fullPath);
    if (!dict) {
        CCLOG("CCSpriteFrameCache: cannot read sprite sheet '%s'", fullPath.c_str());
    }
    return dict;
}

// The image file a cached texture was read from, or empty: a texture the cache does not
// hold, or holds under a key that is no file, cannot be read again after a purge.
std::string imageFileOf(CCTexture2D* texture)
{
    if (!texture) return std::string();
    // A key alone does not prove there is a file, as textures can be cached under other names. An
    // empty result makes recordSheet() mark the sheet as not reloadable.
    std::string key = CCTextureCache::sharedTextureCache()->keyForTexture(texture);
    return !key.empty() && CCFileUtils::sharedFileUtils()->isFileExist(key) ? key : std::string();
}

// Null when the entry is missing, is no dictionary or is keyed by integers, because the loops over
// frames read string keys.
CCDictionary* framesOf(CCDictionary* sheet)
{
    auto* frames = dynamic_cast<CCDictionary*>(sheet->objectForKey(std::string("frames")));
    return frames && frames->getType() != CCDictionary::kCCDictInt ? frames : nullptr;
}

} // namespace

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache()
{
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new CCSpriteFrameCache();
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache() { CC_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache); }

CCSpriteFrameCache::~CCSpriteFrameCache()
{
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
}

// Has to run before the other methods, which use both dictionaries without checking them.
bool CCSpriteFrameCache::init()
{
    if (!m_pSpriteFrames) {
        m_pSpriteFrames = new CCDictionary();
    }
    if (!m_pSpriteFramesAliases) {
        m_pSpriteFramesAliases = new CCDictionary();
    }
    m_loadedFileNames.clear();
    m_sheets.clear();
    m_sheetsByFrame.clear();
    m_frameSheet.clear();
    return true;
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(CCDictionary* dictionary, CCTexture2D* pobTexture)
{
    parseSheet(dictionary, pobTexture);
}

// Creates frames for the entries whose names are new. Returns false, with nothing stored, when
// there is no frames dictionary or the format lies outside 0 to 3. The format decides which keys
// are read, and missing metadata counts as format 0.
bool CCSpriteFrameCache::parseSheet(CCDictionary* dictionary, CCTexture2D* pobTexture, const std::string& sheetPath)
{
    if (!dictionary) {
        return false;
    }
    CCDictionary* framesDict = framesOf(dictionary);
    if (!framesDict) {
        CCLOG("CCSpriteFrameCache: sprite sheet has no 'frames' dictionary");
        return false;
    }
    int format = 0;
    if (auto* metadata = dynamic_cast<CCDictionary*>(dictionary->objectForKey(std::string("metadata")))) {
        // valueForKey() answers a missing key with an empty string, which reads as 0, so metadata
        // without a format is also taken as format 0.
        format = metadata->valueForKey(std::string("format"))->intValue();
    }
    if (format < 0 || format > 3) {
        CCLOG("CCSpriteFrameCache: unsupported sprite sheet format %d", format);
        return false;
    }

    CCDictElement* element = nullptr;
    CCDICT_FOREACH(framesDict, element)
    {
        const std::string name = element->getStrKey();
        auto* frameDict = dynamic_cast<CCDictionary*>(element->getObject());
        if (!frameDict) {
            CCLOG("CCSpriteFrameCache: frame '%s' is not a dictionary, skipped", name.c_str());
            continue;
        }
        // A name already stored keeps its frame object, so reading a dropped sheet again fills
        // only the gaps. The aliases of such an entry are skipped along with it.
        if (m_pSpriteFrames->objectForKey(name)) {
            continue;
        }
        auto text = [frameDict](const char* key) { return frameDict->valueForKey(std::string(key)); };

        auto* frame = new CCSpriteFrame();
        if (format == 0) {
            float x = text("x")->floatValue();
            float y = text("y")->floatValue();
            float w = text("width")->floatValue();
            float h = text("height")->floatValue();
            float ox = text("offsetX")->floatValue();
            float oy = text("offsetY")->floatValue();
            int ow = text("originalWidth")->intValue();
            int oh = text("originalHeight")->intValue();
            if (!ow || !oh) {
                CCLOG("CCSpriteFrameCache: frame '%s' has no originalWidth/originalHeight; anchor points will be off",
                      name.c_str());
            }
            frame->initWithTexture(pobTexture, CCRect(x, y, w, h), false, CCPoint(ox, oy),
                                   CCSize((float)std::abs(ow), (float)std::abs(oh)));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 differ only in rotation: the rotated key counts in format 2 and is
            // ignored in format 1.
            CCRect rect = CCRectFromString(text("frame")->getCString());
            bool rotated = format == 2 && text("rotated")->boolValue();
            CCPoint offset = CCPointFromString(text("offset")->getCString());
            CCSize sourceSize = CCSizeFromString(text("sourceSize")->getCString());
            frame->initWithTexture(pobTexture, rect, rotated, offset, sourceSize);
        } else {
            CCSize spriteSize = CCSizeFromString(text("spriteSize")->getCString());
            CCPoint spriteOffset = CCPointFromString(text("spriteOffset")->getCString());
            CCSize spriteSourceSize = CCSizeFromString(text("spriteSourceSize")->getCString());
            CCRect textureRect = CCRectFromString(text("textureRect")->getCString());
            bool textureRotated = text("textureRotated")->boolValue();

            if (auto* aliases = dynamic_cast<CCArray*>(frameDict->objectForKey(std::string("aliases")))) {
                CCObject* item = nullptr;
                CCARRAY_FOREACH(aliases, item)
                {
                    auto* alias = dynamic_cast<CCString*>(item);
                    if (!alias || alias->length() == 0) {
                        continue;
                    }
                    if (m_pSpriteFramesAliases->objectForKey(alias->m_sString)) {
                        CCLOG("CCSpriteFrameCache: alias '%s' already exists", alias->getCString());
                    }
                    // An alias maps to a frame name, not to the frame, so it still works as a key
                    // for reloading after the frame has been dropped. A repeated alias is logged
                    // above and then points to this name.
                    m_pSpriteFramesAliases->setObject(CCString::create(name), alias->m_sString);
                }
            }
            // The size comes from spriteSize; textureRect supplies only the origin.
            frame->initWithTexture(
                pobTexture, CCRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height),
                textureRotated, spriteOffset, spriteSourceSize);
        }
        m_pSpriteFrames->setObject(frame, name);
        // The dictionary now holds the only reference. removeUnusedSpriteFrames() depends on this:
        // a count of 1 means that nobody outside the cache keeps the frame.
        frame->release();
        // Frames from a bare dictionary have no path. Erasing an older link keeps them from being
        // counted with the sheet that supplied the name before.
        if (!sheetPath.empty()) {
            m_frameSheet[name] = sheetPath;
        } else {
            m_frameSheet.erase(name);
        }
    }
    return true;
}

// Parsing goes first, so that only a sheet that could be understood is recorded and marked as
// loaded. Once it succeeds framesOf() cannot be null, which the calls below rely on.
void CCSpriteFrameCache::loadSheet(const std::string& fullPath, CCDictionary* dictionary, CCTexture2D* texture,
                                   const std::string& texturePath)
{
    if (!parseSheet(dictionary, texture, fullPath)) return;
    recordSheet(fullPath, framesOf(dictionary), texturePath);
    m_loadedFileNames.insert(fullPath);
    cocos2d::CCLogDebug("CCSpriteFrameCache: loaded sheet %s (%u frames)", fullPath.c_str(),
                        framesOf(dictionary)->count());
}

// Clears the loaded mark only. The record in m_sheets stays, and that is what makes a later reload
// possible.
void CCSpriteFrameCache::dropSheet(const std::string& fullPath)
{
    if (m_loadedFileNames.erase(fullPath)) cocos2d::CCLogDebug("CCSpriteFrameCache: dropped sheet %s", fullPath.c_str());
}

// Keeps two lists in agreement: the sheet's frameNames and, for each of those names, the sheet's
// path in m_sheetsByFrame. Names are listed even where parseSheet() kept an older frame, since
// this sheet can supply them later.
void CCSpriteFrameCache::recordSheet(const std::string& fullPath, CCDictionary* framesDict,
                                     const std::string& texturePath)
{
    SheetRecord& sheet = m_sheets[fullPath];
    // The file may have changed since it was last read: list its names afresh.
    for (const std::string& name : sheet.frameNames) {
        auto it = m_sheetsByFrame.find(name);
        if (it == m_sheetsByFrame.end()) continue;
        std::erase(it->second, fullPath);
        if (it->second.empty()) m_sheetsByFrame.erase(it);
    }
    sheet.frameNames.clear();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(framesDict, element)
    {
        sheet.frameNames.emplace_back(element->getStrKey());
        m_sheetsByFrame[sheet.frameNames.back()].push_back(fullPath);
    }
    sheet.texturePath = texturePath;
    sheet.reloadable = !texturePath.empty();
}

// A sheet that lacks a frame no longer counts as loaded, so a later add reads the file instead of
// returning early. If sheets A and B both list 'hero', forgetting it unmarks both, while their
// other frames stay stored. The m_frameSheet entry is left in place so that reloadSheetWithFrame()
// can tell which sheet supplied the name last.
void CCSpriteFrameCache::forgetFrame(const std::string& name)
{
    m_pSpriteFrames->removeObjectForKey(name);
    auto it = m_sheetsByFrame.find(name);
    if (it == m_sheetsByFrame.end()) return;
    for (const std::string& sheet : it->second) dropSheet(sheet);
}

// Tries the recorded sheets that list the name until one brings the frame back, and returns false
// if none does. Aliases are not resolved here; the caller passes the real frame name.
bool CCSpriteFrameCache::reloadSheetWithFrame(const std::string& name)
{
    auto it = m_sheetsByFrame.find(name);
    if (it == m_sheetsByFrame.end()) return false;
    // Copied: reading a sheet again rewrites the lists.
    std::vector<std::string> sheets = it->second;
    // The sheet that provided the name last goes first: sheets that share a name may draw it
    // differently (at another size), and the caller wants the picture it had.
    auto last = m_frameSheet.find(name);
    if (last != m_frameSheet.end()) {
        auto at = std::find(sheets.begin(), sheets.end(), last->second);
        // Moves the found path to the front and keeps the order of the others: A, B, C with C
        // found becomes C, A, B.
        if (at != sheets.end()) std::rotate(sheets.begin(), at, at + 1);
    }
    for (const std::string& path : sheets) {
        auto sheet = m_sheets.find(path);
        // A sheet still marked as loaded is passed over, since adding it again would return early
        // without reading the file.
        if (sheet == m_sheets.end() || !sheet->second.reloadable || m_loadedFileNames.count(path)) continue;
        cocos2d::CCLogDebug("CCSpriteFrameCache: reading '%s' again for frame '%s'", path.c_str(), name.c_str());
        // Copied because recordSheet() assigns to this same field while the call below runs.
        const std::string texturePath = sheet->second.texturePath;
        addSpriteFramesWithFile(path.c_str(), texturePath.c_str());
        if (m_pSpriteFrames->objectForKey(name)) return true;
    }
    return false;
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture)
{
    addSheetFile(pszPlist, pobTexture, imageFileOf(pobTexture));
}

void CCSpriteFrameCache::addSheetFile(const char* pszPlist, CCTexture2D* pobTexture, const std::string& texturePath)
{
    if (!pszPlist || !*pszPlist) {
        CCLOG("CCSpriteFrameCache: empty plist name");
        return;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(pszPlist);
    if (m_loadedFileNames.count(fullPath)) {
        return;
    }
    CCDictionary* dict = readSheet(fullPath);
    if (!dict) {
        return;
    }
    loadSheet(fullPath, dict, pobTexture, texturePath);
    dict->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    if (!textureFileName || !*textureFileName) {
        CCLOG("CCSpriteFrameCache: empty texture name for '%s'", plist ? plist : "");
        return;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (!texture) {
        CCLOG("CCSpriteFrameCache: cannot load texture '%s'", textureFileName);
        return;
    }
    // Named by file, the image can be read again after a purge.
    addSheetFile(plist, texture, textureFileName);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist)
{
    if (!pszPlist || !*pszPlist) {
        CCLOG("CCSpriteFrameCache: empty plist name");
        return;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string fullPath = files->fullPathForFilename(pszPlist);
    if (m_loadedFileNames.count(fullPath)) {
        return;
    }
    CCDictionary* dict = readSheet(fullPath);
    if (!dict) {
        return;
    }

    // Checked before the texture is fetched, so a file without frames does not cause an image to
    // be loaded.
    if (!framesOf(dict)) {
        CCLOG("CCSpriteFrameCache: sprite sheet '%s' has no 'frames' dictionary", fullPath.c_str());
        dict->release();
        return;
    }

    std::string texturePath;
    if (auto* metadata = dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("metadata")))) {
        texturePath = metadata->valueForKey(std::string("textureFileName"))->m_sString;
    }
    if (!texturePath.empty()) {
        texturePath = files->fullPathFromRelativeFile(texturePath.c_str(), fullPath.c_str());
    } else {
        // No name in the sheet: the image sits next to it with the same base name.
        texturePath = fullPath;
        size_t slash = texturePath.find_last_of('/');
        size_t dot = texturePath.find_last_of('.');
        // The dot has to come after the last slash, or it belongs to a folder. 'ui.v2/hero.plist'
        // becomes 'ui.v2/hero.png', and 'ui.v2/hero' keeps its folder name intact and gives the
        // same result.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            texturePath.erase(dot);
        }
        texturePath += ".png";
        CCLOG("CCSpriteFrameCache: '%s' names no texture, trying '%s'", pszPlist, texturePath.c_str());
    }

    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (texture) {
        loadSheet(fullPath, dict, texture, texturePath);
    } else {
        CCLOG("CCSpriteFrameCache: cannot load texture '%s' for '%s'", texturePath.c_str(), pszPlist);
    }
    dict->release();
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName)
{
    if (!pobFrame || !pszFrameName) {
        return;
    }
    m_pSpriteFrames->setObject(pobFrame, std::string(pszFrameName));
    // A frame added by hand belongs to no sheet, so removeUnusedSpriteFrames() judges it by its
    // own reference count.
    m_frameSheet.erase(pszFrameName);
}

void CCSpriteFrameCache::removeSpriteFrames()
{
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    // Copied because dropSheet() erases from m_loadedFileNames during the loop. The records stay,
    // so a later lookup can read the sheets again.
    const std::set<std::string> sheets = m_loadedFileNames;
    for (const std::string& sheet : sheets) dropSheet(sheet);
}

void CCSpriteFrameCache::removeUnusedSpriteFrames()
{
    // A sheet stays whole while any of its frames is held.
    std::set<std::string> sheetsInUse;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, element)
    {
        if (element->getObject()->retainCount() == 1) continue;
        auto sheet = m_frameSheet.find(element->getStrKey());
        if (sheet != m_frameSheet.end()) sheetsInUse.insert(sheet->second);
    }
    std::vector<std::string> unused;
    CCDICT_FOREACH(m_pSpriteFrames, element)
    {
        auto sheet = m_frameSheet.find(element->getStrKey());
        // With two frames of one sheet at counts 2 and 1, the sheet is in use and both stay; once
        // both are at 1, both go. A frame without a sheet depends on its own count.
        bool drop = sheet != m_frameSheet.end() ? !sheetsInUse.count(sheet->second)
                                                : element->getObject()->retainCount() == 1;
        if (drop) unused.emplace_back(element->getStrKey());
    }
    // Names are gathered first because forgetFrame() removes entries from the dictionary the loop
    // above walks.
    for (const std::string& name : unused) {
        cocos2d::CCLogDebug("CCSpriteFrameCache: removing unused frame %s", name.c_str());
        forgetFrame(name);
    }
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* pszName)
{
    if (!pszName) {
        return;
    }
    const CCString* key = m_pSpriteFramesAliases->valueForKey(std::string(pszName));
    if (key->length()) {
        std::string target = key->m_sString;
        forgetFrame(target);
        m_pSpriteFramesAliases->removeObjectForKey(std::string(pszName));
    } else {
        forgetFrame(pszName);
    }
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    if (!plist || !*plist) {
        return;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    auto sheet = m_sheets.find(fullPath);
    if (sheet != m_sheets.end()) {
        // Its names were listed when it was read: the file need not be read again.
        const std::vector<std::string> names = sheet->second.frameNames;
        for (const std::string& name : names) forgetFrame(name);
    } else {
        // No record exists for this sheet, for instance when its frames came from a dictionary, so
        // the file itself supplies the names.
        CCDictionary* dict = readSheet(fullPath);
        if (!dict) {
            return;
        }
        removeSpriteFramesFromDictionary(dict);
        dict->release();
    }
    dropSheet(fullPath);
    // Removed on purpose: only an explicit add brings it back.
    sheet = m_sheets.find(fullPath);
    // recordSheet() sets the flag again when the sheet is next added with a known image path.
    if (sheet != m_sheets.end()) sheet->second.reloadable = false;
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(CCDictionary* dictionary)
{
    CCDictionary* framesDict = dictionary ? framesOf(dictionary) : nullptr;
    if (!framesDict) {
        return;
    }
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(framesDict, element) { forgetFrame(element->getStrKey()); }
}

bool CCSpriteFrameCache::frameUsesTexture(CCSpriteFrame* frame, CCTexture2D* texture)
{
    if (!frame->getTextureFilename().empty()) {
        // Lazily loaded frame: compare through the cache so the texture is not loaded here.
        return CCTextureCache::sharedTextureCache()->textureForKey(frame->getTextureFilename().c_str()) == texture;
    }
    return frame->getTexture() == texture;
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture)
{
    if (!texture) {
        return;
    }
    std::vector<std::string> names;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, element)
    {
        if (frameUsesTexture(static_cast<CCSpriteFrame*>(element->getObject()), texture))
            names.emplace_back(element->getStrKey());
    }
    for (const std::string& name : names) forgetFrame(name);
}

// Searches in widening steps: the frame name, then the alias, then the recorded sheets, which may
// be read again. The result is not retained for the caller, who has to retain it if it must
// outlive a later removal.
CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* pszName)
{
    if (!pszName) {
        return nullptr;
    }
    auto* frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(std::string(pszName)));
    if (!frame) {
        const CCString* key = m_pSpriteFramesAliases->valueForKey(std::string(pszName));
        // Copied, since a reload can replace the alias string that key points to.
        const std::string name = key->length() ? key->m_sString : std::string(pszName);
        frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(name));
        if (!frame && reloadSheetWithFrame(name)) {
            frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(name));
        }
        if (!frame) {
            CCLOG("CCSpriteFrameCache: frame '%s' not found", pszName);
        }
    }
    return frame;
}

} // namespace cocos2d
