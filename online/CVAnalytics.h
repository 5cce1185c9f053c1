#pragma once

// The analytics front: level progress, item use and purchases reported to the analytics
// client. Offline there is no client, and reports go nowhere.
class CVAnalytics {
public:
    static CVAnalytics* getInstance();
    static void purge();

    CVAnalytics(const CVAnalytics&) = delete;
    CVAnalytics& operator=(const CVAnalytics&) = delete;

    // An item use (premium materials and boosters): item name, amount, price.
    void use(const char* item, int amount, double price);

private:
    CVAnalytics() = default;
};
