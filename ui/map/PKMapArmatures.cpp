/*
 * Loads armature files and hands out armatures that are already playing. The static methods keep
 * no state of their own: an armature is looked up by name, so its file has to be loaded first,
 * which the overload taking a path does itself.
 */
#include "ui/map/PKMapArmatures.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"

using namespace cocos2d;
using namespace cocos2d::extension;

void PKMapArmatures::loadFile(const std::string& path, bool registerFile)
{
    if (path.empty()) return;
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(path.c_str());
    if (registerFile) PKArmatureFileRegistry::addFile(path);
}

CCArmature* PKMapArmatures::createPlaying(const std::string& name)
{
    CCArmature* armature = CCArmature::create(name.c_str());
    if (!armature) {
        CCLOG("map: no armature '%s'", name.c_str());
        return nullptr;
    }
    // The -1 arguments and TWEEN_EASING_MAX override nothing, so movement 0 keeps the timing,
    // looping and easing stored in the file.
    armature->getAnimation()->playWithIndex(0, -1, -1, -1, TWEEN_EASING_MAX);
    return armature;
}

CCArmature* PKMapArmatures::createPlaying(const std::string& path, const std::string& name, bool registerFile)
{
    loadFile(path, registerFile);
    return createPlaying(name);
}
