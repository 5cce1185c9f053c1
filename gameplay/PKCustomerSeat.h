#pragma once

#include "gameplay/PKReachableItem.h"

class PKCustomer;
class PKCustomerDelegate;
class PKCustomerOrder;

// A place at the counter: makes the customer of an order through the customer factory,
// holds it while it sits, keeps the table item left on it and fades the customer out when
// it goes. A tap on the seated figure hits the seat (its touch rectangle follows the
// customer). The cycle: free -> seatCustomer -> waiting, served, paid -> releaseCustomer
// (0.5 s, then a 1.0 s fade) -> free again. A table item lies on the seat independently of
// the customer; only a dirty table lets a new customer sit before it is cleaned.
class PKCustomerSeat : public PKReachableItem {
public:
    // "cs%d": the number is read from the third character on.
    static PKCustomerSeat* create(const char* name, PKCustomerDelegate* delegate);

    // Seats the customer of the order; false for a null order, a seat that has one, or an
    // order whose customer cannot be made (the seat then stays free).
    bool seatCustomer(PKCustomerOrder* order, bool secret, bool mucky);
    // No customer, and no item but a dirty table.
    bool canSeat() const;
    // Starts the customer's leaving fade; nothing without a customer.
    void releaseCustomer();

    // The item takes the seat's standing point.
    void setItem(PKReachableItem* item);
    PKReachableItem* getItem() const { return m_item; }
    PKCustomer* getCustomer() const { return m_customer; }
    PKCustomerOrder* getOrder() const { return m_order; }
    bool isCustomer(const PKCustomer* customer) const { return customer && customer == m_customer; }
    bool isItem(const PKReachableItem* item) const { return item && item == m_item; }
    // False from seating until the customer's fade has ended.
    bool isFree() const { return m_free; }
    int getSeatNumber() const { return m_seatNumber; }
    float getWalkOffset() const { return m_walkOffset; }

    void onEnter() override;
    void onExit() override;

    static constexpr const char* kCleanEffectFile = "effects/cleanEffect/cleanEffect.ExportJson";

protected:
    PKCustomerSeat(const char* name, PKCustomerDelegate* delegate);

private:
    void onCustomerGone();
    void onItemGone(cocos2d::CCObject* item);
    void onGarbageCleared(cocos2d::CCObject* table);
    void playCleanEffect();

    int m_seatNumber = 0;
    PKCustomerDelegate* m_delegate;
    PKCustomer* m_customer = nullptr;
    PKCustomerOrder* m_order = nullptr;
    bool m_free = true;
    float m_walkOffset = 0.0f;
    PKReachableItem* m_item = nullptr;
};
