#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "data/PKGuideStep.h"
#include "data/PKLevelReward.h"
#include "gameplay/PKCookingWareDelegate.h"
#include "gameplay/PKCustomerDelegate.h"
#include "gameplay/PKItemDelegate.h"
#include "gameplay/PKOrderGeneratorDelegate.h"
#include "gameplay/PKRoleDelegate.h"

class PKCookingWare;
class PKCookingwareWastageManager;
class PKCustomerSeat;
class PKGameHud;
class PKGamePlayData;
class PKGuideManager;
class PKGameResultInfo;
class PKGamingModeUIDelegate;
class PKIntervalCounter;
class PKLevelData;
class PKLevelFreeze;
class PKMaterial;
class PKOrderGenerator;
class PKRole;
class PKTrash;

// The game loop of one level: it owns the chef, the counter seats, the shelf materials, the
// cooking wares, the trash can, the order generator and the HUD, seats the customers as they
// arrive, turns taps into the chef's walks, books every payment, runs the love bar and heart
// mode, and ends and settles the level. The play screen creates it (reference count 1, the
// screen releases it), forwards frames and touches, and is reached only through the UI
// delegate. The concrete modes decide what limits a level.
class PKGamingMode : public cocos2d::CCObject,
                     public PKRoleDelegate,
                     public PKCustomerDelegate,
                     public PKCookingWareDelegate,
                     public PKOrderGeneratorDelegate,
                     public PKItemDelegate {
public:
    static constexpr float kLoveFull = 40.0f;
    static constexpr float kLoveDrainPerFrame = 1.0f / 15.0f;
    static constexpr float kInstaCookSeconds = 20.0f;
    static constexpr int kSoundCountdown = 93012;
    static constexpr int kSoundPublic = 93003;
    static constexpr int kSoundCustomer = 93013;
    static constexpr unsigned kEventRefuse = 3992679300u;
    static constexpr unsigned kEventClick = 1063914081u;
    static constexpr unsigned kEventCoin = 2311674058u;
    static constexpr unsigned kEventHeartMode = 947002407u;
    static constexpr const char* kTapEffectFile = "effects/clickEffect/clickEffect.ExportJson";

    ~PKGamingMode() override;

    // The level cannot be played when this is not empty (an item without a standing point).
    const std::string& getLoadError() const { return m_loadError; }

    virtual void update(float dt) override;
    virtual void start();
    virtual void begin();
    virtual void pause();
    virtual void resume();
    virtual void reset();
    virtual void restart(cocos2d::CCObject* sender);
    virtual void win();
    virtual void checkGameOver();
    // The continue offer's answer: a CCBool, true when the player paid to go on.
    virtual void continueGame(cocos2d::CCObject* choice);
    virtual bool onTouchBegan(const cocos2d::CCPoint& point);
    virtual void onTouchEnded(const cocos2d::CCPoint& point);
    virtual bool isValidMode() = 0;

    // PKRoleDelegate
    std::string getRoleStartPoint() override;
    void onRoleReachItem(PKReachableItem* item) override;
    void onRoleEndFinished() override;
    PKAsyncLoadingLayer* getGameLayer() override;

    // PKCustomerDelegate
    void onCustomerSeated(PKCustomer* customer) override;
    void onCustomerPaid(PKCustomer* customer) override;
    void onCustomerLeft(PKCustomer* customer) override {}
    void onOrderPlaced(PKCustomer* customer) override;
    void onCustomerDropItem(PKCustomer* customer, PKReachableItem* item) override;
    void onCustomerLeftEffect(PKReachableItem* seat) override;
    bool isHeartModeActive() override { return m_heartMode; }
    int getLevelNumber() override;
    int getLevelType() override;
    float getWalkLineY(float x) override { return m_walkSlope * x + m_walkIntercept; }
    cocos2d::CCSize getOrderItemSize() override { return cocos2d::CCSize(80, 80); }
    std::vector<PKCustomer*> getAllCustomers() override;
    bool isMakeFoodGuideRunning() override;
    std::string popRandomFriendId() override;
    PKGamingModeUIDelegate* getUIDelegate() override { return m_ui; }

    // PKCookingWareDelegate
    void onFoodCooked(PKCookingWare* ware, PKFood* dish) override {}
    void onFoodBurnt(PKCookingWare* ware, PKFood* dish) override {}
    void onWareBroken(PKCookingWare* ware, bool breaksNow) override;
    PKCookingwareWastageManager* getWastageManager() override { return m_wastageManager.get(); }

    // PKOrderGeneratorDelegate
    unsigned int getRemainingCookTime(int familyId) override;
    int getWareLevel(int familyId) override;
    std::vector<PKCustomerOrder*> getSeatedCustomers() override;
    int getSeatedCustomerCount() override;
    const char* getRequiredCustomerName() override;

    // PKItemDelegate
    void addItemUseCount(int itemId) override;
    cocos2d::CCPoint getTopBarPoint(int kind) override;
    void addEffectNode(cocos2d::CCNode* node) override;
    void setNeverBurn(bool on) override;
    void setInstaCook(bool on) override;
    void setInstantDishActive(bool on) override;
    std::map<int, PKCookingWare*>* getCookingWares() override { return &m_cookingWares; }

    // Level set-up; also run again by a replay.
    void prepareLevel(PKLevelData* level);
    void prepareFood(const char* foodKey);
    // One order for the generator, with its customer's figure queued and its foods prepared
    // (the tutorial and practice modes build their orders with it).
    void addOrder(const char* foodKey, const char* customerKey, const char* secondFoodKey, int count, float weight);
    bool addSpecialWare(int wareId);
    bool isSecretCustomer(const std::string& customerKey) const;
    PKCustomerSeat* findSeatOfCustomer(PKCustomer* customer) const;

    bool isStopped() const { return m_stopped; }
    bool isRunning() const { return m_running; }
    // A guide runs over the level's play (not over its result): the level's end waits for it.
    bool isGuideOverPlay() const;
    bool isResetting() const { return m_resetting; }
    bool isInstantDishActive() const { return m_instantDishActive; }

    void setHeartMode(bool on);
    // The love gain of a customer who paid, by its remaining patience (0 to 1).
    void addLove(float patience);
    // The love loss of a customer who paid nothing.
    void loseLove();
    void onSmileArrived();
    void onCoinsArrived(cocos2d::CCObject* amount);
    PKCustomerSeat* pickFreeSeat();
    bool hasBusySeat() const;
    float getElapsedTime() const { return m_elapsed; }
    // The guide rectangle of seat number n (1-based).
    cocos2d::CCRect getSeatGuideRect(int seatNumber);
    // Uses one gift or extension box left on a seat; its kind (7 or 8), 0 when none is left.
    int useLeftoverBox();
    void settleLevel();
    void onInterstitialDismissed(cocos2d::CCObject* result);
    void onAppBecomeInactive(cocos2d::CCObject*);
    // A guide ended: the play goes on (the dirty-table lesson's hand leaves).
    void onGuideComplete(cocos2d::CCObject*);
    // The player touched the dirty table during its guide: the hand shows how to rub.
    void onMuckyTapped(cocos2d::CCObject*);

    int getScore() const { return m_score; }
    int getShownScore() const { return m_shownScore; }
    // The stars (0 to 3) a score earns on this level.
    int starsForScore(int score) const;
    // The HUD shows the score now, as the level ends with it, rather than when the coins
    // still flying to it arrive.
    void showFinalScore();
    float getLove() const { return m_love; }
    bool isHeartDraining() const { return m_heartDrain; }
    const std::vector<float>& getArrivals() const { return m_arrivals; }
    unsigned int getRequiredCount() const { return m_requiredCount; }
    unsigned int getRequiredProgress() const { return m_requiredProgress; }
    const std::string& getRequiredFood() const { return m_requiredFood; }
    const std::string& getRequiredCustomer() const { return m_requiredCustomer; }
    float getInstaCookTime() const { return m_instaCookTime; }
    PKRole* getRole() const { return m_role; }
    PKTrash* getTrash() const { return m_trash; }
    const std::vector<PKCustomerSeat*>& getSeats() const { return m_seats; }
    const std::map<std::string, PKMaterial*>& getMaterials() const { return m_materials; }
    PKGameHud* getHud() const { return m_hud; }
    PKGamePlayData* getPlayData() const { return m_playData; }
    PKOrderGenerator* getOrderGenerator() const { return m_orderGenerator.get(); }
    PKLevelData* getLevelData() const { return m_level; }
    const std::vector<std::string>& getServedFriends() const { return m_servedFriends; }
    int getBestScore() const { return m_bestScore; }
    int getBestStars() const { return m_bestStars; }
    // The goal of the level: first star and the requirement met.
    bool isGoalReached() const;

    // The item-position table shared by every mode: slot name -> standing point name.
    static void loadItemPositions();
    // The standing point of a slot, or null.
    static const char* findItemRolePoint(const std::string& slotName);
    static void clearItemPositions();

protected:
    // The recipe board's picture ("tip_board.png"), or null.
    cocos2d::CCSprite* getTipBoardPicture() const { return m_tipBoard; }
    PKGamingMode(PKGamingModeUIDelegate* ui, PKLevelData* level, int seatCount);

    // The concrete mode's customer of a due arrival at a free seat.
    virtual void spawnCustomer(PKCustomerSeat* seat) = 0;
    // An extension box reached or left over.
    virtual void applyExtension(PKReachableItem* box) {}
    virtual bool onTap(const cocos2d::CCPoint& point);
    virtual bool dispatchTouchToWares(const cocos2d::CCPoint& point);

    // Set-up steps the concrete constructors finish with.
    // Loads the sound bank of every ware family in the kitchen once.
    void registerWareSounds();
    // The tutorials' orders: the record's guide orders (no second food, weight 1), then the
    // sound banks of the wares they need.
    void addGuideOrders(const PKLevelData& level);
    void setOrderGenerator(std::unique_ptr<PKOrderGenerator> generator);
    void placeLevelBackground();
    // The seating shared by the modes: dirty-table draw, then the seat takes the order.
    void seatOrder(PKCustomerSeat* seat, PKCustomerOrder* order);
    // Used up every box left on the seats; true when one of them was an extension box.
    bool useLeftoverBoxes();
    // The floating "+amount" sign of a box at its place on screen (picture, its scale, end scale).
    void showBoxSign(cocos2d::CCNode* box, const char* frameName, float pictureScale, int amount, float endScale);
    static cocos2d::CCPoint worldPositionOf(cocos2d::CCNode* node);
    void scheduleArrivalsAfterContinue();
    PKGameResultInfo* buildResult(int stars) const;

    // A new guide step (not done).
    static std::unique_ptr<PKGuideStep> createGuideStep(const std::string& text, int kind,
                                                        std::unique_ptr<PKGuideTarget> target);
    // The guide's screen is the play screen.
    void lendGuideScreen();
    // Starts a first-time guide of the guide table on the play screen, its current step
    // pointing at the target (when one is given), and holds the play. False when another
    // guide runs, the guide was seen or the table lacks it.
    bool startFirstTimeGuide(const char* name, const PKGuideTarget* target);
    // The tutorials' guided tap on a customer: the chef walks to the first taken seat whose
    // area holds the point and the tip board shows its order; false when none does.
    bool walkToTakenSeat(const cocos2d::CCPoint& point);
    // The tutorials wait for the end of the guide's last step with this handler.
    void observeGuideCompletion(cocos2d::SEL_CallFuncO handler);
    // A customer at its seat, and a booster button of the HUD, as guide targets.
    PKGuideTarget customerTarget(PKCustomer* customer);
    PKGuideTarget propTarget(int itemId);

    PKGamingModeUIDelegate* m_ui;
    PKLevelData* m_level;
    PKGuideManager* m_guideManager = nullptr;
    bool m_running = false;
    bool m_stopped = true;
    bool m_resetting = false;
    float m_elapsed = 0.0f;
    int m_score = 0;
    int m_shownScore = 0;
    PKGameHud* m_hud = nullptr;
    std::vector<PKCustomerSeat*> m_seats;
    std::unique_ptr<PKOrderGenerator> m_orderGenerator;
    std::unique_ptr<PKIntervalCounter> m_muckyCounter;
    unsigned int m_requiredCount = 0;
    unsigned int m_requiredProgress = 0;
    float m_love = 0.0f;

private:
    using ItemHandler = bool (PKGamingMode::*)(PKReachableItem*);

    bool handleMaterial(PKReachableItem* item);
    bool handleSeat(PKReachableItem* item);
    bool handleCookingWare(PKReachableItem* item);
    bool handleTrash(PKReachableItem* item);
    bool handleMagicHeart(PKReachableItem* item);
    bool handleGiftBox(PKReachableItem* item);
    bool handleExtendBox(PKReachableItem* item);
    bool handleDirtyTable(PKReachableItem* item);
    PKCustomerSeat* seatHolding(PKReachableItem* item) const;

    void loadSounds();
    void unloadSounds();
    void setUpRequirement();
    void addWare(PKCookingWare* ware, const std::string& slotName);
    // Looks up the slot's standing point; a slot without one makes the level unplayable.
    void assignStandingPoint(PKReachableItem* item, const std::string& slotName);
    void updateArrivals();
    void updateHeartMode();
    void showOrderTip(PKCustomer* customer);
    void serveInstantDish(PKCustomer* customer);
    void playTapEffect(const cocos2d::CCPoint& point);
    void onTapEffectMovement(cocos2d::extension::CCArmature* armature, cocos2d::extension::MovementEventType type,
                             const char* movementId);
    void countRequirement(PKCustomer* customer, int dishCount, int patienceMark);
    void scheduleNextArrival();
    void markNewWares();
    void popInNewWares();
    void onNewWareShown(cocos2d::CCNode* ware);
    void openLevelGoal();
    void useChosenOrganics();
    void refreshLoveBar();
    // The nodes of the level that a pause holds still.
    std::vector<cocos2d::CCNode*> levelNodes() const;

    std::string m_loadError;
    ItemHandler m_itemHandlers[10] = {};
    PKRole* m_role = nullptr;
    std::map<std::string, PKMaterial*> m_materials;
    std::map<int, PKCookingWare*> m_cookingWares;
    std::set<int> m_wareSoundFamilies;
    PKTrash* m_trash = nullptr;
    cocos2d::CCSprite* m_tipBoard = nullptr;
    bool m_heartMode = false;
    bool m_heartDrain = false;
    std::vector<PKCustomer*> m_tipQueue;
    std::vector<float> m_arrivals;
    std::string m_requiredFood;
    std::string m_requiredCustomer;
    float m_instaCookTime = 0.0f;
    bool m_instantDishActive = false;
    float m_walkSlope = 0.0f;
    float m_walkIntercept = 0.0f;
    PKGamePlayData* m_playData = nullptr;
    uint64_t m_frameCount = 0;
    uint64_t m_lastCoinFrame = 0;
    int m_bestScore = 0;
    int m_bestStars = 0;
    std::vector<std::string> m_friendNamePool;
    std::vector<std::string> m_servedFriends;
    std::unique_ptr<PKCookingwareWastageManager> m_wastageManager;
    struct NewWareMarker {
        PKCookingWare* ware;
        float scale;
    };
    std::vector<NewWareMarker> m_newWareMarkers;
    cocos2d::CCNode* m_tapEffect = nullptr;
    PKGameResultInfo* m_pendingResult = nullptr;
    std::vector<PKLevelReward> m_rewards;
    bool m_returnedCustomerGuidePending = false;
    // The dirty-table lesson's rubbing hand while "IntroMucky" runs.
    cocos2d::extension::CCArmature* m_cleanTableArmature = nullptr;
    // Holds the level's nodes still while the play is paused (retained).
    PKLevelFreeze* m_freeze = nullptr;
    // The level reached its end while a guide ran over the play: the guide's end brings it.
    bool m_endAwaitsGuide = false;
};
