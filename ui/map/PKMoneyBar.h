#pragma once

#include <string>

#include "base/CCWeakRef.h"
#include "nodes/CCNode.h"

namespace cocos2d {
class CCLabelTTF;
}
class PKButtonLayer;
class PKEnergyManager;
class PKMoneyBarDelegate;

// The strip of the map and the play screen with the player's coins, gems and energy (with
// the time to the next energy point, or "Full"), and on the map the star total of the
// current map. Its add buttons ask the screen for the shop or the add-energy dialog. It keeps
// itself current from notifications and the energy countdown, which it holds as a child
// (so that it ticks) while it is on screen, and tells where its icons are so currency icons
// can fly from and to them.
class PKMoneyBar : public cocos2d::CCNode {
public:
    // Tags of the layout "uiPanels/MoneyBar.ExportJson".
    enum Tag {
        kBackground = 1873,
        kCoinIcon = 1876,
        kCashIcon = 1877,
        kAddCoinButton = 1878,
        kAddCashButton = 1879,
        kCoinLabel = 1880,
        kCashLabel = 1881,
        kEnergyIcon = 2301,
        kAddEnergyButton = 2303,
        kEnergyLabel = 2304,
        kEnergyStatus = 2641,
        kStarBack = 2310,
        kStarIcon = 2311,
        kStarDecoration = 2312,
        kStarLabel = 2313,
    };
    static constexpr const char* kLayoutFile = "uiPanels/MoneyBar.ExportJson";

    // hideStars: no star counter (the play screen). Null when the bar cannot be made.
    static PKMoneyBar* create(PKMoneyBarDelegate* delegate, bool hideStars);
    ~PKMoneyBar() override;

    void refreshMoney();
    void refreshEnergy();
    void refreshStars();

    // World position of each icon's origin, computed now (and kept).
    cocos2d::CCPoint getEnergyIconPosition();
    cocos2d::CCPoint getCashIconPosition();
    cocos2d::CCPoint getCoinIconPosition();
    cocos2d::CCPoint getStarIconPosition();

    void onButton(cocos2d::CCObject* sender);
    void onEnergyChanged();
    void onBecomeActive(cocos2d::CCObject* object);
    void onRefreshMoney(cocos2d::CCObject* object);
    void onRefreshEnergy(cocos2d::CCObject* object);
    void onRefreshStars(cocos2d::CCObject* object);

    void onEnter() override;
    void onExit() override;

    // "%d" in Chinese, two spaces before the number in the other game languages. From
    // 10000 on, the count is cut to thousands, millions or billions ("12K", "999K", "1.2M",
    // "2.1B"), so the largest wallet stays on its plate.
    static std::string formatCount(int value, int gameLanguage);
    static std::string shortCount(int value);
    PKButtonLayer* getButtonLayer() const { return m_buttonLayer; }
    int getDisplayedMapType() const { return m_displayedMapType; }

private:
    PKMoneyBar() = default;
    bool init(PKMoneyBarDelegate* delegate, bool hideStars);
    void replaceWithButton(int tag);
    void replaceWithLabel(int tag, cocos2d::CCLabelTTF* label);
    // The energy status ("Full" or the time to the next point) centred on its place.
    void centreStatus(cocos2d::CCLabelTTF* status) const;
    void replaceStarIcon(const char* frame);
    // Sets the text and bounces the label when the text changed.
    void updateCount(int tag, int value);
    cocos2d::CCPoint iconPosition(int tag, cocos2d::CCPoint& kept);

    PKMoneyBarDelegate* m_delegate = nullptr;
    // The energy countdown (a singleton that may be purged while a bar still exists).
    PKEnergyManager* energy();
    cocos2d::CCWeakRef m_energy;
    PKButtonLayer* m_buttonLayer = nullptr;
    cocos2d::CCPoint m_energyIconPosition;
    cocos2d::CCPoint m_cashIconPosition;
    cocos2d::CCPoint m_coinIconPosition;
    cocos2d::CCPoint m_starIconPosition;
    int m_displayedMapType = 0;
    cocos2d::CCPoint m_statusAt;
};
