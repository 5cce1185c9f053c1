#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PKStateMachine.h"
#include "gameplay/PKReachableItem.h"
#include "gameplay/PKWareRecipeBook.h"

namespace cocos2d {
class CCSprite;
namespace extension {
class CCBaseData;
}
} // namespace cocos2d
struct PKCookingWareRecord;
class PKCookingWareArmature;
class PKCookingWareDelegate;
class PKFood;

// What a ware is doing (its state code).
enum PKCookingWareStatus {
    kWareIdle = 1,      // nothing on it
    kWareHolding = 2,   // items lie on it
    kWareWorking = 4,   // cooking
    kWareFoodReady = 5, // a dish (or a burnt dish) waits to be taken
    kWareBroken = 6,
};

// A place on the ware: material slots, the dish, the clock.
struct PKWareSlot {
    cocos2d::CCPoint position;
    int zOrder = 0;
    cocos2d::CCSize size;
    int tag = 0;
};

// An item lying on the ware: the ware's own copy (a child node) and its material slot.
struct PKPlacedItem {
    PKReachableItem* item = nullptr;
    int slotIndex = 0;
};

// The dish being cooked or held.
struct PKCookResult {
    int foodId = 0;
    int organicCount = 0;
};

// A kitchen appliance of a level (reachable item of kind 4). It takes the carried items an
// open recipe needs, starts cooking when the items on it are exactly one recipe's inputs,
// shows the dish when it is ready, burns it when it is left too long, hands it to the chef
// and may break after a number of dishes. Its behaviour over time is a state machine
// (idle, working, dish ready, broken) fed with PKCookingWareEvents; clocks are engine
// actions on its children. Built without a delegate and not interactive it is a display
// ware: a still picture for dialogs.
class PKCookingWare : public PKReachableItem {
public:
    // Child tags.
    enum Tag {
        kTagMaterialBg = 3, // + slot index; the item on the slot is + 3 more
        kTagFoodBg = 9,     // also the broken animation
        kTagDish = 10,      // also the servings badge
        kTagClock = 11,     // work or burn clock, repair bar background
        kTagRepairBar = 12,
        kTagRepair = 13, // repair icon, repair animation or clean effect
        kTagInstaCookEffect = 14,
        kTagNeverBurnEffect = 15,
        kTagLightning = 16,
        kTagNeverBurnIcon = 17,
        kTagCookingDish = 18, // the dish in the ware while it cooks
    };
    static constexpr unsigned kEventDishReady = 1395333024u;
    static constexpr unsigned kEventDishBurnt = 4237426035u;
    static constexpr unsigned kEventBurningStop = 783133701u;
    static constexpr int kSharedSoundObject = 93003;

    // Without a record (an unknown key or id: logged) the ware stays empty and uninitialised.
    // PKCookingWareFactory builds the class an id asks for.
    PKCookingWare(const std::string& wareKey, PKCookingWareDelegate* delegate, bool interactive);
    PKCookingWare(int wareId, PKCookingWareDelegate* delegate, bool interactive);
    ~PKCookingWare() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Armature and slots, once.
    virtual void setupSlots();
    virtual void pauseClock();
    virtual void resumeClock();
    // Empties the ware and returns it to idle (the level's replay).
    virtual void resetToIdle();
    // Feedback when the player taps the ware.
    virtual void showAccepted();
    virtual void onTouchAt(const cocos2d::CCPoint& point) {}
    // The chef arrives with the items he carries (his own list: taken items are released
    // and removed from it, a given item is appended) and his capacity. Result codes:
    // -2 refused (hands full, two items on the ware), -1 refused (dish ready, no free hand),
    // 0 nothing, 1 dish taken, 2 items put on, 3 an item given back, 4 given back and put
    // on, 5 broken (the repair starts on the first visit).
    virtual int onItemDropped(std::vector<PKReachableItem*>* carried, int capacity);
    virtual void onFoodReady();
    virtual void burnFood();
    virtual void onEnterGetFood() {}
    // The dish leaves the ware; the caller takes over the returned reference.
    virtual PKFood* onFoodTaken(bool keepServing);
    virtual bool placeMaterials(std::vector<PKReachableItem*>& carried);
    virtual void enterIdleState();
    // Booster effects: kind 0 insta-cook, 1 never-burn.
    virtual void setPropEffect(int kind, bool skip);

    void addRecipe(int foodId);
    // Percentages replacing the record's work and burn speed; -1 for none.
    void setCookTimeOverride(int percent);
    void setBurnTimeOverride(int percent);
    int getCookTimeOverride() const { return m_cookTimeOverride; }
    int getBurnTimeOverride() const { return m_burnTimeOverride; }
    // Seconds of the current cook (0 when not working).
    float remainingCookTime();
    float getCookTime() const { return m_cookTime; }
    void setCookTime(float seconds) { m_cookTime = seconds; }
    int getStateCode() const { return m_stateCode; }
    void setStateCode(int code) { m_stateCode = code; }
    // Speed of the working animation under the cook-time override.
    float animationSpeedFactor();
    // The servings badge on the dish (3 and 2 show a badge).
    void showOrderCount(int servings);

    // For the states.
    const PKCookingWareRecord* getRecord() const { return m_record; }
    PKCookingWareDelegate* getDelegate() const { return m_delegate; }
    PKStateMachine& getStateMachine() { return m_stateMachine; }
    // The armature when the ware is drawn by one, else null.
    PKCookingWareArmature* getArmature() const;
    const PKWareSlot* getClockSlot() const { return m_clockSlot.get(); }
    const PKWareSlot* getFoodSlot() const { return m_foodSlot.get(); }
    // Feeds an event to the state machine.
    void feed(int kind, int64_t value = 0);
    void onCookingStarted();
    // The dish being cooked, drawn in the ware from the moment the items go until it is
    // ready (a ware showing nothing while it cooks looks empty); off when the cook ends.
    void hideCookingDish();
    cocos2d::CCNode* getCookingDish() const;
    void checkBrokenPending();
    void playCleanEffect();
    // Whether a ready dish can burn (wares that keep servings never burn).
    virtual bool canBurn() const { return true; }

    int getLevel() const;
    // The level the armature is dressed for.
    int getSkinLevel() const { return m_skinLevel; }
    int getFamilyBaseId() const;
    int getTwinId() const { return m_twinId; }
    bool isInteractive() const { return m_interactive; }
    bool isBrokenPending() const { return m_brokenPending; }
    bool isRepairStarted() const { return m_repairStarted; }
    int getServingsLeft() const { return m_servingsLeft; }
    // The dish on the ware (ready or burnt), or null.
    PKFood* getDish() const;
    // The dish field: the dish, or an item being handed to the chef (one reference).
    PKReachableItem* getHandOut() const { return m_dish; }
    const PKCookResult* getResult() const { return m_result.get(); }
    int getVisualKind() const { return m_visualKind; }
    cocos2d::CCSprite* getAcceptedMark() const { return m_acceptedMark; }
    void hideAcceptedMark();
    const PKWareRecipeBook& getRecipes() const { return m_recipes; }
    // Ids of the items lying on the ware by slot index.
    std::vector<int> getPlacedItemIds() const;
    const std::map<int, PKPlacedItem>& getPlacedItems() const { return m_placedItems; }
    const cocos2d::CCRect& getSavedTouchRect() const { return m_savedTouchRect; }

protected:
    bool tryPlaceItem(PKReachableItem* item);
    bool checkRecipeComplete();
    void rebuildOpenRecipes();
    PKReachableItem* giveBackPlacedItem(std::vector<PKReachableItem*>& carried, int capacity);
    int chooseItemToGiveBack(const std::vector<PKReachableItem*>& carried, int capacity);
    void compactPlacedItems();
    bool canSwapForReadyDish(const std::vector<PKReachableItem*>& carried) const;
    void removePlacedItems();
    // Whether a visit with full hands would keep the ware serving (no free hand results).
    virtual bool keepsServingAfterTake() const { return false; }

    void computeTouchRect();
    // Scales the node uniformly into the size (a node without size is left alone).
    static void scaleToFit(cocos2d::CCNode* node, const cocos2d::CCSize& size);
    // Adds node at the slot (its z order, the given tag), scaled into it.
    void addAtSlot(cocos2d::CCNode* node, const PKWareSlot& slot, int tag);
    void addFoodBackground(const PKWareSlot& slot, const cocos2d::CCPoint& position);
    // Drops the dish field's reference (and its node from the ware).
    void releaseDish();
    // Marks the slots as made; true when an interactive ware with an armature is to be set up
    // (a ware whose record names a picture is drawn by it and gets no slots).
    bool startSetup();
    // The armature of the record (its level skin on, playing its creation movement) as the
    // ware's body; null (a picture-less ware) when it cannot be made.
    PKCookingWareArmature* createBody();
    // Drops a reference the ware owns, and the node from the ware when it is its child.
    void releaseHeld(PKReachableItem* item);
    // An effect armature placed and scaled like a bone of the ware's armature.
    void addAtBone(cocos2d::CCNode* node, cocos2d::extension::CCBaseData* bone, int z, int tag);
    void hideAcceptedMarkLater();
    void showRepairIcon();
    bool isDrinkMachineId() const;

    bool m_slotsReady = false;
    bool m_interactive = false;
    float m_cookTime = 0.f;
    int m_cookTimeOverride = -1;
    int m_burnTimeOverride = -1;
    int m_servingsLeft = 0;
    int m_twinId = 0;
    int m_maxItems = 3;
    bool m_brokenPending = false;
    bool m_repairStarted = false;
    PKCookingWareDelegate* m_delegate = nullptr;
    cocos2d::CCNode* m_body = nullptr; // armature or picture, the first child
    PKReachableItem* m_dish = nullptr; // one reference
    int m_stateCode = kWareIdle;
    int m_visualKind = 0; // 1 armature, 2 picture
    int m_skinLevel = 0;
    PKStateMachine m_stateMachine;
    const PKCookingWareRecord* m_record = nullptr;
    cocos2d::CCSprite* m_acceptedMark = nullptr;
    cocos2d::CCSprite* m_orderCountBadge = nullptr;
    PKWareRecipeBook m_recipes;
    std::map<int, PKWareSlot> m_materialSlots;
    std::map<int, PKPlacedItem> m_placedItems; // by item id
    std::unique_ptr<PKWareSlot> m_foodSlot;
    std::unique_ptr<PKWareSlot> m_clockSlot;
    std::unique_ptr<PKCookResult> m_result;
    cocos2d::CCRect m_savedTouchRect;
};
