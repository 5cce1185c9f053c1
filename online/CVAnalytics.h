#pragma once

#include <memory>
#include <string>

// The analytics front: level progress, item use and purchases reported to the analytics
// client. Offline there is no client, and reports go nowhere.
class CVAnalytics {
public:
    // The analytics client (Umeng on the device; none offline).
    class Client {
    public:
        virtual ~Client() = default;
        // Started once, with the application key (a setting), a report policy and a channel.
        virtual void start(const std::string& appKey, int reportPolicy, const char* channel) {}
        virtual void itemUse(const char* item, int amount, double price) {}
        // A purchase paid with gems or coins: item, amount, price.
        virtual void virtualPurchase(const char* item, int amount, double price) {}
        // A real-money payment: cash paid, payment source, item, amount, price.
        virtual void payment(double cash, int source, const char* item, int amount, double price) {}
        // A level started, won or failed ("level%d").
        virtual void levelStarted(const char* level) {}
        virtual void levelFinished(const char* level) {}
        virtual void levelFailed(const char* level) {}
    };

    static CVAnalytics* getInstance();
    static void purge();
    // Not owned; null detaches.
    static void setClient(Client* client);
    // The client of the run, owned from here on (null: none).
    static void installClient(std::unique_ptr<Client> client);

    CVAnalytics(const CVAnalytics&) = delete;
    CVAnalytics& operator=(const CVAnalytics&) = delete;

    // An item use (premium materials and boosters): item name, amount, price.
    void use(const char* item, int amount, double price);
    // A completed store purchase: the cash paid (payment source 1), the item (converted by
    // toEventName), the amount and the price.
    void pay(const char* item, int amount, double cash, double price);
    // A purchase with gems or coins (ware upgrades, energy): the item converted by
    // toEventName, the amount and the price.
    void buy(const char* item, int amount, double price);

    // A level's start, win and failure, reported as "level%d".
    void startLevel(int level);
    void finishLevel(int level);
    void failLevel(int level);

    // The text with every '.' replaced by '-'; null for null.
    static std::string toEventName(const char* text);

private:
    CVAnalytics();
};
