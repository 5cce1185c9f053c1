#pragma once

#include "base/CCGeometry.h"
#include "nodes/CCNode.h"

namespace cocos2d {
class CCLabelTTF;
}

// The HUD's booster bar (bottom right): a button for each booster (never-burn,
// insta-cook, instant dish) with the number the player owns ("+" for none). A tap uses the
// booster, or asks the HUD to sell one when none is left; the tutorials ask where the
// buttons are.
class PKItemBar : public cocos2d::CCNode {
public:
    enum Tag {
        kTagSize = 239,
        kTagButtonLayer = 10000,
    };
    static constexpr const char* kLayoutFile = "uiPanels/Gaming_propsBar.ExportJson";

    static PKItemBar* create();

    void refreshCounts();
    // The button's tag is its booster id.
    void onButtonTapped(cocos2d::CCObject* sender);
    // World rectangle and centre of booster 5001, 5002 or 5003 once the bar has entered the
    // scene; zero for any other id or before.
    cocos2d::CCRect getItemButtonRect(int itemId) const;
    cocos2d::CCPoint getItemButtonPosition(int itemId) const;

    void onEnter() override;

    // The count text of a booster ("" for another id).
    std::string getCountText(int itemId) const;

private:
    PKItemBar() = default;
    bool init() override;
    void build();
    static int slotOf(int itemId);

    cocos2d::CCRect m_rects[3];
    cocos2d::CCPoint m_centres[3];
    cocos2d::CCLabelTTF* m_labels[3] = {nullptr, nullptr, nullptr};
    bool m_built = false;
};
