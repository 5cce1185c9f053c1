#pragma once

#include <set>
#include <string>

#include "base/CCDictionary.h"
#include "base/CCObject.h"

namespace cocos2d {

class CCSpriteFrame;
class CCTexture2D;

// Every sprite frame known by name, filled from sprite-sheet plists (formats 0 to 3) or by
// hand. A name already in the cache keeps its frame; a plist already read is not parsed
// again until frames are removed. Missing or malformed files are logged and add nothing.
class CCSpriteFrameCache : public CCObject {
public:
    ~CCSpriteFrameCache() override;

    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    bool init();

    // Texture = metadata textureFileName relative to the plist, else the plist name with .png.
    void addSpriteFramesWithFile(const char* pszPlist);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture);
    // Adds the frames described by an already-read sheet dictionary.
    void addSpriteFramesWithDictionary(CCDictionary* pobDictionary, CCTexture2D* pobTexture);
    void addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName);

    void removeSpriteFrames();
    // Drops frames nobody else holds (retain count 1).
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* pszName);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(CCDictionary* dictionary);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

    // The frame under this name or alias; null (with a log line) when unknown.
    CCSpriteFrame* spriteFrameByName(const char* pszName);

protected:
    CCSpriteFrameCache() = default;
    // False when the dictionary is no usable sheet.
    bool parseSheet(CCDictionary* dictionary, CCTexture2D* texture);
    bool frameUsesTexture(CCSpriteFrame* frame, CCTexture2D* texture);

    CCDictionary* m_pSpriteFrames = nullptr;
    CCDictionary* m_pSpriteFramesAliases = nullptr;
    // Full paths of the plists read so far.
    std::set<std::string> m_loadedFileNames;
};

} // namespace cocos2d
