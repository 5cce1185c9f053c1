#pragma once

#include <string>

#include "core/PKDialogDelegate.h"
#include "gameplay/PKGuideDelegate.h"
#include "ui/PKAsyncLoadingLayer.h"
#include "ui/map/PKMapDelegate.h"
#include "ui/map/PKMoneyBarDelegate.h"

namespace cocos2d {
class CCLabelTTF;
class CCScene;
class CCSprite;
} // namespace cocos2d
class PKButtonLayer;
class PKDataManager;
class PKLevelData;
class PKMap;
class PKMapDesignDatabase;
class PKMoneyBar;

// The world-map screen between levels: the scrolling map of the current map type, the money
// bar and the buttons along the screen edges (inbox, title panel or back to the main map,
// Christmas map, more games, settings, online gift, market, lucky spin). It opens the map's
// dialogs, switches maps behind a cloud cover, keeps the inbox badge current, starts the two
// map tip guides and serves dialogs, the money bar, guides and the map through its delegate
// interfaces. It is built inside a loading layer and loads its sheets and armatures through
// its loader base.
//
// Class-wide state outlives the scene: the level whose start dialog opens (s_currentLevel;
// a loading layer returning after a failed level reopens it), whether the next entry shows
// the title panel, and whether the map is on screen and usable (isMapActive).
class PKMapScene : public PKAsyncLoadingLayer,
                   public PKDialogDelegate,
                   public PKMoneyBarDelegate,
                   public PKGuideDelegate,
                   public PKMapDelegate {
public:
    static constexpr int kTag = 65282;
    // The main map's barrier levels whose win opens the Christmas and the Festora map.
    static constexpr int kChristmasSwitchFrom = 168;
    static constexpr int kFestoraFrom = 408;

    // Children of the scene (tags).
    enum ChildTag {
        kButtonLayerTag = 9,
        kTopStripTag = 10,
        kScreenMaskTag = 18,
        kQuitQuestionTag = 19,
        kCloudCoverTag = 21
    };
    // Buttons of the edge button layer.
    enum ButtonTag {
        kInboxButton = 10,
        kLuckySpinButton = 12,
        kMenuButton = 13,
        kMarketButton = 14,
        kOnlineGiftButton = 15,
        kSettingsButton = 16,
        kSwitchButton = 20,
        kMoreGamesButton = 22,
        // The gameplay-video service's community of uploaded videos (shown with a service).
        kCommunityButton = 24,
    };
    // Z-orders of the scene's children.
    enum ZOrder {
        kMapZ = 0,
        kButtonsZ = 1,
        kDialogZ = 30,
        kMoneyBarZ = 40,
        kFlyingIconZ = 50,
        kTitlePanelZ = 55,
        kScreenMaskZ = 60,
        kGuideZ = 70,
        kCloudZ = 90,
        kQuitZ = 100,
    };

    // Adds the scene to parent (tag kTag) and starts loading; null when parent is null or
    // init fails.
    static PKMapScene* create(cocos2d::CCScene* parent, cocos2d::CCObject* progressTarget,
                              SEL_PKProgress progressSelector);
    // After the player's records changed elsewhere (a cloud copy, a restore, a login):
    // moves the open level on and, when the map scene runs, shows the saved map again.
    static void refreshRunningMap();
    // The map scene of the running scene, or null.
    static PKMapScene* getRunningMap();

    static int getCurrentLevelOfRun() { return s_currentLevel; }
    static void setCurrentLevelOfRun(int level) { s_currentLevel = level; }
    static bool willShowTitlePanel() { return s_showTitlePanel; }
    // Back to the state of a new run (the shutdown ends one).
    static void resetRun();

    PKMapScene(cocos2d::CCObject* progressTarget, SEL_PKProgress progressSelector);
    ~PKMapScene() override;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override;

    // After a won level: the map plays what the win changed once the entry transition ends.
    // wonLevel (when not -1) becomes the current level first: a refresh of the records while
    // the map came back (a cloud sync) sets the current level to the open one.
    void startProgressAnimation(int wonLevel = -1);
    // A CCInteger 1 shows the full-screen mask (the rewarded video), anything else hides it.
    void showScreenMask(cocos2d::CCObject* flag);

    // --- PKDialogDelegate ---
    void refreshMoney() override;
    void refreshEnergy() override;
    void refreshStars() override;
    void refreshMessageBadge() override;
    void openShop(cocos2d::CCObject* page) override;
    void openMarket(int cookingWareId) override;
    void openLevelStart() override;
    void refreshMap() override;
    void onDialogShown(bool) override {}
    void flyRewardIcon(int kind, const cocos2d::CCPoint& point, cocos2d::CCObject* target,
                       cocos2d::SEL_CallFuncO selector) override;
    PKGuideDelegate* getGuideDelegate() override { return this; }
    // The shelf the money bar stands on (the bar stays over every dialog).
    float getReservedTop(bool wantsMoneyBar) const override;
    // The ad banner's strip for a dialog that asks for one.
    float getReservedBottom(bool wantsBanner) const override;

    // --- PKMoneyBarDelegate ---
    void onAddMoney(int page) override;
    void onAddEnergy() override;

    // --- PKGuideDelegate ---
    void addGuideNode(cocos2d::CCNode* node, int zOrder) override;

    // --- PKMapDelegate ---
    PKAsyncLoadingLayer* getScene() override { return this; }
    PKDialogDelegate* getDialogDelegate() override { return this; }
    int getCurrentLevel() override { return s_currentLevel; }
    void setCurrentLevel(int level) override { s_currentLevel = level; }
    void openBarrierDialog(PKBarrierInfo* barrier) override;
    void openLevel() override { openLevelStart(); }

    // The level record openLevelStart opens (with its play-screen background), or null.
    PKLevelData* levelDataForStart();
    // The play-screen background key of a level on a map type.
    static int windowTextureKey(int level, int mapType);
    // Switches to another map type (0: the other of main and Christmas) at once.
    void switchMap(int type);
    // Drops the sheets and textures nothing holds: what only the maps left used.
    void releasePicturesOfMapsLeft(float dt = 0.f);
    // The badge of the inbox button for a count.
    void refreshMessageCount(int count);
    // Starts a tip guide unless it is done or another guide runs; its second step points at
    // the switch button (the more-games button for "TipForFestora").
    void startTipGuide(const char* name);

    void onButton(cocos2d::CCObject* sender);
    void onTapLevel(cocos2d::CCObject* level);
    void onTapBarrier(cocos2d::CCObject* barrierId);
    void onMapEntered(cocos2d::CCObject* object);
    void onProfileReady(cocos2d::CCObject* userId);
    void onMessageUpdate(cocos2d::CCObject* object);
    void onVideoLoaded(cocos2d::CCObject* object);
    void onMovieFinished(cocos2d::CCObject* object);
    void onPromotionsFetched(cocos2d::CCObject* object);
    void onTitlePanelLeft(cocos2d::CCObject* object);
    void onBarrierDialogHidden(cocos2d::CCObject* object);
    void onChristmasDialogResult(cocos2d::CCObject* result);
    void onCloudCovered(cocos2d::CCObject* mapType);
    void onQuitConfirmed();
    void onRefreshTimer(float dt);

    PKMap* getMap() const { return m_map; }
    PKMoneyBar* getMoneyBar() const { return m_moneyBar; }
    bool isMoneyBarShown() const { return m_moneyBarShown; }
    // The shelf along the top of the screen under the money bar; the map stays below it.
    float getTopStripHeight() const { return m_topStrip; }
    bool isProgressAnimationPending() const { return m_progressPending; }
    PKButtonLayer* getButtonLayer();
    cocos2d::CCNode* getButton(int tag);
    cocos2d::CCSprite* getBadgeBackground() const { return m_badgeBackground; }
    cocos2d::CCLabelTTF* getBadgeLabel() const { return m_badgeLabel; }
    // The place of the money bar on screen.
    cocos2d::CCPoint moneyBarPlace() const;

private:
    static int s_currentLevel;
    static bool s_showTitlePanel;

    // Barrier repair: a fixed level whose barrier the records lost gets it back, already open.
    void checkBarrierStart();
    PKMap* createMap(int type);
    void addDialog(cocos2d::CCNode* dialog, int zOrder = kDialogZ);
    void startCloudSwitch(int type);
    // overFrames: under the clouds, which open on the new map's entry: it makes its window's
    // parts over frames (PKMap::enterOverFrames) instead of at once.
    void changeMap(int type, bool overFrames);
    void hideMoneyBar();
    void showMoneyBar();
    void wiggleOnlineGift();
    void pulse(cocos2d::CCNode* button);
    void updateMenuButtonImage();
    void updateMoreGamesButton(int type, int mainOpenLevel);
    cocos2d::CCNode* addEdgeButton(cocos2d::CCNode* button, int tag, float scale);

    PKDataManager* m_data = nullptr;
    PKMapDesignDatabase* m_db = nullptr;
    PKMap* m_map = nullptr;
    PKMoneyBar* m_moneyBar = nullptr;
    // Height of the shelf along the top that the money bar stands on (0 until it is made).
    float m_topStrip = 0.f;
    bool m_moneyBarShown = false;
    bool m_progressPending = false;
    bool m_observingBarrierDialog = false;
    // A switch left maps behind: their pictures go once the new map has entered.
    bool m_mapsLeft = false;
    cocos2d::CCSprite* m_badgeBackground = nullptr;
    cocos2d::CCLabelTTF* m_badgeLabel = nullptr;
};
