#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCDictionary.h"
#include "base/CCObject.h"

namespace cocos2d {

class CCSpriteFrame;
class CCTexture2D;

// Every sprite frame known by name, filled from sprite-sheet plists (formats 0 to 3) or by
// hand. A name already in the cache keeps its frame; a plist already read is not parsed
// again while every frame it names is still cached. Missing or malformed files are logged
// and add nothing.
//
// Sheets read from a file are remembered with their image. Frames that came from such a
// sheet are dropped as unused only all together, when none of them is held elsewhere, so a
// sheet's frames and its texture go at once. A frame asked for by name after such a purge
// (or after another sheet of the same names was removed) reads its sheet again (of several
// sheets listing the name, the one that provided it last: their pictures may differ); a sheet
// removed on purpose with removeSpriteFramesFromFile stays gone until it is added again.
// A sheet given a texture object is read again the same way when the texture cache holds
// that texture under an image file (as loaders that decode ahead leave it); a texture made
// otherwise cannot be read again, and such a sheet stays gone after a purge.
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
    // Drops frames nobody else holds (retain count 1); a sheet's frames only when none of
    // them is held.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* pszName);
    // The frames the sheet listed when it was read (the file is read only for a sheet never
    // read before).
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(CCDictionary* dictionary);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

    // The frame under this name or alias; null (with a log line) when unknown. A purged
    // sheet that names the frame is read again first.
    CCSpriteFrame* spriteFrameByName(const char* pszName);

protected:
    // A sheet read from a file: its image (empty when the caller gave a texture object that
    // names no image file, which cannot be read again) and every frame name it lists.
    struct SheetRecord {
        std::string texturePath;
        std::vector<std::string> frameNames;
        bool reloadable = false;
    };

    CCSpriteFrameCache() = default;
    // False when the dictionary is no usable sheet. Frames added are counted as the sheet's
    // when sheetPath is not empty.
    bool parseSheet(CCDictionary* dictionary, CCTexture2D* texture, const std::string& sheetPath = std::string());
    // texturePath names the texture's file, when known, for reading the sheet again.
    void addSheetFile(const char* plist, CCTexture2D* texture, const std::string& texturePath);
    // Parses a read plist and records it as loaded.
    void loadSheet(const std::string& fullPath, CCDictionary* dictionary, CCTexture2D* texture,
                   const std::string& texturePath);
    void recordSheet(const std::string& fullPath, CCDictionary* framesDict, const std::string& texturePath);
    // Takes one name out of the cache; every sheet listing it counts as not loaded any more.
    void forgetFrame(const std::string& name);
    // A sheet stops counting as loaded here (logged at debug level, as every load is).
    void dropSheet(const std::string& fullPath);
    // Reads again a purged sheet that lists this name; false when there is none.
    bool reloadSheetWithFrame(const std::string& name);
    bool frameUsesTexture(CCSpriteFrame* frame, CCTexture2D* texture);

    CCDictionary* m_pSpriteFrames = nullptr;
    CCDictionary* m_pSpriteFramesAliases = nullptr;
    // Full paths of the plists whose frames are all in the cache.
    std::set<std::string> m_loadedFileNames;
    // Every plist read by file, by full path.
    std::unordered_map<std::string, SheetRecord> m_sheets;
    // Frame name -> full paths of the sheets that list it.
    std::unordered_map<std::string, std::vector<std::string>> m_sheetsByFrame;
    // Frame name -> full path of the sheet file that provided it last (none when a frame of
    // no file replaced it). Kept when the frame goes: that sheet is the one read again.
    std::unordered_map<std::string, std::string> m_frameSheet;
};

} // namespace cocos2d
