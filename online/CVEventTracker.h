#pragma once

// Named hooks at the points where economy, social and progress events happen, each given
// the values of its event. Nothing is attached to them in this game: every hook but the
// purchase hook has an empty body, and the hooks fix where and with what a tracker could
// be attached (the purchase hook forwards to an attached Tracker).
// "before" and "after" are the balance before and after the event; the user id is the
// social user id (may be null).
class CVEventTracker {
public:
    // A tracker that can be attached to the purchase hook (none in this game).
    class Tracker {
    public:
        virtual ~Tracker() = default;
        virtual void trackPurchase(const char* userId, const char* transactionId, const char* productId,
                                   const char* currency, int amount, float price) = 0;
    };

    static CVEventTracker* getInstance();
    static void purge();
    // Not owned; null detaches.
    static void setTracker(Tracker* tracker);

    CVEventTracker(const CVEventTracker&) = delete;
    CVEventTracker& operator=(const CVEventTracker&) = delete;

    void trackLogin(const char* userId) {}
    void trackInvitationSent(const char* userId) {}
    void trackShare(const char* userId) {}
    void trackLevelEnd(const char* userId, int level, int score) {}
    void trackCashSpent(const char* userId, const char* reason, int amount, int before, int after) {}
    void trackCashEarned(const char* userId, const char* reason, int amount, int before, int after) {}
    void trackCoinsSpent(const char* userId, const char* reason, int amount, int before, int after) {}
    void trackCoinsEarned(const char* userId, const char* reason, int amount, int before, int after) {}
    void trackPurchase(const char* userId, const char* transactionId, const char* productId, const char* currency,
                       int amount, float price);
    void trackEnergySpent(const char* userId, int amount, int before, int after) {}
    void trackEnergyEarned(const char* userId, const char* reason, int amount, int before, int after) {}
    void trackBarrierUnlocked(const char* userId, const char* how) {}
    void trackRequestReplied(const char* userId, const char* kind, const char* recipientId, int count) {}
    void trackMessageAccepted(const char* userId, const char* kind, const char* senderId, int amount, int left) {}
    void trackRequestSent(const char* userId, const char* kind) {}
    void trackItemEarned(const char* userId, const char* itemName, const char* reason, int amount, int total) {}
    void trackItemUsed(const char* userId, const char* itemName, int amount, int left) {}
    void trackRatePageOpened(const char* userId) {}

private:
    CVEventTracker() = default;
};
