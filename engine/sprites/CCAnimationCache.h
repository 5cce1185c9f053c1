#pragma once

#include "base/CCDictionary.h"
#include "base/CCObject.h"

namespace cocos2d {

class CCAnimation;

// Animations by name, added by hand or from animation plists: format 1 (name -> frame
// names + delay) and format 2 (properties.spritesheets to load first, then per animation
// frames with delay units and notification user info, delayPerUnit, loops,
// restoreOriginalFrame). Frames must already be in the sprite frame cache.
class CCAnimationCache : public CCObject {
public:
    ~CCAnimationCache() override;

    static CCAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    bool init();

    // Replaces any animation of the same name.
    void addAnimation(CCAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    // Null (with a log line) when unknown.
    CCAnimation* animationByName(const char* name);

    void addAnimationsWithDictionary(CCDictionary* dictionary);
    void addAnimationsWithFile(const char* plist);

protected:
    CCAnimationCache() = default;
    void parseVersion1(CCDictionary* animations);
    void parseVersion2(CCDictionary* animations);

    CCDictionary* m_pAnimations = nullptr;
};

} // namespace cocos2d
