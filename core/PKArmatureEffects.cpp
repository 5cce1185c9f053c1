/*
 * Builds effect armatures in layers: createOneShot calls createPlaying, which calls create, and
 * each layer passes a null on without touching it. Loading puts the file into the engine's shared
 * armature data and into PKArmatureFileRegistry, whose unloadAll later takes it out again.
 */
#include "core/PKArmatureEffects.h"

#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKGameUtils.h"

using namespace cocos2d;
using namespace cocos2d::extension;

CCArmature* PKArmatureEffects::create(const std::string& exportJsonPath)
{
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(exportJsonPath.c_str());
    // Recorded before the check below, so a file that yields no armature is still unloaded by
    // unloadAll.
    PKArmatureFileRegistry::addFile(exportJsonPath);
    std::string name = getFileBaseName(exportJsonPath);
    // The engine makes an empty armature for a name it has no data for; that is a missing effect.
    if (!CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(name.c_str())) {
        CCLOG("PKArmatureEffects: no armature '%s' in '%s'", name.c_str(), exportJsonPath.c_str());
        return nullptr;
    }
    CCArmature* armature = CCArmature::create(name.c_str());
    if (!armature) CCLOG("PKArmatureEffects: cannot create armature '%s'", name.c_str());
    return armature;
}

CCArmature* PKArmatureEffects::createPlaying(const std::string& exportJsonPath)
{
    CCArmature* armature = create(exportJsonPath);
    if (armature) armature->getAnimation()->playWithIndex(0);
    return armature;
}

CCArmature* PKArmatureEffects::createOneShot(const std::string& exportJsonPath)
{
    CCArmature* armature = createPlaying(exportJsonPath);
    if (armature) removeWhenComplete(armature);
    return armature;
}

void PKArmatureEffects::removeWhenComplete(CCArmature* armature)
{
    if (!armature) return;
    // Replaces any movement handler the armature already had. COMPLETE marks the end of a movement
    // that does not loop; a looping one reports LOOP_COMPLETE instead, so such an armature stays
    // until something else removes it.
    armature->getAnimation()->setMovementEventCallFunc(
        [](CCArmature* played, MovementEventType type, const std::string&) {
            if (type != COMPLETE) return;
            // The animation keeps the armature alive while it dispatches.
            played->getAnimation()->setMovementEventCallFunc(CCArmatureAnimation::MovementEventListener());
            played->removeFromParent();
        });
}
