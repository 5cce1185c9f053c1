#include "gameplay/PKGamingSceneLookup.h"

#include "director/CCDirector.h"
#include "nodes/CCScene.h"

using namespace cocos2d;

bool isGamingSceneRunning()
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene) return false;
    // Only the play screen is given this tag at the top of a scene; the class check joins
    // here once the play screen exists.
    return scene->getChildByTag(kGamingSceneTag) != nullptr;
}
