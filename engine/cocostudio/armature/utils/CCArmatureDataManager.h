#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/CCDictionary.h"
#include "base/CCObject.h"
#include "cocostudio/armature/datas/CCDatas.h"

namespace cocos2d {
class CCTexture2D;
namespace extension {

// Every armature, animation and texture record loaded from armature files, by name, and
// which file brought which (so a file can be unloaded again). Loading a file also loads the
// sprite sheets its `config_file_path` lists into CCSpriteFrameCache, by file (also when
// decoded ahead), so that a sheet dropped as unused is read again when an armature asks for
// one of its frames. A file already loaded (same full path) is not read again until it is
// removed.
class CCArmatureDataManager : public CCObject {
public:
    static CCArmatureDataManager* sharedArmatureDataManager();
    // Drops every record and stops the background reader (pending async loads report nothing).
    static void purge();

    ~CCArmatureDataManager() override;
    virtual bool init();

    // A record of the same name is replaced. configFilePath names the file that brought it.
    void addArmatureData(const char* id, CCArmatureData* armatureData, const char* configFilePath = "");
    CCArmatureData* getArmatureData(const char* id);
    void removeArmatureData(const char* id);
    void addAnimationData(const char* id, CCAnimationData* animationData, const char* configFilePath = "");
    CCAnimationData* getAnimationData(const char* id);
    void removeAnimationData(const char* id);
    void addTextureData(const char* id, CCTextureData* textureData, const char* configFilePath = "");
    CCTextureData* getTextureData(const char* id);
    void removeTextureData(const char* id);

    // Reads an .ExportJson file now. Bad or missing files are logged and add nothing.
    void addArmatureFileInfo(const char* configFilePath);
    // The sprite sheet (image + plist) first, then the file.
    void addArmatureFileInfo(const char* imagePath, const char* plistPath, const char* configFilePath);
    // Reads the file on a worker thread; on the main thread (a scheduled selector) it is
    // decoded, its sprite sheets added, and target->selector(progress) is called exactly once
    // for this request, also when the file is missing, corrupt or already loaded. progress is
    // the share of the pending requests done (1.0 for the last). target is retained until then.
    void addArmatureFileInfoAsync(const char* configFilePath, CCObject* target, SEL_SCHEDULE selector);
    void addArmatureFileInfoAsync(const char* imagePath, const char* plistPath, const char* configFilePath,
                                  CCObject* target, SEL_SCHEDULE selector);
    // Removes what the file added (records and sprite frames); it may be loaded again later.
    void removeArmatureFileInfo(const char* configFilePath);

    // Adds a sprite sheet and notes it under the file that asked for it.
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath, const char* configFilePath = "");
    void addSpriteFrameFromFile(const char* plistPath, CCTexture2D* texture, const char* configFilePath);

    virtual bool isAutoLoadSpriteFile() { return m_bAutoLoadSpriteFile; }
    void setAutoLoadSpriteFile(bool autoLoad) { m_bAutoLoadSpriteFile = autoLoad; }

    CCDictionary* getArmatureDatas() const { return m_pArmarureDatas; }
    CCDictionary* getAnimationDatas() const { return m_pAnimationDatas; }
    CCDictionary* getTextureDatas() const { return m_pTextureDatas; }

private:
    CCArmatureDataManager() = default;

    // What one file added, by the file's full path.
    struct RelativeData {
        std::vector<std::string> plistFiles;
        std::vector<std::string> armatures;
        std::vector<std::string> animations;
        std::vector<std::string> textures;
    };
    RelativeData* relativeDataFor(const char* configFilePath);

    CCDictionary* m_pArmarureDatas = nullptr;
    CCDictionary* m_pAnimationDatas = nullptr;
    CCDictionary* m_pTextureDatas = nullptr;
    bool m_bAutoLoadSpriteFile = true;
    std::map<std::string, RelativeData> m_relativeDatas;
};

} // namespace extension
} // namespace cocos2d
