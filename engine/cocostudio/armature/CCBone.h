#pragma once

#include <string>

#include "base/CCAffineTransform.h"
#include "cocostudio/armature/datas/CCDatas.h"
#include "cocostudio/armature/display/CCDisplayManager.h"
#include "nodes/CCNodeRGBA.h"

namespace cocos2d {
namespace extension {

class CCArmature;
class CCTween;

// One bone of an armature: its bind pose (CCBoneData), the tween of the playing movement,
// its parent bone and its displays. Each tick the bone's transform in armature space is
// rebuilt when anything changed:
//   local = tween + bind (positions and skews), tween + bind - 1 (scales)   [data >= 0.3]
//   plus the bone node's own position / scale / rotation / skew set by code;
//   then the parent bone's matrix moves the position, scales multiply and skews add.
// getWorldInfo() holds the result (x, y, scaleX, scaleY, skewX, skewY in armature space),
// nodeToArmatureTransform() the matching matrix. Bones are children of their armature;
// their z-order (bind z + key frame z) orders the drawing.
class CCBone : public CCNodeRGBA {
public:
    static CCBone* create();
    static CCBone* create(const char* name);
    CCBone();
    ~CCBone() override;
    bool init() override;
    virtual bool init(const char* name);

    // Displays. index outside the list appends. Any node can be a display: a CCSkin or
    // sprite, a nested CCArmature, a label...
    void addDisplay(CCDisplayData* displayData, int index);
    void addDisplay(CCNode* display, int index);
    void removeDisplay(int index);
    // -1 hides. A forced switch stays until the next switch; the movement's key frames
    // leave it alone meanwhile.
    void changeDisplayByIndex(int index, bool force);
    void changeDisplayWithIndex(int index, bool force) { changeDisplayByIndex(index, force); }
    void changeDisplayByName(const char* name, bool force);
    void changeDisplayWithName(const char* name, bool force) { changeDisplayByName(name, force); }
    unsigned int getDisplayCount() const;
    CCNode* getDisplayRenderNode();
    DisplayType getDisplayRenderNodeType();
    CCDisplayManager* getDisplayManager() const { return m_pDisplayManager; }

    // Bone hierarchy (separate from the node tree: every bone is a child of the armature).
    void addChildBone(CCBone* child);
    void removeChildBone(CCBone* bone, bool recursion);
    void removeFromParent(bool recursion);
    void setParentBone(CCBone* parent);
    CCBone* getParentBone() const { return m_pParentBone; }
    CCArray* getChildBones() const { return m_pChildBones; }

    // Rebuilds the transform when dirty, then the children's.
    void update(float delta) override;

    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    // Pushes the bone's colour (its own x the armature's x the key frame tint) to the display.
    void updateColor();
    void setColorDirty(bool dirty) { m_bColorDirty = dirty; }

    // z = bind z + key frame z (data >= 0.3), else the key frame z.
    void updateZOrder();
    void setZOrder(int zOrder) override;

    CCTween* getTween() const { return m_pTween; }
    CCFrameData* getTweenData() const { return m_pTweenData; }

    void setTransformDirty(bool dirty) { m_bBoneTransformDirty = dirty; }
    bool isTransformDirty() const { return m_bBoneTransformDirty; }

    CCAffineTransform nodeToArmatureTransform() const { return m_tWorldTransform; }
    CCAffineTransform getNodeToArmatureTransform() const { return m_tWorldTransform; }
    CCAffineTransform nodeToWorldTransform() override;
    CCBaseData* getWorldInfo() const { return m_pWorldInfo; }

    // The bone's own node transform adds to the animated one.
    void setPosition(const CCPoint& position) override;
    using CCNode::setPosition;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setRotation(float rotation) override;
    void setRotationX(float rotationX) override;
    void setRotationY(float rotationY) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;

    void setBoneData(CCBoneData* boneData);
    CCBoneData* getBoneData() const { return m_pBoneData; }
    void setArmature(CCArmature* armature);
    CCArmature* getArmature() const { return m_pArmature; }
    void setChildArmature(CCArmature* childArmature);
    CCArmature* getChildArmature() const { return m_pChildArmature; }

    bool isIgnoreMovementBoneData() const { return m_bIgnoreMovementBoneData; }
    void setIgnoreMovementBoneData(bool ignore) { m_bIgnoreMovementBoneData = ignore; }

    // Blending of the bone's sprite; key frames set it. Only a function other than the
    // default one overrides the sprite's own.
    void setBlendFunc(const ccBlendFunc& blendFunc);
    ccBlendFunc getBlendFunc() const { return m_sBlendFunc; }
    bool isBlendDirty() const { return m_bBlendDirty; }
    void setBlendDirty(bool dirty) { m_bBlendDirty = dirty; }

    const std::string& getName() const { return m_strName; }
    void setName(const std::string& name) { m_strName = name; }
    // The data version of the armature (decides how the tween combines with the bind pose).
    float getDataVersion() const;

protected:
    void applyParentTransform(CCBone* parent);
    void markDirty() { m_bBoneTransformDirty = true; }

    CCBoneData* m_pBoneData = nullptr;
    CCArmature* m_pArmature = nullptr;      // weak
    CCArmature* m_pChildArmature = nullptr; // weak: owned by the display list
    CCDisplayManager* m_pDisplayManager = nullptr;
    bool m_bIgnoreMovementBoneData = false;
    ccBlendFunc m_sBlendFunc;
    bool m_bBlendDirty = false;
    CCTween* m_pTween = nullptr;
    CCFrameData* m_pTweenData = nullptr; // owned by the tween
    std::string m_strName;
    CCBone* m_pParentBone = nullptr; // weak
    CCArray* m_pChildBones = nullptr;
    bool m_bBoneTransformDirty = true;
    bool m_bColorDirty = false;
    CCAffineTransform m_tWorldTransform;
    CCBaseData* m_pWorldInfo = nullptr;
};

} // namespace extension
} // namespace cocos2d
