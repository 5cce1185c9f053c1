/*
 * Keeps armature, animation and texture records in three dictionaries by name, and notes per
 * config file which names and sprite sheets came with it. Loading is passed on to
 * CCDataReaderHelper, which decodes the file and calls back into the add methods here with the
 * file's path. Those calls fill the per-file notes, and removeArmatureFileInfo later walks them to
 * undo the load. The notes are keyed by full path, so different spellings that resolve to the same
 * path share one entry.
 */
#include "cocostudio/armature/utils/CCArmatureDataManager.h"

#include <algorithm>

#include "cocostudio/armature/utils/CCDataReaderHelper.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCSpriteFrameCache.h"

namespace cocos2d {
namespace extension {

namespace {

CCArmatureDataManager* s_sharedArmatureDataManager = nullptr;

// An empty result means no file was named; relativeDataFor then keeps no notes, and records added
// that way stay until removed by name.
std::string keyForFile(const char* path)
{
    if (!path || !*path) return std::string();
    return CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

void addUnique(std::vector<std::string>& list, const std::string& value)
{
    // A file that is read again, or that repeats a name, still lists that name once. The linear
    // search keeps the order of arrival.
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

} // namespace

CCArmatureDataManager* CCArmatureDataManager::sharedArmatureDataManager()
{
    if (!s_sharedArmatureDataManager) {
        s_sharedArmatureDataManager = new CCArmatureDataManager();
        s_sharedArmatureDataManager->init();
    }
    return s_sharedArmatureDataManager;
}

void CCArmatureDataManager::purge()
{
    // The reader goes first: its deliveries fetch the shared manager, and one arriving after the
    // release below would create a new manager and fill it.
    CCDataReaderHelper::purge();
    CC_SAFE_RELEASE_NULL(s_sharedArmatureDataManager);
}

CCArmatureDataManager::~CCArmatureDataManager()
{
    CC_SAFE_RELEASE(m_pArmarureDatas);
    CC_SAFE_RELEASE(m_pAnimationDatas);
    CC_SAFE_RELEASE(m_pTextureDatas);
}

bool CCArmatureDataManager::init()
{
    m_pArmarureDatas = new CCDictionary();
    m_pAnimationDatas = new CCDictionary();
    m_pTextureDatas = new CCDictionary();
    m_bAutoLoadSpriteFile = true;
    return true;
}

CCArmatureDataManager::RelativeData* CCArmatureDataManager::relativeDataFor(const char* configFilePath)
{
    std::string key = keyForFile(configFilePath);
    if (key.empty()) return nullptr;
    // Creates the entry when it is missing. The pointer stays valid while other files are added,
    // because std::map does not move its elements; erasing the entry ends it.
    return &m_relativeDatas[key];
}

// ---- records ----

void CCArmatureDataManager::addArmatureData(const char* id, CCArmatureData* armatureData, const char* configFilePath)
{
    if (!id || !armatureData) return;
    // The owner is noted only when a file is named. Records added from code with the default empty
    // path skip this and go straight into the dictionary.
    if (RelativeData* data = relativeDataFor(configFilePath)) addUnique(data->armatures, id);
    m_pArmarureDatas->setObject(armatureData, id);
}

CCArmatureData* CCArmatureDataManager::getArmatureData(const char* id)
{
    // The explicit std::string picks the string-keyed lookup, matching the key used when adding.
    // An unknown name gives null.
    return id ? static_cast<CCArmatureData*>(m_pArmarureDatas->objectForKey(std::string(id))) : nullptr;
}

void CCArmatureDataManager::removeArmatureData(const char* id)
{
    if (id) m_pArmarureDatas->removeObjectForKey(std::string(id));
}

void CCArmatureDataManager::addAnimationData(const char* id, CCAnimationData* animationData, const char* configFilePath)
{
    if (!id || !animationData) return;
    if (RelativeData* data = relativeDataFor(configFilePath)) addUnique(data->animations, id);
    m_pAnimationDatas->setObject(animationData, id);
}

CCAnimationData* CCArmatureDataManager::getAnimationData(const char* id)
{
    return id ? static_cast<CCAnimationData*>(m_pAnimationDatas->objectForKey(std::string(id))) : nullptr;
}

void CCArmatureDataManager::removeAnimationData(const char* id)
{
    if (id) m_pAnimationDatas->removeObjectForKey(std::string(id));
}

void CCArmatureDataManager::addTextureData(const char* id, CCTextureData* textureData, const char* configFilePath)
{
    if (!id || !textureData) return;
    if (RelativeData* data = relativeDataFor(configFilePath)) addUnique(data->textures, id);
    m_pTextureDatas->setObject(textureData, id);
}

CCTextureData* CCArmatureDataManager::getTextureData(const char* id)
{
    return id ? static_cast<CCTextureData*>(m_pTextureDatas->objectForKey(std::string(id))) : nullptr;
}

void CCArmatureDataManager::removeTextureData(const char* id)
{
    if (id) m_pTextureDatas->removeObjectForKey(std::string(id));
}

// ---- files ----

void CCArmatureDataManager::addArmatureFileInfo(const char* configFilePath)
{
    if (!configFilePath || !*configFilePath) {
        CCLOG("CCArmatureDataManager: addArmatureFileInfo without a file name");
        return;
    }
    // Called for its side effect: the file gets an entry even if reading it adds nothing.
    relativeDataFor(configFilePath);
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

void CCArmatureDataManager::addArmatureFileInfo(const char* imagePath, const char* plistPath,
                                                const char* configFilePath)
{
    if (!configFilePath || !*configFilePath) {
        CCLOG("CCArmatureDataManager: addArmatureFileInfo without a file name");
        return;
    }
    relativeDataFor(configFilePath);
    // The sheet goes in before the config file is read, and also when that file is already loaded
    // and the reader returns at once. Both paths are needed; with one missing, just the config
    // file is read.
    if (plistPath && *plistPath && imagePath && *imagePath)
        addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

void CCArmatureDataManager::addArmatureFileInfoAsync(const char* configFilePath, CCObject* target,
                                                     SEL_SCHEDULE selector)
{
    // Empty image and plist paths tell the delivery step that no extra sheet was given.
    addArmatureFileInfoAsync("", "", configFilePath, target, selector);
}

void CCArmatureDataManager::addArmatureFileInfoAsync(const char* imagePath, const char* plistPath,
                                                     const char* configFilePath, CCObject* target,
                                                     SEL_SCHEDULE selector)
{
    // A missing file name is still passed on, because the reader answers such a request with a
    // callback too.
    if (configFilePath && *configFilePath) relativeDataFor(configFilePath);
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync(imagePath, plistPath, configFilePath, target,
                                                                       selector);
}

void CCArmatureDataManager::removeArmatureFileInfo(const char* configFilePath)
{
    std::string key = keyForFile(configFilePath);
    if (key.empty()) return;
    auto it = m_relativeDatas.find(key);
    if (it != m_relativeDatas.end()) {
        // The notes are moved out and the entry erased before the records go, so the loops below
        // run on a local copy that no later change to the map can disturb.
        RelativeData data = std::move(it->second);
        m_relativeDatas.erase(it);
        for (const std::string& name : data.armatures) removeArmatureData(name.c_str());
        for (const std::string& name : data.animations) removeAnimationData(name.c_str());
        for (const std::string& name : data.textures) removeTextureData(name.c_str());
        for (const std::string& plist : data.plistFiles) {
            CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist.c_str());
        }
    }
    // Also done when no notes were found: the reader must forget the path, or the next load would
    // be skipped as already done.
    CCDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(configFilePath);
}

void CCArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                                   const char* configFilePath)
{
    if (!plistPath || !*plistPath) return;
    // Noted under the config file before loading, so that removing that file also drops the
    // sheet's frames.
    if (RelativeData* data = relativeDataFor(configFilePath)) addUnique(data->plistFiles, plistPath);
    if (imagePath && *imagePath) {
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath, imagePath);
    } else {
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath);
    }
}

void CCArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, CCTexture2D* texture,
                                                   const char* configFilePath)
{
    if (!plistPath || !*plistPath) return;
    if (RelativeData* data = relativeDataFor(configFilePath)) addUnique(data->plistFiles, plistPath);
    if (texture) {
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath, texture);
    } else {
        // Without a texture the cache has to find the image from the plist itself.
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath);
    }
}

} // namespace extension
} // namespace cocos2d
