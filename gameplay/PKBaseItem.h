#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocostudio/armature/CCArmature.h"

class PKAsyncLoadingLayer;
class PKBaseItemDelegate;

// The on-screen side of a booster: an announcement, then a badge that flies to a free HUD
// slot and stays while the booster works. The items manager owns one object per booster.
class PKBaseItem : public cocos2d::CCNode {
public:
    PKBaseItem(PKBaseItemDelegate* delegate, int itemId, const char* key);
    ~PKBaseItem() override;

    bool init() override;

    virtual void activate() {}
    virtual void onActivateAnimationEvent(cocos2d::extension::CCArmature* armature,
                                          cocos2d::extension::MovementEventType type, const char* movementId)
    {
    }
    virtual void deactivate() {}
    virtual void setEffectPosition(const cocos2d::CCPoint& point) {}

    int getItemId() const { return m_itemId; }
    const std::string& getKey() const { return m_key; }
    int getOwnedCount() const { return m_ownedCount; }

protected:
    PKBaseItemDelegate* m_delegate;
    int m_itemId;
    std::string m_key;
    int m_ownedCount = 0;
};

// Never-burn and insta-cook: an announcement armature, then a badge armature in a slot.
class PKBadgeItem : public PKBaseItem {
public:
    PKBadgeItem(PKBaseItemDelegate* delegate, int itemId, const char* key, const char* announcement,
                const char* badge);
    ~PKBadgeItem() override;

    void activate() override;
    void onActivateAnimationEvent(cocos2d::extension::CCArmature* armature,
                                  cocos2d::extension::MovementEventType type, const char* movementId) override;
    void deactivate() override;
    void setEffectPosition(const cocos2d::CCPoint& point) override;

    // Null while no badge is shown.
    cocos2d::extension::CCArmature* getBadge() const { return m_badge; }

private:
    std::string m_announcementName;
    std::string m_badgeName;
    cocos2d::extension::CCArmature* m_badge = nullptr;
};

class PKNeverBurnItem : public PKBadgeItem {
public:
    explicit PKNeverBurnItem(PKBaseItemDelegate* delegate);
    // Queues the booster's armature files (armatureFiles) on the play screen's loader;
    // nothing without one.
    static void preloadResources(PKAsyncLoadingLayer* layer);
    static const std::vector<std::string>& armatureFiles();
};

class PKInstaCookItem : public PKBadgeItem {
public:
    explicit PKInstaCookItem(PKBaseItemDelegate* delegate);
    static void preloadResources(PKAsyncLoadingLayer* layer);
    static const std::vector<std::string>& armatureFiles();
};

// The instant dish shows a hint board until the player has picked a seat.
class PKInstantDishItem : public PKBaseItem {
public:
    explicit PKInstantDishItem(PKBaseItemDelegate* delegate);
    static void preloadResources(PKAsyncLoadingLayer* layer);

    void activate() override;
    void deactivate() override;
};
