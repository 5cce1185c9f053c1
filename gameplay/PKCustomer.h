#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

class PKAsyncLoadingLayer;
class PKCustomerAnimate;
class PKCustomerDelegate;
class PKCustomerOrder;
class PKCustomerOrderNode;
class PKFood;
class PKPatienceBar;
class PKReachableItem;
struct PKCustomerInfo;

// Behaviour types of customer kinds (the type key of the customer database row).
enum PKCustomerType {
    kCustomerNormal = 0,
    kCustomerAuthority = 1,
    kCustomerDouble = 2,
    kCustomerTriple = 3,
    kCustomerFriend = 4,
    kCustomerGenerous = 5,
    kCustomerIrritable = 6,
    kCustomerPicky = 7,
    kCustomerNation = 8,
};

// One guest at a seat, and the behaviour of the type "normal". Made by the customer factory
// for an order, it thinks about the order for its consider time, then shows the order
// bubble and waits while its patience falls from 1 to 0. The chef serves it dishes and
// patience foods; when every dish is served or its patience is used up it leaves: it drops
// the table item of its type and the play mode, told through onCustomerPaid, adds what it
// pays to the score. The other eight types override a few operations.
class PKCustomer : public cocos2d::CCNodeRGBA {
public:
    // Sound game object of the customers, and their events.
    static constexpr unsigned int kSoundObject = 93013;
    static constexpr unsigned int kEventPatienceFood = 1466305489u;
    static constexpr unsigned int kEventDishAccepted = 3265385414u;
    static constexpr unsigned int kEventPatienceOut = 3593089733u;
    // Tag of the repeating patience effect shown while frozen.
    static constexpr int kFrozenEffectTag = 20;

    // The creator of "normal": a new customer (one reference, not autoreleased) that is not
    // yet initialised with an order.
    static PKCustomer* create(PKCustomerDelegate* delegate);

    // Queues the figure's files of the customer kind on the loader; nothing for a null key
    // or loader or a kind the database does not hold.
    static void preloadFigure(const char* customerKey, PKAsyncLoadingLayer* loader);

    ~PKCustomer() override;

    // Keeps the order and builds the hidden bubble; false when the order's customer kind is
    // unknown, it has no patience for the order, or the bubble cannot be made.
    virtual bool initWithOrder(PKCustomerOrder* order, bool secret);
    // Leaves and pays (drops its table item first); stops the update.
    virtual void leave();
    // Faces by patience; at 0 the customer is done.
    virtual void onPatienceChanged();
    // The consider time is over: the bubble and the patience bar show.
    virtual void startWaiting();

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // 0 refused (the chef keeps the dish), 1 a dish of the order accepted (for a secret
    // customer any dish), 2 a patience food accepted.
    int serve(PKFood* dish);
    // The instant dish: full patience, then every remaining dish made and served at once;
    // organicKeys are the level's chosen organic materials.
    void serveAllDishes(const std::vector<std::string>& organicKeys);
    // Patience + fraction (clamped to -1..1); only with a patience bar.
    void changePatience(float fraction);
    // Freezes patience at 1 (heart mode, practice and tutorials).
    void setFrozen(bool frozen);

    void setDirtyTable(bool dirty) { m_dirtyTable = dirty; }
    bool hasDirtyTable() const { return m_dirtyTable; }
    // Fully served, it leaves a dirty table (the play mode's dirty-table counter decides).
    void setLeavesDirtyTable(bool leaves) { m_leavesDirtyTable = leaves; }
    bool leavesDirtyTable() const { return m_leavesDirtyTable; }
    void setConsiderTime(float seconds) { m_considerTime = seconds; }
    float getConsiderTime() const { return m_considerTime; }
    float getWaitTime() const { return m_waitTime; }
    // Also restarts the wait (waited = 0).
    void setWaitTime(float seconds);
    float getPatience() const { return m_patience; }
    // What the customer pays: its dishes' prices, the tip of its last accepted dish and
    // their organic bonus.
    int getPriceTotal() const { return m_priceTotal; }
    int getTip() const { return m_tip; }
    int getOrganicBonus() const { return m_organicBonus; }
    // The order's full tip.
    int getTips() const { return m_tips; }
    const std::string& getOrderKey() const { return m_orderKey; }
    const char* getMainFoodKey() const;
    // Null when the order has one dish.
    const char* getSecondFoodKey() const;
    // The first dish still to serve; null when none.
    const char* getNextDishKey() const;
    bool isFullyServed() const;
    // Whether the level (+20000 on the Festora map) lies in one of the kind's level ranges.
    bool isInLevelRange(int level) const;
    // The figure's box in world coordinates (a tap on the figure hits the seat).
    cocos2d::CCRect getSeatTouchRect();

    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }
    bool isFrozen() const { return m_frozen; }
    bool isWaiting() const { return m_waiting; }
    bool isDone() const { return m_done; }
    bool isSecret() const { return m_secret; }
    void setSeatNumber(int number) { m_seatNumber = number; }
    int getSeatNumber() const { return m_seatNumber; }
    void setWalkOffset(float offset) { m_walkOffset = offset; }
    int getTypeCode() const { return m_typeCode; }
    const PKCustomerInfo* getInfo() const { return m_info; }
    PKCustomerOrder* getOrder() const { return m_order; }
    const std::string& getFriendName() const { return m_friendName; }
    PKCustomerOrderNode* getOrderNode() const { return m_orderNode; }
    PKCustomerAnimate* getFigure() const { return m_figure; }
    PKPatienceBar* getPatienceBar() const { return m_patienceBar; }

protected:
    PKCustomer(PKCustomerDelegate* delegate, PKCustomerType type);

    // Changes the wait by delta seconds (negative raises patience) and shows the change on
    // the bar; only with a patience bar.
    void adjustPatience(float deltaSeconds);
    // No level rule applies in PRACTICE and TEACHING levels.
    bool isPracticeOrTeaching() const;
    // Plays a figure animation unless it already shows.
    void playFigure(int index);
    // Pays nothing (double and triple customers not fully served, picky ones served late).
    void payNothing();
    // An armature effect from its file, opacity 60, added at z order 10 (and the tag).
    cocos2d::CCNode* addPatienceEffect(const char* file, bool removeWhenComplete, int tag);
    // Double and triple customers: the tip and times scale and the main dish is wanted again.
    void repeatMainDish(float tipFactor, float considerFactor, float waitFactor, int extraDishes);
    // Whether a table item the type leaves is dropped now (fully served outside practice).
    bool leavesTypeItem() const { return !isPracticeOrTeaching() && isFullyServed(); }
    // Hands a table item of the type to the play mode (nothing for null).
    void dropItem(PKReachableItem* item);

    PKCustomerDelegate* m_delegate;
    int m_typeCode;
    const PKCustomerInfo* m_info = nullptr;
    PKCustomerOrder* m_order = nullptr;
    std::string m_orderKey;
    float m_considerElapsed = 0.0f;
    float m_considerTime = 2.0f;
    float m_waitTime = 0.0f;
    float m_waited = 0.0f;
    float m_patience = 1.0f;
    float m_dirtyTimer = 0.0f;
    bool m_dirtyTable = false;
    bool m_waiting = false;
    bool m_secret = false;
    bool m_leavesDirtyTable = false;
    bool m_done = false;
    int m_tips = 0;
    int m_priceTotal = 0;
    int m_organicBonus = 0;
    int m_tip = 0;
    std::string m_friendName;
    PKCustomerOrderNode* m_orderNode = nullptr;
    bool m_frozen = false;
    PKCustomerAnimate* m_figure = nullptr;
    PKPatienceBar* m_patienceBar = nullptr;
    float m_walkOffset = 0.0f;
    bool m_paused = false;
    int m_seatNumber = 0;
    // The update runs from enter until leave.
    bool m_left = false;
};
