#pragma once

#include "base/CCWeakRef.h"
#include <string>

#include "core/PKBaseDialog.h"

// A cooking ware or booster that a newly reached level unlocks, inside an unlock animation
// over a rotating light, with its name, on an invisible mask (a dimming one for a purchase).
// The first tap anywhere (or the back key) runs the callback and removes the dialog at once.
class PKUnlockItemDialog : public PKBaseDialog {
public:
    // The item's name, over the unlock animation's ribbon (its bind pose).
    static constexpr float kNameY = 200.f;

    // An id of 4001-4998 (cooking ware) or 5001-5018 (booster); null for anything else.
    static PKUnlockItemDialog* create(int itemId);
    // The same with a name of its own on the ribbon and a line under the item (a purchase that
    // names what the player got: "Cutting board Lv.1", "Bought!").
    static PKUnlockItemDialog* create(int itemId, const std::string& name, const std::string& line);
    // The room of the name on the unlock animation's ribbon, and of the line under the item.
    static constexpr float kNameWidth = 320.f;
    static constexpr float kLineY = -220.f;
    static constexpr float kLineWidth = 600.f;
    static constexpr int kTagLine = 3;
    void setCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFunc selector);

    void onShowFinished() override {}
    void onHideFinished() override { close(); }
    void onMaskTapped(cocos2d::CCObject* touch) { close(); }
    void showStarBurst();

    cocos2d::CCNode* getItemNode() const { return m_item; }
    const std::string& getItemName() const { return m_name; }

private:
    PKUnlockItemDialog() : PKBaseDialog(nullptr) {}
    bool initWithItem(int itemId, const std::string& name, const std::string& line);
    void close();

    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFunc m_selector = nullptr;
    cocos2d::CCNode* m_item = nullptr;
    std::string m_name;
    bool m_closed = false;
};
