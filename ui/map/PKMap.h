#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "extensions/CCScrollView.h"
#include "nodes/CCLayer.h"

#include "cocostudio/armature/animation/CCArmatureAnimation.h"
namespace cocos2d {
class CCTexture2D;
}
class PKButtonLayer;
class PKContinousClound;
class PKDataManager;
class PKHeadNode;
class PKLevelBtnPool;
class PKLevelButton;
class PKMapDelegate;
class PKMapPart;
class PKMapDesignDatabase;
class PKRemoteDBObject;
struct PKMapDesignInfo;
struct PKMapPartState;
struct PKNodeLayout;

// One world map: a tall picture made of stacked parts that the player scrolls vertically,
// with a button for every level, the button of the barrier that blocks the way, the
// player's head beside the open level (or at the barrier), friends' heads beside the levels
// they have reached, animals and armatures, head carriers at barriers, drifting clouds and
// an optional cross-promotion button.
//
// Everything a part shows comes from its map-design record and the part's layout file,
// whose nodes only give tags, positions, scales, rotations and z-orders. Only the parts
// within one part of the current part are built; the others are released, so at most three
// part pictures exist at a time. Level buttons come from a pool. The parts two away are
// made ahead, a few units of work a frame, off the scene graph (PKMapPart): a part that
// comes into the window is put in whole, and no frame makes a whole part.
//
// The concrete maps (PKMap_Normal, PKMap_Christmas, PKMap_Festora) set the part count and
// base offset, build the scroll view through initMap and add what is their own.
//
// Container tags: part picture i × 10000, part 0's picture 0, the other items of part i
// i × 10000 + 1, + 2, ... in the order they are made; friends' heads kFriendHeadTagBase +
// level (a range no part uses); the player's head, the selection effect and the two button
// layers -1. In the button layer a level button has its level as tag, a barrier button its
// barrier id.
class PKMap : public cocos2d::CCLayer, public cocos2d::extension::CCScrollViewDelegate {
public:
    static constexpr float kPartSize = 1024.f;
    static constexpr float kTopLimit = 200.f;
    static constexpr int kFriendHeadTagBase = 1000000;
    // No level: the demo level is level 0.
    static constexpr int kNoLevel = -1;
    static constexpr int kPromotionAnimation = 508;
    // Parts this far from the current part are made ahead: their pictures both ways, their
    // items on the way the map scrolls (both ways while it stands).
    static constexpr int kPrepareDistance = 2;
    // Units of work (a band of a picture, an item) a frame gives each part made ahead; more
    // when the scroll would bring the part in before it is made.
    static constexpr int kUnitsPerFrame = 2;
    static constexpr int kSpareFrames = 2;
    // Part pictures (or their storage, kept for the next ones) a map holds at most: those of
    // its window and of the parts made ahead.
    static constexpr int kPicturesHeld = 3 + 2 * (kPrepareDistance - 1);
    // Where a head stands beside a button where that covers nothing (see headPlaceBeside), and
    // the selection effect under the button.
    static const cocos2d::CCPoint kHeadOffset;
    static const cocos2d::CCPoint kEffectOffset;

    ~PKMap() override;

    void onEnter() override;
    void onExit() override;
    // Each frame: how fast and which way the map scrolls, and the parts made ahead go on.
    void update(float dt) override;

    // Queues the map's sheet and every map animation's armature file in the scene's loader.
    virtual void queueResources();
    // Rebuilds the map around the focus item after the player's data changed.
    virtual void refresh();
    void scrollViewDidScroll(cocos2d::extension::CCScrollView* view) override;
    void scrollViewDidZoom(cocos2d::extension::CCScrollView*) override {}
    virtual void onLevelButtonClicked(cocos2d::CCObject* sender);
    virtual void onBarrierButtonClicked(cocos2d::CCObject* sender);
    // Sets the content offset at once.
    virtual void scrollTo(const cocos2d::CCPoint& offset);
    // Keeps the map out of the top `points` of the screen (the scene's strip under the money
    // bar): the map is drawn, scrolled and tapped below it, and the focus item is centred in
    // what remains.
    void setTopInset(float points);
    // Touches that began on a button still scroll the map.
    virtual void onButtonLayerTouch(cocos2d::CCTouch* touch, int phase);
    // Builds the parts within one part of the current part and releases the others.
    virtual void updateParts();
    // Starts making the parts two away (see kPrepareDistance) and drops what is further: those
    // pictures leave the texture cache, so at most five part pictures are held. The parts
    // made ahead hold their pictures, so a purge of unused textures does not drop them.
    void preparePartsAhead();
    // Whether part i has been made ahead, complete, and waits to come into the window.
    bool isPartPrepared(int part) const;
    // Called before the map enters (under a cover that waits for its entry): the parts of its
    // window are made as parts ahead are, a few units of work a frame each, and put in whole;
    // only then does it post its entry. Anything that builds the parts at once (a scroll to
    // another part, a refresh) ends the entry there.
    void enterOverFrames() { m_entering = true; }
    bool isEntering() const { return m_entering; }
    // What the map that replaces this one can use, before it enters, which spares it large
    // allocations: the storage of this map's part pictures (they leave the texture cache, so
    // this map must not be shown again) and its pool of level buttons (this map's buttons
    // return to it as this map leaves).
    void handOverTo(PKMap& next);
    // Parts put into the window made ahead, and those that had to be made (or finished) at once.
    int getPartsMadeAhead() const { return m_partsMadeAhead; }
    int getPartsMadeAtOnce() const { return m_partsMadeAtOnce; }
    // Reads the part's layout once into its record.
    virtual void loadPartLayout(PKMapDesignInfo* info);
    virtual void refreshFriendHeads();
    virtual void updateFriendHead(PKLevelButton* button);

    // The player's head shows the player's picture (own board), or the default one.
    void refreshOwnHead();
    // The scroll view and both button layers.
    void setTouchEnabled(bool enabled) override;
    // The store id of the first "app" entry of the promotion feed (autoreleased), or null.
    static const char* getPromotionAppleId();
    // hasPromotion: a CCBool.
    void showPromotionButton(cocos2d::CCObject* hasPromotion);
    void onPromotionsFetched(cocos2d::CCObject* object);
    void onPromotionButtonClicked(cocos2d::CCObject* sender);

    // After a won level: prepare works out what the win changed (before the scene's entry
    // transition ends; the map's touch goes off when the head has to move), play shows it.
    virtual void prepareProgressAnimation();
    virtual void playProgressAnimation();
    // The barrier at the open level has just been opened.
    virtual void onBarrierOpened();
    void continueProgress();
    void moveHeadToBarrier();
    void moveHeadToNextLevel();
    void progressToNextLevel();
    void progressToBarrier();
    void progressToNextBook();
    void openNextLevelStart();
    void onHeadArrived();
    void onHeadAtBarrier();
    void onBarrierAnimationEvent(cocos2d::extension::CCArmature* armature, cocos2d::extension::MovementEventType type,
                                 const char* movementId);
    void afterBarrierOpened();
    void scrollToNextLevel();
    void onShareClosed(cocos2d::CCObject* object);
    void onTransportStart(cocos2d::CCObject* object);
    void onTransportReach(cocos2d::CCObject* object);
    // The unlocked item a won level shows: its unlock item unless it is a cooking ware the
    // player already owns at that level or above; 0 none.
    int prepareUnlockItem(int level) const;
    // How long the head walks between two points: 180 points a second, at most 2 s.
    static float walkDuration(const cocos2d::CCPoint& from, const cocos2d::CCPoint& to);
    // The opening armature's file of a barrier's unlock armature name.
    static const char* barrierArmatureFile(const std::string& armatureName);
    bool isProgressing() const { return m_progressing; }
    bool isBarrierReached() const { return m_barrierReached; }
    bool isShowingUnlockedItem() const { return m_showUnlockedItem; }
    int getUnlockItemId() const { return m_unlockItemId; }
    // The level whose improved stars are still to pop; kNoLevel when none.
    int getStarsLevel() const { return m_starsLevel; }
    bool areStarsImproved() const { return m_starsImproved; }
    void onTransportRemoved(cocos2d::CCObject* object);

    // The bottom of part i in the container.
    float partBottom(int part) const { return kPartSize * (float)(part - 1) + m_baseOffset; }
    // The content offset that shows the focus item mid-screen.
    float focusOffset() const;
    // The lowest content offset the map allows.
    float lowerLimit() const;
    // int(-offsetY / part height) + 1.
    static int partAtOffset(float offsetY);

    unsigned int getPartCount() const { return m_partCount; }
    float getBaseOffset() const { return m_baseOffset; }
    float getContainerHeight() const { return m_containerHeight; }
    int getCurrentPart() const { return m_currentPart; }
    float getTargetOffset() const { return m_targetOffset; }
    bool isPartBuilt(int part) const;
    int getPromotionTag() const { return m_promotionTag; }
    const cocos2d::CCSize& getViewSize() const { return m_viewSize; }
    cocos2d::extension::CCScrollView* getScrollView() const { return m_scrollView; }
    cocos2d::CCNode* getContainer() const { return m_container; }
    PKButtonLayer* getButtonLayer() const { return m_buttonLayer; }
    PKButtonLayer* getPromotionLayer() const { return m_promotionLayer; }
    PKHeadNode* getPlayerHead() const { return m_head; }
    cocos2d::extension::CCArmature* getSelectEffect() const { return m_selectEffect; }
    PKContinousClound* getClouds() const { return m_clouds; }
    PKLevelBtnPool* getPool() const { return m_pool; }
    PKMapDelegate* getDelegate() const { return m_delegate; }
    // The friend's head beside a level, or null.
    PKHeadNode* getFriendHead(int level) const;
    // Where a head (the player's or a friend's) stands beside the button at `button` (container
    // space): kHeadOffset from it where the head covers no button of the map (a level's face
    // and star slots, a barrier) nor the demo level's stage, else the nearest place around it
    // that covers none (the least covering one where every place covers something).
    cocos2d::CCPoint headPlaceBeside(const cocos2d::CCPoint& button);
    // The demo level's stage around its button, as the map's picture draws it: its posts and
    // lamps (content/art/worldmap.py, demo_stage), relative to the button's position.
    static const cocos2d::CCRect kDemoStage;
    PKLevelButton* getLevelButton(int level) const;

protected:
    explicit PKMap(PKMapDelegate* delegate);

    // The concrete maps' create: their part count and base offset, then their init.
    template <class Map>
    static Map* createMap(Map* map, unsigned int parts, float baseOffset)
    {
        map->m_partCount = parts;
        map->m_baseOffset = baseOffset;
        if (!map->init()) {
            delete map;
            return nullptr;
        }
        map->autorelease();
        return map;
    }
    // The first time in a run (fetched is the map's class-wide flag): when the player is
    // logged in and the friend list has come, each friend's record of this map is asked
    // for, so friends' heads can be placed.
    static void fetchFriendRecordsOnce(bool& fetched, PKRemoteDBObject* (PKDataManager::*record)(const char*));

    // The engine layer and the scroll view with its container and button layers; the
    // concrete maps call it from their init with their container height and the extra
    // room below the content their lower scroll limit allows.
    bool initMap(float containerHeight, float lowerMargin, bool withPromotionLayer);
    // Reads every part's layout and centres the map on the barrier or the current level.
    void findFocusItem();
    // Fades out the map's buttons whose top comes up to the strip over the map (hiding their
    // numbers meanwhile) and hides those it would cut; shows the others whole.
    void fadeAtTheTop();
    // Parts the main map shows below part 1.
    void setHasPart0(bool hasPart0) { m_hasPart0 = hasPart0; }

    PKMapDesignDatabase* m_db = nullptr;
    PKDataManager* m_data = nullptr;
    PKMapDelegate* m_delegate = nullptr;
    cocos2d::extension::CCScrollView* m_scrollView = nullptr;
    cocos2d::CCNode* m_container = nullptr;
    PKButtonLayer* m_buttonLayer = nullptr;
    PKContinousClound* m_clouds = nullptr;
    PKLevelBtnPool* m_pool = nullptr;
    PKHeadNode* m_head = nullptr;
    cocos2d::extension::CCArmature* m_selectEffect = nullptr;
    PKButtonLayer* m_promotionLayer = nullptr;
    std::map<int, bool> m_builtParts;
    float m_lastOffset = 0.f;
    int m_currentPart = 0;
    float m_targetOffset = 0.f;
    cocos2d::CCSize m_viewSize;
    // World height of the view's top edge under the top strip (0: no strip).
    float m_shownTop = 0.f;

    // Progress after a won level: while it runs the head waits at the level just won and
    // the stars of the stars level are left to the animation.
    int m_unlockItemId = 0;
    // The level just won, taken when the progress is prepared: the map's current level may be
    // set anew meanwhile (a refresh of the records sets it to the open level).
    int m_progressLevel = 0;
    bool m_progressing = false;
    bool m_showUnlockedItem = false;
    // Not 0, which is the demo level.
    int m_starsLevel = kNoLevel;
    bool m_starsImproved = false;
    bool m_barrierReached = false;

    unsigned int m_partCount = 0;
    float m_baseOffset = 0.f;
    int m_promotionTag = 0;

private:
    // The head walks to the target of a part (none: it stays) and the view follows.
    void moveHead(int part, const cocos2d::CCPoint& target, cocos2d::SEL_CallFunc arrival);
    void scrollToTarget(int w);
    int findTarget(int level, bool barrier, cocos2d::CCPoint& position);
    void buildPart(int part);
    void attachPart(PKMapPart& part);
    void releasePart(int part);
    std::string picturePath(int part) const;
    PKMapPartState partState() const;
    // Queues the makers of the part's items, for that state.
    void planItems(PKMapPart& part, const PKMapPartState& state);
    void makeLevelButton(PKMapPart& part, const PKMapPartState& state, int level, const cocos2d::CCPoint& at);
    void makeBarrier(PKMapPart& part, const PKMapPartState& state, int id, const PKNodeLayout& layout,
                     const cocos2d::CCPoint& shift);
    void makeDecoration(PKMapPart& part, int tag, PKNodeLayout& layout, const cocos2d::CCPoint& shift);
    void makeCarrier(PKMapPart& part, const PKMapPartState& state, const PKMapDesignInfo& info,
                     const cocos2d::CCPoint& shift);
    void makeStillImage(PKMapPart& part, int tag, const PKNodeLayout& layout, const cocos2d::CCPoint& shift);
    // Frames until the part comes into the window at the present speed; INT_MAX when it
    // does not come.
    int framesUntilInWindow(int part) const;
    bool wantsItemsAhead(int part) const;
    void dropPartOutOfReach(int part);
    void preparePartsInReach();
    int picturesInUse() const;
    // Storage for the pictures the parts made ahead will need, up to kPicturesHeld (at most
    // `most` made in this call), shaped like the current part's picture.
    void fillSpareTextures(int most);
    // Spare storage for a picture not loaded yet (autoreleased), or null.
    cocos2d::CCTexture2D* takeSpareTexture(const std::string& picture);
    // The entry over frames: the window's parts start, then go on a few units a frame.
    void startWindowParts();
    void continueEntry();
    void removeButtonsOfPart(int part);
    void placeHead(const cocos2d::CCPoint& buttonPosition);
    // What a button of the map covers, in container space, made from the design of every part
    // once: each level's face and star slots, each barrier's picture; empty before the map's
    // sheet is loaded.
    const std::vector<cocos2d::CCRect>& buttonFootprints() const;
    void removeFriendHead(int level);
    void clearFriendHeads();

    float m_containerHeight = 0.f;
    float m_lowerMargin = 0.f;
    bool m_hasPart0 = false;
    std::map<int, PKHeadNode*> m_friendHeads; // retained
    mutable std::vector<cocos2d::CCRect> m_buttonFootprints;
    mutable bool m_buttonFootprintsMade = false;
    // The button the player's head walks to.
    cocos2d::CCPoint m_headButton;
    std::map<int, std::unique_ptr<PKMapPart>> m_preparedParts;
    std::vector<cocos2d::CCTexture2D*> m_spareTextures; // retained
    float m_offsetAtLastUpdate = 0.f;
    float m_scrollSpeed = 0.f; // points in the last frame
    int m_heading = -1;        // toward lower (-1) or higher (1) parts, the last way it went
    int m_partsMadeAhead = 0;
    int m_partsMadeAtOnce = 0;
    bool m_entering = false;
};
