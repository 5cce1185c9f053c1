#pragma once

#include <string>

#include "cocos2d.h"

// Everything the chef can walk to: its identity (kind, content id, key name, layout slot),
// where the chef stands to use it and the rectangle a tap must hit.
class PKReachableItem : public cocos2d::CCNodeRGBA {
public:
    enum Kind {
        kKindNone = 0,
        kKindMaterial = 1,
        kKindSeat = 2,
        kKindDish = 3,
        kKindCookingWare = 4,
        kKindTrash = 5,
        kKindMagicHeart = 6,
        kKindGiftBox = 7,
        kKindExtendBox = 8,
        kKindDirtyTable = 9,
    };

    explicit PKReachableItem(int kind);
    ~PKReachableItem() override;

    // An item of the kind, autoreleased.
    static PKReachableItem* create(int kind);

    virtual const std::string& getSlotName() const { return m_slotName; }
    // The item is used up; table items override it.
    virtual void consume() {}

    int getKind() const { return m_kind; }
    int getItemId() const { return m_itemId; }
    void setItemId(int id) { m_itemId = id; }
    const std::string& getKeyName() const { return m_keyName; }
    void setKeyName(const std::string& keyName) { m_keyName = keyName; }
    void setSlotName(const std::string& slotName) { m_slotName = slotName; }
    const std::string& getDisplayName() const { return m_displayName; }

    void setTarget(const cocos2d::CCPoint& point, const std::string& name);
    const cocos2d::CCPoint& getTargetPoint() const { return m_targetPoint; }
    const std::string& getTargetName() const { return m_targetName; }

    // World coordinates; callers read and write it in place.
    cocos2d::CCRect& getTouchRect() { return m_touchRect; }
    void setFitRect(const cocos2d::CCRect& rect) { m_fitRect = rect; }
    void setShowTouchRect(bool show) { m_showTouchRect = show; }

    bool isSameItem(const PKReachableItem* other) const { return other && other->m_itemId == m_itemId; }

    // Scales the item into its layout placeholder and sinks it by the height it leaves free.
    void onEnter() override;
    // With showTouchRect, outlines the touch rectangle in red (a layout aid).
    void draw() override;

protected:
    int m_kind;
    std::string m_keyName;
    std::string m_slotName;
    std::string m_displayName;
    cocos2d::CCPoint m_targetPoint;
    std::string m_targetName;
    int m_itemId = 0;
    cocos2d::CCRect m_touchRect;
    bool m_showTouchRect = false;
    cocos2d::CCRect m_fitRect;

private:
    // Made on the first outlined draw.
    cocos2d::CCDrawNode* m_outline = nullptr;
};

// A soft directional shadow of the sprite drawn into a render texture placed where the sprite
// is: twelve copies of the sprite in the colour and opacity, fanned out around the angle
// (degrees, 0 = up, clockwise) up to size points away. The sprite is left as it was.
// Autoreleased; null for a sprite without a texture.
cocos2d::CCRenderTexture* createSpriteShadow(cocos2d::CCSprite* sprite, int size, int angle,
                                             const cocos2d::ccColor3B& colour, GLubyte opacity);
