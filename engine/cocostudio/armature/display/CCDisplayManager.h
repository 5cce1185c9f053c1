#pragma once

#include "base/CCArray.h"
#include "base/CCGeometry.h"
#include "cocostudio/armature/datas/CCDatas.h"
#include "cocostudio/armature/display/CCDecorativeDisplay.h"

namespace cocos2d {
class CCNode;
namespace extension {

class CCBone;
class CCSkin;

// A bone's display list and which entry shows now (-1: none). A display switched with
// force stays until the next switch: key frames of the animation then leave it alone.
class CCDisplayManager : public CCObject {
public:
    static CCDisplayManager* create(CCBone* bone);
    CCDisplayManager() = default;
    ~CCDisplayManager() override;
    bool init(CCBone* bone);

    // One entry per display of the bind data; the nodes are made at once.
    void initDisplayList(CCBoneData* boneData);

    // Replaces the entry at index, or appends when index is outside the list.
    void addDisplay(CCDisplayData* displayData, int index);
    // Any node: a CCSkin or sprite, a nested CCArmature, a label...
    void addDisplay(CCNode* display, int index);
    void removeDisplay(int index);

    CCArray* getDecorativeDisplayList() { return m_pDecoDisplayList; }

    // index -1 shows nothing. Out-of-range indices are logged and ignored.
    void changeDisplayByIndex(int index, bool force);
    void changeDisplayWithIndex(int index, bool force) { changeDisplayByIndex(index, force); }
    void changeDisplayByName(const char* name, bool force);
    void changeDisplayWithName(const char* name, bool force) { changeDisplayByName(name, force); }

    CCNode* getDisplayRenderNode() const { return m_pDisplayRenderNode; }
    DisplayType getDisplayRenderNodeType();
    // The render node when it is a skin of this bone (drawn through the quad path).
    CCSkin* getRenderSkin() const { return m_pRenderSkin; }
    int getCurrentDisplayIndex() const { return m_iDisplayIndex; }
    unsigned int getDisplayCount() const { return m_pDecoDisplayList ? m_pDecoDisplayList->count() : 0; }

    void setCurrentDecorativeDisplay(CCDecorativeDisplay* decoDisplay);
    CCDecorativeDisplay* getCurrentDecorativeDisplay() const { return m_pCurrentDecoDisplay; }
    CCDecorativeDisplay* getDecorativeDisplayByIndex(int index);

    void setVisible(bool visible);
    bool isVisible() const { return m_bVisible; }

    CCSize getContentSize();
    // The shown display's box in armature space (zero when nothing shows).
    CCRect getBoundingBox();
    CCPoint getAnchorPoint();
    CCPoint getAnchorPointInPoints();

    // Point in armature space.
    bool containPoint(const CCPoint& point);
    bool containPoint(float x, float y) { return containPoint(CCPoint(x, y)); }

    bool getForceChangeDisplay() const { return m_bForceChangeDisplay; }
    void setForceChangeDisplay(bool force) { m_bForceChangeDisplay = force; }

protected:
    CCArray* m_pDecoDisplayList = nullptr;
    CCDecorativeDisplay* m_pCurrentDecoDisplay = nullptr; // owned by the list
    CCNode* m_pDisplayRenderNode = nullptr;               // owned by the entry
    CCSkin* m_pRenderSkin = nullptr;
    int m_iDisplayIndex = -1;
    bool m_bForceChangeDisplay = false;
    bool m_bVisible = true;
    bool m_bLoggedBadIndex = false;
    CCBone* m_pBone = nullptr; // weak: the bone owns us
};

} // namespace extension
} // namespace cocos2d
