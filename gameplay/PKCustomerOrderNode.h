#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

class PKFood;

// The bubble above a customer: it shows the dish the customer wants (only the first of its
// dishes), a count badge when it wants the same dish two or three times, and keeps the keys
// of the dishes still to serve. Serving a dish goes through it. Owns the dishes it shows.
class PKCustomerOrderNode : public cocos2d::CCNodeRGBA {
public:
    enum LayoutMode {
        kLayoutNone = 0,
        kLayoutOneDish = 1,
        kLayoutSameDishTwice = 2,
        kLayoutTwoDishes = 3,
        kLayoutManyDishes = 4,
    };
    // What serveDish did.
    enum ServeResult {
        kRefused = 0,
        kOrderedDish = 1,
        kOtherDish = 2,
    };

    // Null without the bubble picture "orderBg.png".
    static PKCustomerOrderNode* create(const cocos2d::CCSize& itemSize);
    ~PKCustomerOrderNode() override;

    // One more dish of the key ("a&b" is two dishes shown as one combined picture); a mystery
    // dish shows the mystery animation instead of its picture.
    void addDish(const std::string& key, bool mystery);
    // Takes the dish off the order: 0 refused (no price, or not wanted and acceptAny unset),
    // 1 a dish of the order, 2 another dish taken in place of the first (acceptAny).
    int serveDish(PKFood* dish, bool acceptAny);
    size_t getDishCount() const { return m_dishKeys.size(); }
    // Null when no dish is left.
    const char* getFirstDishKey() const;
    // Chooses the layout for the dishes left and shows the first dish.
    void layout();
    // "orderCount2.png" for 2, "orderCount3.png" for 3, no badge otherwise.
    void showCountBadge(int count);

    void onEnter() override;

    int getLayoutMode() const { return m_layoutMode; }
    const std::vector<PKFood*>& getFoods() const { return m_foods; }
    const std::vector<std::string>& getDishKeys() const { return m_dishKeys; }
    cocos2d::CCSprite* getBadge() const { return m_badge; }
    // The count the badge shows (2 or 3), 0 without a badge.
    int getBadgeCount() const { return m_badge ? m_badgeCount : 0; }
    cocos2d::CCSprite* getBackground() const { return m_background; }

private:
    PKCustomerOrderNode() = default;
    bool initWithItemSize(const cocos2d::CCSize& itemSize);
    void clearFoods();

    int m_layoutMode = kLayoutNone;
    cocos2d::CCSize m_itemSize;
    std::vector<PKFood*> m_foods;
    std::vector<std::string> m_dishKeys;
    cocos2d::CCSprite* m_background = nullptr;
    cocos2d::CCSprite* m_badge = nullptr;
    int m_badgeCount = 0;
};
