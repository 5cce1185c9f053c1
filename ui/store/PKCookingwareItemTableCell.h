#pragma once

#include "extensions/CCTableViewCell.h"

namespace cocos2d {
class CCNodeRGBA;
}
class PKPanelLayout;

// One offer of the market ("uiPanels/GoodItem.ExportJson"): board, the ware's picture and
// name, its level as stars, and its price, or a lock with its text (the row greyed) while it
// is not sold yet.
class PKCookingwareItemTableCell : public cocos2d::extension::CCTableViewCell {
public:
    static constexpr int kTagBoard = 1410;
    static constexpr int kTagPicture = 1411;
    static constexpr int kTagPrice = 1415;
    static constexpr int kTagFrame = 1416;
    static constexpr int kTagName = 1417;
    static constexpr int kTagLock = 1418;
    static constexpr int kTagLockText = 4344;
    // The row of level stars; star i has the tag kTagLevelStars + 1 + i.
    static constexpr int kTagLevelStars = 1419;
    static constexpr float kStarScale = 0.36f;
    static constexpr float kStarSpacing = 26.f;

    static PKCookingwareItemTableCell* create(int wareId);
    bool setWare(int wareId);
    int getWareId() const { return m_wareId; }
    // The family is the player's and its next level is not for sale yet: the card shows the
    // ware in use and the level its upgrade comes with, no lock.
    bool isInUse() const { return m_inUse; }
    cocos2d::CCNodeRGBA* getContainer() const { return m_container; }

private:
    void addLevelStars(PKPanelLayout& layout, int familyBase, int level);

    cocos2d::CCNodeRGBA* m_container = nullptr;
    int m_wareId = 0;
    bool m_inUse = false;
};
