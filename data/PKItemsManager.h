#pragma once

#include <map>
#include <string>

#include "cocos2d.h"
#include "gameplay/PKBaseItemDelegate.h"

class PKBaseItem;
class PKItemDelegate;

// The three boosters of a level: which are active, which two fill the HUD's booster slots,
// and the owned counts kept in the "ItemCount" record. The play mode resets it at the start
// of every level and is its delegate until the next reset. Main thread only.
class PKItemsManager : public cocos2d::CCObject, public PKBaseItemDelegate {
public:
    static constexpr int kNoItem = 5000;
    static constexpr int kNeverBurn = 5001;
    static constexpr int kInstaCook = 5002;
    static constexpr int kInstantDish = 5003;

    static PKItemsManager* getInstance();
    static void purge();

    // "" for an id that is no booster.
    std::string getItemKey(int itemId) const;
    // 5000 for a key that is no booster.
    int getItemId(const std::string& key) const;
    int getItemCount(int itemId) const;
    void setItemCount(int itemId, int count);
    bool isItemActive(int itemId) const;

    void resetForGame(PKItemDelegate* mode);
    PKItemDelegate* getMode() const { return m_mode; }
    // Spends one owned booster and starts it; false (and nothing changes) without one.
    bool useItem(int itemId);
    void activateItem(int itemId);
    // Never-burn and insta-cook only; frees the booster's slot, moving slot 2 up.
    void deactivateItem(int itemId);
    void setInstantDishActive(bool active);

    cocos2d::CCPoint getSlotPosition(int slot) override;
    int getSelectedItem(int slot) override;
    void setSelectedItem(int slot, int itemId) override;

    // The booster's item object; null for other ids.
    PKBaseItem* getItem(int itemId) const;

private:
    PKItemsManager();
    ~PKItemsManager() override;

    std::map<int, std::string> m_keys;
    std::map<int, PKBaseItem*> m_items;
    bool m_neverBurn = false;
    bool m_instaCook = false;
    bool m_instantDish = false;
    int m_slot1 = kNoItem;
    int m_slot2 = kNoItem;
    PKItemDelegate* m_mode = nullptr;
};
