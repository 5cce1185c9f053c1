#pragma once

#include <memory>
#include <set>
#include <string>

#include "base/CCObject.h"
#include "cocostudio/armature/datas/CCDatas.h"

namespace cocos2d {
class CCScheduler;
namespace extension {

// Reads armature files (.ExportJson / .json) into CCArmatureDataManager: armature_data,
// then animation_data, then texture_data, then (when the manager auto-loads sprite files)
// the sprite sheets of config_file_path, found next to the file. Data versions before 0.3
// (frame durations), 0.3-1.0 (frame indices) and 1.1 and later (colour objects) are read;
// colour is accepted as an object or a one-object array in every version.
//
// Bad input never stops the reader: a malformed or missing file, a missing key, a value of
// the wrong type or an unknown version logs a line naming the file and the key, and what
// could be read is kept. Main thread only, except the worker used by the async path.
class CCDataReaderHelper : public CCObject {
public:
    static CCDataReaderHelper* sharedDataReaderHelper();
    // Stops the worker thread; pending async requests are dropped without callbacks.
    static void purge();
    // Multiplies every x/y read from bones and frames (not skins). Default 1.
    static void setPositionReadScale(float scale);
    static float getPositionReadScale();
    // Forgets which files were read, so they are read again next time.
    static void clear();

    ~CCDataReaderHelper() override;

    // Skipped when the file (by full path) was read already.
    void addDataFromFile(const char* filePath);
    // See CCArmatureDataManager::addArmatureFileInfoAsync. imagePath/plistPath may be empty.
    void addDataFromFileAsync(const char* imagePath, const char* plistPath, const char* filePath, CCObject* target,
                              SEL_SCHEDULE selector);
    // Delivers finished async requests in request order (the scheduled selector; callable
    // directly).
    void addDataAsyncCallBack(float dt);
    // Blocks until the worker has read every queued file (not delivered yet), or the timeout.
    bool waitForAsyncParses(float timeoutSeconds = 10.f);
    // The same for the shared reader, when there is one (none made for it).
    static bool waitForSharedAsyncParses(float timeoutSeconds = 10.f);
    // Async requests not delivered yet.
    unsigned int pendingAsyncCount() const;

    void removeConfigFile(const char* configFile);
    bool isConfigFileLoaded(const char* filePath);

    // Decodes the text of an armature file. filePath names it in logs and locates its
    // sprite sheets. False when the text is no JSON object.
    bool addDataFromJsonCache(const std::string& content, const std::string& filePath);

private:
    CCDataReaderHelper();
    void setDeliveryScheduled(bool scheduled);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::set<std::string> m_loadedFiles; // full paths
    CCScheduler* m_pDeliveryScheduler = nullptr;
};

} // namespace extension
} // namespace cocos2d
