#pragma once

#include <set>
#include <string>

#include "base/CCDictionary.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/datas/CCDatas.h"
#include "nodes/CCNodeRGBA.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {
namespace extension {

// A skeletal figure made from armature data loaded by CCArmatureDataManager: one CCBone
// per bone of the data (children of this node, ordered by their z), an animation that
// plays the movements, and the bones' displays drawn in z order (sprites through the quad
// batcher, other display nodes visited in place).
//
// Node space is armature space. The content size is the box of the first pose; the anchor
// point starts where the armature's origin sits in that box, so the origin stays at the
// position until the anchor is changed. Colour and opacity cascade to every bone's display.
// While running the armature updates itself every tick (pausing the node pauses it;
// removing it keeps the animation state, which continues when it is added again).
class CCArmature : public CCNodeRGBA, public CCBlendProtocol {
public:
    // An empty armature.
    static CCArmature* create();
    // Null (with a log line) when no armature data of that name is loaded.
    static CCArmature* create(const char* name);
    static CCArmature* create(const char* name, CCBone* parentBone);

    CCArmature();
    ~CCArmature() override;

    bool init() override;
    virtual bool init(const char* name);
    virtual bool init(const char* name, CCBone* parentBone);

    // parentName "" (or unknown, logged) makes a root bone.
    virtual void addBone(CCBone* bone, const char* parentName);
    virtual CCBone* getBone(const char* name) const;
    virtual void changeBoneParent(CCBone* bone, const char* parentName);
    // recursion: the bone's child bones go too; otherwise they become root bones.
    virtual void removeBone(CCBone* bone, bool recursion);
    CCDictionary* getBoneDic() { return m_pBoneDic; }
    // Top bone whose display contains the point (armature space), or null.
    CCBone* getBoneAtPoint(float x, float y);

    // Union of the shown displays, in the parent's space.
    CCRect boundingBox() override;
    // The same union in armature space (zero rect without any shown display).
    CCRect getBoundingBoxInArmatureSpace();
    // Content size and anchor from the current pose.
    void updateOffsetPoint();
    const CCPoint& getOffsetPoint() const { return m_obOffsetPoint; }
    void setAnchorPoint(const CCPoint& point) override;
    void setContentSize(const CCSize& size) override;

    void update(float dt) override;
    // Recomputes the bones' transforms without advancing the animation.
    void updateBones();
    void visit() override;
    void draw() override;
    void onEnter() override;
    void onExit() override;

    CCArmatureAnimation* getAnimation() const { return m_pAnimation; }
    void setAnimation(CCArmatureAnimation* animation);
    CCArmatureData* getArmatureData() const { return m_pArmatureData; }
    void setArmatureData(CCArmatureData* armatureData);
    const std::string& getName() const { return m_strName; }
    void setName(const std::string& name) { m_strName = name; }
    // The bone this armature is a display of (nested armatures), or null.
    CCBone* getParentBone() const { return m_pParentBone; }
    void setParentBone(CCBone* parentBone) { m_pParentBone = parentBone; }
    float getVersion() const { return m_pArmatureData ? m_pArmatureData->dataVersion : 0.f; }
    bool getArmatureTransformDirty() const { return m_bArmatureTransformDirty; }

    // Used for the bones' sprites whose key frames set no blending of their own.
    void setBlendFunc(ccBlendFunc blendFunc) override;
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

protected:
    CCBone* createBone(const char* boneName);
    void drawBone(CCBone* bone);

    CCArmatureData* m_pArmatureData = nullptr;
    CCArmatureAnimation* m_pAnimation = nullptr;
    CCDictionary* m_pBoneDic = nullptr;
    CCArray* m_pTopBoneList = nullptr;
    std::string m_strName;
    CCBone* m_pParentBone = nullptr; // weak
    ccBlendFunc m_sBlendFunc;
    bool m_bBlendFuncSet = false;
    bool m_bArmatureTransformDirty = true;
    CCPoint m_obOffsetPoint;
    CCPoint m_obRealAnchorPointInPoints;
    // Bones being created (guards against parent cycles in the data).
    std::set<std::string> m_creating;
};

} // namespace extension
} // namespace cocos2d
