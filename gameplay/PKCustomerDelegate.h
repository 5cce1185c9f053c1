#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"

class PKAsyncLoadingLayer;
class PKCustomer;
class PKGamingModeUIDelegate;
class PKReachableItem;

// What seats, customers and the items customers leave ask of the play mode. The play mode
// implements it; tests script it.
class PKCustomerDelegate {
public:
    virtual ~PKCustomerDelegate() = default;

    // The play screen's loader (figures and effects are queued on it), or null.
    virtual PKAsyncLoadingLayer* getGameLayer() = 0;
    // A customer sat down (after the seat took it).
    virtual void onCustomerSeated(PKCustomer* customer) = 0;
    // A customer leaves, served or not: read its price total, tip, organic bonus and
    // patience, and release its seat.
    virtual void onCustomerPaid(PKCustomer* customer) = 0;
    // The customer's fade ended and its seat is free again; it is removed right after.
    virtual void onCustomerLeft(PKCustomer* customer) = 0;
    // The customer shows its order.
    virtual void onOrderPlaced(PKCustomer* customer) = 0;
    // A leaving customer leaves a table item (gift box, magic heart, extension box, dirty
    // table; autoreleased) to be put on its seat.
    virtual void onCustomerDropItem(PKCustomer* customer, PKReachableItem* item) = 0;
    // The dirty table on the seat was cleaned.
    virtual void onCustomerLeftEffect(PKReachableItem* seat) = 0;
    virtual bool isHeartModeActive() = 0;
    virtual int getLevelNumber() = 0;
    // DEMO 1, PRACTICE 2, FIXED_TIME 3, FIXED_CUSTOMER 4, LOST_CUSTOMER 5, TEACHING 6.
    virtual int getLevelType() = 0;
    // Height of the chef's walking line at x (play-layer coordinates).
    virtual float getWalkLineY(float x) = 0;
    // Size of an order bubble (80 x 80).
    virtual cocos2d::CCSize getOrderItemSize() = 0;
    // The seated customers of all seats, in seat order.
    virtual std::vector<PKCustomer*> getAllCustomers() = 0;
    virtual bool isMakeFoodGuideRunning() = 0;
    // A social friend's name not yet shown in this level; empty when there is none.
    virtual std::string popRandomFriendId() = 0;
    virtual PKGamingModeUIDelegate* getUIDelegate() = 0;
};
