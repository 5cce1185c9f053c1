#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PKDialogDelegate.h"
#include "core/PKNodeLayout.h"
#include "core/PKQuadArea.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/PKGuideDelegate.h"
#include "ui/PKAsyncLoadingLayer.h"
#include "ui/map/PKMoneyBarDelegate.h"

namespace cocos2d {
class CCLabelBMFont;
class CCLabelTTF;
class CCScene;
} // namespace cocos2d
class PKMoneyBar;
class PKTipBoard;

// The play screen of one level. The game-loading layer builds it with the level record; it
// reads the play-screen layout "GamingScene.json" and keeps every placeholder's place,
// chooses and owns the play mode of the level, queues the screen's sprite sheets on its
// loader and, once shown, forwards every frame and touch to the mode. The mode and the HUD
// reach the screen through PKGamingModeUIDelegate; dialogs through PKDialogDelegate. It also
// opens the level-end dialogs with the rewards of a first clear and shows the guides. Its
// money bar waits above the screen and slides in while a dialog that wants it is open; its
// add buttons open the shop and the add-energy dialog.
class PKGamingScene : public PKAsyncLoadingLayer,
                      public PKGamingModeUIDelegate,
                      public PKDialogDelegate,
                      public PKMoneyBarDelegate,
                      public PKGuideDelegate {
public:
    // Layout placeholders.
    enum Tag {
        kTagBackground = 15000,
        kTagFirstMaterial = 20001,
        kTagFirstWare = 30001,
        kTagTrash = 30100,
        kTagWalkA = 33349,
        kTagWalkB = 33350,
        kTagAreaC = 33351,
        kTagAreaD = 33352,
        kTagFirstSeat = 33345,
        kTagFirstRolePoint = 32001,
        kTagTipBoardImage = 10025,
        kTagTipBar = 33315,
        kTagTipBoard = 33000,
        kTagClock = 33314,
        kTagStatus = 33313,
        kTagCounter = 15001, // the counter's front, drawn over the seated customers
    };
    enum ZOrder {
        kZEffects = 90,
        kZTapEffect = 91,
        kZHud = 100,
        kZLevelEnd = 110,
        kZMoneyBar = 120,
        kZFlyingIcon = 130,
        kZGuide = 140,
    };
    static constexpr const char* kLayoutFile = "GamingScene.json";
    static constexpr unsigned int kEventCountdownStart = 2026457061u;
    static constexpr unsigned int kEventCountdownStop = 3724067187u;
    static constexpr int kSoundCountdown = 93012;
    // The money bar's left edge, and how long it takes to slide in or out.
    static constexpr float kMoneyBarX = 20.f;
    static constexpr float kMoneyBarSlideTime = 0.5f;

    // Adds the play screen to parent (tag 65283); null when parent or level is null or the
    // screen cannot be built.
    static PKGamingScene* create(cocos2d::CCScene* parent, PKLevelData* level, cocos2d::CCObject* progressTarget,
                                 SEL_PKProgress progressSelector);
    ~PKGamingScene() override;

    bool initWithLevel(PKLevelData* level);

    // Engine layer.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    // PKGamingModeUIDelegate
    PKAsyncLoadingLayer* getGameLayer() override { return this; }
    PKDialogDelegate* getDialogDelegate() override { return this; }
    void placeRole(cocos2d::CCNode* node, const std::string& rolePointName) override;
    std::string getRoleStartPoint() override { return "rp3"; }
    void placeSeat(cocos2d::CCNode* node, int index) override;
    void placeMaterial(cocos2d::CCNode* node, const std::string& slotName) override;
    void placeCookingWare(cocos2d::CCNode* node, const std::string& slotName) override;
    void placeTrash(cocos2d::CCNode* node) override;
    void placeBackground(cocos2d::CCNode* node) override;
    void setClock(cocos2d::extension::CCArmature* clock) override;
    void placeNodeAtLayout(cocos2d::CCNode* node, PKNodeLayout* layout) override;
    void placeTipBoardImage(cocos2d::CCNode* node) override;
    cocos2d::CCRect getTipBarRect() override;
    void showFoodTip(const char* foodKey, const char* message) override;
    PKNodeLayout* getRolePoint(const std::string& name) override;
    void setScore(int score) override;
    void setGameControl(PKGameHud* hud) override;
    void setTimeLeft(int seconds) override;
    void setStatusText(const char* message) override;
    void getWalkLine(float* slope, float* intercept) override;
    void showLevelEnd(PKGameResultInfo* result) override;
    PKGamingMode* getGamingMode() override { return m_mode; }
    PKLevelData* getLevelData() override { return m_level; }
    std::vector<PKQuadArea> getSeatAreas() override { return m_seatAreas; }
    void addHudNode(cocos2d::CCNode* node) override;
    void addNodeAt(cocos2d::CCNode* node, const cocos2d::CCPoint& point) override;
    void addNodeAtNode(cocos2d::CCNode* node, cocos2d::CCNode* reference, bool copyScale) override;
    void removeNode(cocos2d::CCNode* node) override;
    cocos2d::CCPoint getTopBarPoint(int kind) override;
    void addEffectNode(cocos2d::CCNode* node) override;
    void positionAtClock(cocos2d::CCNode* node) override;
    void setTapEffect(cocos2d::CCNode* node) override;
    void pauseScene() override;
    void resumeScene() override;
    void replay() override;

    // PKDialogDelegate
    void refreshMoney() override;
    void refreshEnergy() override;
    void refreshStars() override;
    void refreshMessageBadge() override {}
    void openShop(cocos2d::CCObject* page) override;
    void openMarket(int cookingWareId) override;
    void openLevelStart() override {}
    void refreshMap() override {}
    void onDialogShown(bool showMoneyBar) override;
    void flyRewardIcon(int kind, const cocos2d::CCPoint& start, cocos2d::CCObject* target,
                       cocos2d::SEL_CallFuncO selector) override;
    PKGuideDelegate* getGuideDelegate() override { return this; }
    // The money bar's strip for a dialog that brings the bar in, or while it is in.
    float getReservedTop(bool wantsMoneyBar) const override;
    // The ad banner's strip for a dialog that asks for one.
    float getReservedBottom(bool wantsBanner) const override;

    // PKMoneyBarDelegate: the shop on that page, the add-energy dialog.
    void onAddMoney(int page) override;
    void onAddEnergy() override;

    // PKGuideDelegate: the guide's mask and bubble above everything else of the screen.
    void addGuideNode(cocos2d::CCNode* node, int zOrder) override;
    // The spotlight holds the whole customer, ware, material, trash or recipe board it shows
    // and never cuts the chef in two; the arrow points at the item and keeps off the chef
    // and every other item.
    void fitGuideSpotlight(cocos2d::CCRect& hole, cocos2d::CCRect& aim,
                           std::vector<cocos2d::CCRect>& keepClear) override;

    // The first-clear rewards of a won level, granted in list order (level reward reasons).
    static void grantLevelRewards(const PKGameResultInfo* result);

    cocos2d::CCNode* getLayoutRoot() const { return m_layoutRoot; }
    PKGameHud* getGameControl() const { return m_hud; }
    cocos2d::CCLabelTTF* getStatusLabel() const { return m_statusLabel; }
    PKTipBoard* getFoodTipBoard() const { return m_foodTipBoard; }
    // The recipe board's picture behind the tip board, or null.
    cocos2d::CCNode* getTipBoardImage() const { return m_tipBoardImageLayout.node; }
    cocos2d::CCLabelBMFont* getClockLabel() const { return m_clockLabel; }
    cocos2d::extension::CCArmature* getClock() const { return m_clock; }
    int getCountdownState() const { return m_countdownState; }
    int getMoneyBarRequests() const { return m_moneyBarRequests; }
    bool isMoneyBarShown() const { return m_moneyBarShown; }
    PKMoneyBar* getMoneyBar() const { return m_moneyBar; }
    // Where the bar rests when shown, and where it waits above the screen.
    cocos2d::CCPoint moneyBarShownPlace() const;
    // The food tip's board, its picture and name plate on the wall, or none of them.
    void showTipBoard(bool shown);
    cocos2d::CCPoint moneyBarHiddenPlace() const;
    // The bar's left edge and scale between what the top left corner shows (the level clock or
    // the customer counter) and the score panel (layout root space): at the class's scale when
    // it fits, smaller when it does not.
    void moneyBarLane(float& x, float& scale) const;
    const std::map<std::string, std::unique_ptr<PKNodeLayout>>& getMaterialLayouts() const { return m_materialLayouts; }
    const std::map<std::string, std::unique_ptr<PKNodeLayout>>& getWareLayouts() const { return m_wareLayouts; }
    const std::map<std::string, std::unique_ptr<PKNodeLayout>>& getSeatLayouts() const { return m_seatLayouts; }
    // The seat areas from the walking line A-B, the far line C-D and the seat positions.
    static std::vector<PKQuadArea> seatAreasFor(const cocos2d::CCPoint& a, const cocos2d::CCPoint& b,
                                                const cocos2d::CCPoint& c, const cocos2d::CCPoint& d,
                                                const std::vector<cocos2d::CCPoint>& seats, float slope,
                                                float intercept);

private:
    PKGamingScene(cocos2d::CCObject* progressTarget, SEL_PKProgress progressSelector);
    bool readLayout();
    void chooseMode();
    // A child of the layout root with the tag, or null with a log line.
    cocos2d::CCNode* placeholder(int tag);
    void place(cocos2d::CCNode* node, PKNodeLayout& layout, bool withScale);
    void stopCountdown();

    cocos2d::CCSize m_visibleSize;
    cocos2d::CCNode* m_layoutRoot = nullptr;
    PKNodeLayout m_backgroundLayout;
    std::map<std::string, std::unique_ptr<PKNodeLayout>> m_materialLayouts;
    std::map<std::string, std::unique_ptr<PKNodeLayout>> m_wareLayouts;
    std::map<std::string, std::unique_ptr<PKNodeLayout>> m_seatLayouts;
    PKNodeLayout m_trashLayout;
    PKNodeLayout m_clockLayout;
    PKNodeLayout m_tipBoardImageLayout;
    std::map<std::string, PKNodeLayout> m_rolePoints;
    float m_walkSlope = 0.f;
    float m_walkIntercept = 0.f;
    std::vector<PKQuadArea> m_seatAreas;
    PKTipBoard* m_foodTipBoard = nullptr; // a child of the layout root
    cocos2d::CCNode* m_statusParent = nullptr;
    cocos2d::CCLabelTTF* m_statusLabel = nullptr;
    cocos2d::extension::CCArmature* m_clock = nullptr;
    cocos2d::CCLabelBMFont* m_clockLabel = nullptr;
    PKGamingMode* m_mode = nullptr;
    PKLevelData* m_level = nullptr;
    PKGameHud* m_hud = nullptr;
    // The tap effect shown now (held, so a removed one is never touched).
    cocos2d::CCNode* m_tapEffect = nullptr;
    int m_countdownState = -1;
    PKMoneyBar* m_moneyBar = nullptr; // a child of the layout root
    int m_moneyBarRequests = 0;
    bool m_moneyBarShown = false;
};
