#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/CCObject.h"
#include "data/PKLevelHint.h"
#include "data/PKLevelOrder.h"
#include "data/PKLevelReward.h"

// The configuration of one level as read from a row of "Level", "ChristmasLevel" or
// "FestoraLevel", and the parsers of the small text grammar each column is written in.
// Users read the fields directly; the level database fills them through the parsers.
//
// Column grammar: lists are cut at ';' (the arrival times at ','), empty pieces are skipped
// except where a parser says otherwise; names are letters, digits, '_' and blanks (the first
// field of an order also takes '&' for two dishes). A malformed piece is skipped and a
// malformed scalar column leaves the field's default; both are logged.
class PKLevelData : public cocos2d::CCObject {
public:
    enum Type {
        kTypeDemo = 1,
        kTypePractice = 2,
        kTypeFixedTime = 3,
        kTypeFixedCustomer = 4,
        kTypeLostCustomer = 5,
        kTypeTeaching = 6,
    };

    // Null when the type text is not one of DEMO, PRACTICE, FIXED_TIME, FIXED_CUSTOMER,
    // LOST_CUSTOMER, TEACHING.
    static PKLevelData* create(int level, int mapId, const char* typeName, int total);
    bool init(int level, int mapId, const char* typeName, int total);
    // The type number of a type text, 0 when unknown.
    static int typeForName(const char* typeName);
    // A dialog's title for a level: the demo level's own text, else the key's text with the
    // level number ("Level %d").
    static std::string titleText(const char* numberedKey, int level, int type);

    // Column parsers; a null text changes nothing.
    // "%d;%d;%d": all three or all thresholds 0; empty leaves them.
    void parseStarScore(const char* text);
    // (food[&food],customer,weight[,count]); foods ranked by summed weight, highest first,
    // equal sums in order of first appearance.
    void parseOrders(const char* text);
    // ([first,last],food[&food],customer); foods added after those of the orders.
    void parseSpecialOrders(const char* text);
    // (food,customer); foods not added.
    void parseGuideOrders(const char* text);
    // "min,max" seconds, in the order written.
    void parseOrderInterval(const char* text);
    // ','-separated times; an empty piece counts as 0 except after the last ','.
    void parseFirstArrival(const char* text);
    // "every,factor".
    void parseWaitingTimeDecay(const char* text);
    // Every piece kept, empty ones included.
    void parseSecretCustomers(const char* text);
    // "a,b" in any order; empty leaves the range.
    void parseMuckyInterval(const char* text);
    void parseBrokenInterval(const char* text);
    // name*count.
    void parseRequirement(const char* text);
    // Every piece kept, empty ones included.
    void parseOrganicMaterials(const char* text);
    // (name*count): a material key, coin / diamond / consumption (any case) or a booster
    // key ("item_..."); unknown names give no reward.
    void parseRewards(const char* text);
    // (id|text); always sets a hint, id 0 and empty text for an empty column.
    void parseHint(const char* text);

    void setDefaultCookingWareType(int type) { defaultCookingWareType = type; }
    void getRequirement(std::string& name, int& count) const;
    void addSelectedItem(const std::string& item) { selectedItems.push_back(item); }
    // Appends each entry to guideOrders as (food, customer) with weight 1; null changes nothing.
    void setTeachingOrders(const std::vector<PKLevelOrder>* teachingOrders);

    // The record a tutorial level is played with: type TEACHING, level 0, map 1, the
    // level's background and its guide orders.
    static PKLevelData* createTeachingCopy(const PKLevelData& level);
    // The record the recipe book practises one dish with, on the viewed level's map and
    // background, served to the customer who orders the dish there.
    static PKLevelData* createPracticeRecord(const PKLevelData& viewed, const std::string& dish);

    int level = 0;
    int mapId = 0;
    int type = 0;
    int total = 0;
    std::array<int, 3> starScores {0, 0, 0};
    std::vector<PKLevelOrder> orders;
    std::vector<PKLevelOrder> specialOrders;
    std::vector<PKLevelOrder> guideOrders;
    std::vector<std::string> foods; // distinct food key names
    int maxOrder = 0;
    float orderIntervalMin = 0.f;
    float orderIntervalMax = 0.f;
    std::string requirementName = "None";
    int requirementCount = 0;
    std::vector<std::string> organicMaterials;
    int decayEvery = -1;
    float decayFactor = 0.f;
    std::vector<std::string> secretCustomers;
    int requiredKitchenware = 0;
    int unlockId = 0;
    std::vector<float> arrivalTimes;
    std::vector<PKLevelReward> rewards;
    std::vector<std::string> selectedItems;
    std::string background;
    std::optional<PKLevelHint> hint;
    int muckyMin = 0;
    int muckyMax = 0;
    int brokenMin = 0;
    int brokenMax = 0;
    int defaultCookingWareType = 0;

private:
    // The reward id of a name: a material id, a currency code, a booster prop's id; 0 none.
    static int rewardIdForName(const std::string& name);
    void addFood(const std::string& food);
    bool parseIntervalPair(const char* text, const char* column, int& low, int& high);
};
