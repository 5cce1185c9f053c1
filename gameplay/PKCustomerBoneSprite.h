#pragma once

#include "gameplay/PKCustomerAnimate.h"

namespace cocos2d::extension {
class CCArmature;
}

// A skeletal figure: the armature named after the kind's frame name, playing its movements
// 0 to 3. The sprite takes the armature's size and anchor, so the figure's box is where the
// armature draws.
class PKCustomerBoneSprite : public PKCustomerAnimate {
public:
    // Null when the armature data is not loaded.
    static PKCustomerBoneSprite* create(const PKCustomerInfo& info);

    void playAnimation(int index) override;
    virtual cocos2d::CCSize getFigureSize() const;

    cocos2d::extension::CCArmature* getArmature() const { return m_armature; }

private:
    bool initWithInfo(const PKCustomerInfo& info);

    cocos2d::extension::CCArmature* m_armature = nullptr;
};
