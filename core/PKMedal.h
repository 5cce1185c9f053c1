#pragma once

#include "nodes/CCNode.h"

namespace cocos2d::extension {
class CCArmature;
class CCBone;
} // namespace cocos2d::extension

// A node that plays a small skeletal animation (the HUD's smile): movement 0 at once,
// movement 1 as its reaction.
class PKMedal : public cocos2d::CCNode {
public:
    // The strings are kept as given, not copied: pass strings that outlive the medal
    // (literals). Null when the armature cannot be made.
    static PKMedal* create(const char* armatureName, const char* exportJsonPath);

    virtual void playReaction();
    virtual cocos2d::extension::CCBone* getBone(const char* name);

    bool init() override;

    cocos2d::extension::CCArmature* getArmature() const { return m_pArmature; }

protected:
    PKMedal() = default;

    const char* m_pszArmatureName = nullptr;
    const char* m_pszExportJsonPath = nullptr;
    cocos2d::extension::CCArmature* m_pArmature = nullptr;
};
