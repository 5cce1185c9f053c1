#pragma once

#include <string>

#include "cocostudio/armature/datas/CCDatas.h"
#include "sprites/CCSprite.h"

namespace cocos2d {
namespace extension {

class CCBone;

// The sprite shown by a bone. Its own node transform is its placement relative to the bone
// (the display's skin data); the armature draws it in armature space, through the quad
// batcher, by chaining that placement with the bone's transform. boundingBox() stays
// relative to the bone; getArmatureBoundingBox() is in armature space.
class CCSkin : public CCSprite {
public:
    static CCSkin* create();
    static CCSkin* create(const char* pszFileName);
    static CCSkin* createWithSpriteFrameName(const char* pszSpriteFrameName);

    CCSkin();

    bool initWithSpriteFrameName(const char* pszSpriteFrameName) override;
    bool initWithFile(const char* pszFilename) override;

    // Placement relative to the bone: position, scales and skews (radians).
    void setSkinData(const CCBaseData& data);
    const CCBaseData& getSkinData() const { return m_sSkinData; }

    void setBone(CCBone* bone) { m_pBone = bone; }
    CCBone* getBone() const { return m_pBone; }
    const std::string& getDisplayName() const { return m_strDisplayName; }

    // Skin space -> armature space.
    CCAffineTransform getNodeToArmatureTransform();
    // Recomputes the armature-space transform (kept for callers; drawing always uses the
    // current bone transform).
    void updateArmatureTransform();
    void updateTransform() override;
    CCAffineTransform nodeToWorldTransform() override;
    CCAffineTransform nodeToWorldTransformAR();
    CCRect getArmatureBoundingBox();

    // Submits the quad in armature space; the current model-view must be the armature's.
    void drawInArmature(const ccBlendFunc& blend);
    // Alone (not shown by a bone) the skin draws as a plain sprite.
    void draw() override;

protected:
    CCBaseData m_sSkinData;
    CCBone* m_pBone = nullptr; // weak: the bone's display list owns the skin
    std::string m_strDisplayName;
    CCAffineTransform m_tArmatureTransform;
};

} // namespace extension
} // namespace cocos2d
