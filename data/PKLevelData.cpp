/*
 * Turns the text columns of a level row into typed fields, and builds the small records used for
 * teaching and for practising a dish. create makes an autoreleased object and fails on an unknown
 * type; the caller then runs one parser per column. List parsers append to their vectors, so they
 * are meant to run once per object. parseOrders and parseSpecialOrders both feed foods through
 * addFood, which makes their order of calls decide the order of that list. createPracticeRecord
 * goes through the same parsers by writing an order as text.
 */
#include "data/PKLevelData.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <strings.h>
#include <utility>

#include "base/ccMacros.h"
#include "core/PKLocalization.h"
#include "data/PKColumnScanner.h"
#include "data/PKItemsManager.h"
#include "data/PKMaterialManager.h"
#include "data/PKStoreManager.h"

namespace {

// Built on the first call and shared from then on. The lookup is exact, so a lower-case type text
// is unknown.
const std::map<std::string, int>& typeTable()
{
    static const std::map<std::string, int> table {
        {"DEMO", PKLevelData::kTypeDemo},
        {"PRACTICE", PKLevelData::kTypePractice},
        {"FIXED_TIME", PKLevelData::kTypeFixedTime},
        {"FIXED_CUSTOMER", PKLevelData::kTypeFixedCustomer},
        {"LOST_CUSTOMER", PKLevelData::kTypeLostCustomer},
        {"TEACHING", PKLevelData::kTypeTeaching},
    };
    return table;
}

constexpr std::string_view kOrderFoodExtra = "&";

// Logs a piece that a parser skips; the content check keeps such pieces out of the shipped
// tables, so one showing up means hand-edited or foreign data.
void logSkipped(const char* column, std::string_view piece)
{
    // A string_view has no terminating zero, so the length is passed as the precision.
    CCLOG("PKLevelData: skipping malformed %s piece '%.*s'", column, static_cast<int>(piece.size()), piece.data());
}

// "a&b" into the two names; false unless both parse.
bool splitTwoDishes(const std::string& text, std::string& first, std::string& second)
{
    PKColumnScanner scanner(text);
    return scanner.name(first) && scanner.literal('&') && scanner.name(second);
}

} // namespace

PKLevelData* PKLevelData::create(int level, int mapId, const char* typeName, int total)
{
    // A failed object has not been autoreleased yet, so it can be deleted directly. A successful
    // one is handed to the pool, and a caller that keeps it must retain it.
    auto* data = new PKLevelData();
    if (!data->init(level, mapId, typeName, total)) {
        delete data;
        return nullptr;
    }
    data->autorelease();
    return data;
}

int PKLevelData::typeForName(const char* typeName)
{
    // 0 is no member of Type, which lets init use it as the sign of failure.
    if (!typeName) return 0;
    auto it = typeTable().find(typeName);
    return it == typeTable().end() ? 0 : it->second;
}

bool PKLevelData::init(int level, int mapId, const char* typeName, int total)
{
    this->level = level;
    this->mapId = mapId;
    this->total = total;
    type = typeForName(typeName);
    return type != 0;
}

void PKLevelData::addFood(const std::string& food)
{
    // The list is searched instead of using a set because its order carries the ranking made by
    // parseOrders.
    if (std::find(foods.begin(), foods.end(), food) == foods.end()) foods.push_back(food);
}

void PKLevelData::parseStarScore(const char* text)
{
    if (!text || !*text) return;
    PKColumnScanner scanner(text);
    // The numbers are read into a local array so that a column that breaks off, such as "100;200",
    // gives 0, 0, 0 and not a mix.
    std::array<int, 3> scores {0, 0, 0};
    if (scanner.integer(scores[0]) && scanner.literal(';') && scanner.integer(scores[1]) && scanner.literal(';') &&
        scanner.integer(scores[2])) {
        starScores = scores;
    } else {
        logSkipped("star_score", text);
        starScores = {0, 0, 0};
    }
}

void PKLevelData::parseOrders(const char* text)
{
    if (!text) return;
    // Summed weights in order of first appearance, so equal sums keep that order.
    std::vector<std::pair<std::string, float>> sums;
    // Adds to the food's running sum or opens a new one. For "(a,x,2);(b,x,3);(a,y,2)" the sums
    // are a 4 and b 3, so a is ranked first although b has the heaviest single order.
    auto addWeight = [&sums](const std::string& food, float weight) {
        auto it = std::find_if(sums.begin(), sums.end(), [&food](const auto& entry) { return entry.first == food; });
        if (it == sums.end()) sums.emplace_back(food, weight);
        else it->second += weight;
    };

    for (std::string_view piece : PKColumnScanner::split(text, ';', false)) {
        PKColumnScanner scanner(piece);
        std::string foodText;
        PKLevelOrder order;
        if (!(scanner.literal('(') && scanner.name(foodText, kOrderFoodExtra) && scanner.literal(',') &&
              scanner.name(order.customer) && scanner.literal(',') && scanner.number(order.weight))) {
            logSkipped("orders", piece);
            continue;
        }
        // The count is optional: "(a,x,2)" is kept with count 0, "(a,x,2,5)" with count 5.
        if (!(scanner.literal(',') && scanner.integer(order.count))) order.count = 0;

        if (foodText.find('&') == std::string::npos) {
            order.food = foodText;
            addWeight(order.food, order.weight);
        } else {
            // The split comes before any weight is added, so a skipped order leaves no trace in
            // the sums.
            if (!splitTwoDishes(foodText, order.food, order.secondFood)) {
                logSkipped("orders", piece);
                continue;
            }
            // Both dishes get the full weight, not half: "(a&b,x,3)" adds 3 to a and 3 to b.
            addWeight(order.food, order.weight);
            addWeight(order.secondFood, order.weight);
        }
        orders.push_back(order);
    }

    // The sort must be stable, or foods with equal sums could change places. addFood then drops
    // those the list already has.
    std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& entry : sums) addFood(entry.first);
}

void PKLevelData::parseSpecialOrders(const char* text)
{
    if (!text) return;
    for (std::string_view piece : PKColumnScanner::split(text, ';', false)) {
        PKColumnScanner scanner(piece);
        std::string foodText;
        PKLevelOrder order;
        if (!(scanner.literal('(') && scanner.literal('[') && scanner.integer(order.rangeFirst) && scanner.literal(',') &&
              scanner.integer(order.rangeLast) && scanner.literal(']') && scanner.literal(',') &&
              scanner.name(foodText, kOrderFoodExtra) && scanner.literal(',') && scanner.name(order.customer))) {
            logSkipped("special_orders", piece);
            continue;
        }
        // The first dish is what stands before '&'; the second only when a name follows it.
        PKColumnScanner foodScanner(foodText);
        // foodText was read with '&' allowed, so it is scanned again without it to stop at the end
        // of the first dish.
        if (!foodScanner.name(order.food)) {
            logSkipped("special_orders", piece);
            continue;
        }
        // Unlike in parseOrders, a missing second dish does not cost the order: "a&" is kept as a
        // alone. The name is cleared because the lines below take an empty one to mean a single
        // dish.
        if (!(foodScanner.literal('&') && foodScanner.name(order.secondFood))) order.secondFood.clear();
        addFood(order.food);
        if (!order.secondFood.empty()) addFood(order.secondFood);
        specialOrders.push_back(order);
    }
}

void PKLevelData::parseGuideOrders(const char* text)
{
    if (!text) return;
    for (std::string_view piece : PKColumnScanner::split(text, ';', false)) {
        PKColumnScanner scanner(piece);
        PKLevelOrder order;
        // This column has no weight field, so every guide order weighs the same.
        order.weight = 1.f;
        if (!(scanner.literal('(') && scanner.name(order.food) && scanner.literal(',') && scanner.name(order.customer))) {
            logSkipped("guide_orders", piece);
            continue;
        }
        guideOrders.push_back(order);
    }
}

void PKLevelData::parseOrderInterval(const char* text)
{
    if (!text) return;
    PKColumnScanner scanner(text);
    float low = 0.f;
    float high = 0.f;
    // Both ends are stored together or not at all; a half-read pair leaves the previous interval
    // in place.
    if (scanner.number(low) && scanner.literal(',') && scanner.number(high)) {
        orderIntervalMin = low;
        orderIntervalMax = high;
    } else if (*text) {
        logSkipped("order_interval", text);
    }
}

void PKLevelData::parseFirstArrival(const char* text)
{
    if (!text) return;
    // Empty pieces are kept so that later times hold their position: "1,,3," gives 1, 0 and 3,
    // with the piece after the last comma dropped.
    std::vector<std::string_view> pieces = PKColumnScanner::split(text, ',', true);
    for (size_t i = 0; i < pieces.size(); ++i) {
        bool last = i + 1 == pieces.size();
        if (last && pieces[i].empty()) break;
        arrivalTimes.push_back(PKColumnScanner::leadingNumber(pieces[i]));
    }
}

void PKLevelData::parseWaitingTimeDecay(const char* text)
{
    if (!text) return;
    PKColumnScanner scanner(text);
    int every = 0;
    float factor = 0.f;
    // As with the interval, the fields change only when both values were read; otherwise
    // decayEvery keeps its default of -1.
    if (scanner.integer(every) && scanner.literal(',') && scanner.number(factor)) {
        decayEvery = every;
        decayFactor = factor;
    } else if (*text) {
        logSkipped("waiting_time_decay", text);
    }
}

void PKLevelData::parseSecretCustomers(const char* text)
{
    if (!text) return;
    // The pieces are views into the caller's buffer, so each is copied into a string the record
    // owns.
    for (std::string_view piece : PKColumnScanner::split(text, ';', true)) secretCustomers.emplace_back(piece);
}

void PKLevelData::parseOrganicMaterials(const char* text)
{
    if (!text) return;
    for (std::string_view piece : PKColumnScanner::split(text, ';', true)) organicMaterials.emplace_back(piece);
}

bool PKLevelData::parseIntervalPair(const char* text, const char* column, int& low, int& high)
{
    if (!text || !*text) return false;
    PKColumnScanner scanner(text);
    int a = 0;
    int b = 0;
    // Reading into locals keeps low and high untouched when the second number is missing. A
    // reversed pair is put in order: "9,4" gives low 4 and high 9.
    if (!(scanner.integer(a) && scanner.literal(',') && scanner.integer(b))) {
        logSkipped(column, text);
        return false;
    }
    low = std::min(a, b);
    high = std::max(a, b);
    return true;
}

void PKLevelData::parseMuckyInterval(const char* text) { parseIntervalPair(text, "mucky_interval", muckyMin, muckyMax); }

void PKLevelData::parseBrokenInterval(const char* text) { parseIntervalPair(text, "broken_interval", brokenMin, brokenMax); }

void PKLevelData::parseRequirement(const char* text)
{
    if (!text) return;
    PKColumnScanner scanner(text);
    std::string name;
    int count = 0;
    // "null" has no '*' after the name, so it fails here and the requirement stays "None" with
    // count 0.
    if (scanner.name(name) && scanner.literal('*') && scanner.integer(count)) {
        requirementName = name;
        requirementCount = count;
    }
    // Levels without a requirement write "null" or nothing: not worth a log line.
}

int PKLevelData::rewardIdForName(const std::string& name)
{
    // Materials are asked first, so a material key would win over a currency word of the same
    // spelling. An id of 0 means that no material has the name.
    if (int material = PKMaterialManager::getInstance()->getMaterialId(name)) return material;
    if (strcasecmp(name.c_str(), "coin") == 0) return PKLevelReward::kCoin;
    if (strcasecmp(name.c_str(), "diamond") == 0) return PKLevelReward::kDiamond;
    if (strcasecmp(name.c_str(), "consumption") == 0) return PKLevelReward::kConsumption;
    // An unknown booster key becomes kNoItem, and when the store has no prop for the resulting id
    // the name counts as unknown.
    if (name.find("item_") != std::string::npos) {
        const PKPropInfo* prop = PKStoreManager::getInstance()->getPropById(PKItemsManager::getInstance()->getItemId(name));
        return prop ? prop->id : 0;
    }
    return 0;
}

void PKLevelData::parseRewards(const char* text)
{
    if (!text) return;
    for (std::string_view piece : PKColumnScanner::split(text, ';', false)) {
        PKColumnScanner scanner(piece);
        std::string name;
        int count = 0;
        if (!(scanner.literal('(') && scanner.name(name) && scanner.literal('*') && scanner.integer(count))) {
            logSkipped("rewards", piece);
            continue;
        }
        int id = rewardIdForName(name);
        // 0 is the sign for no reward, so such an entry is dropped and the rest of the list is
        // still read.
        if (id == 0) {
            CCLOG("PKLevelData: no reward is known by the name '%s'", name.c_str());
            continue;
        }
        rewards.push_back({id, count});
    }
}

void PKLevelData::parseHint(const char* text)
{
    if (!text) return;
    // Built apart and moved in at the end, so a second call replaces the earlier hint as a whole.
    PKLevelHint result;
    std::string_view rest(text);
    if (!rest.empty()) {
        // "(12|Tap)" first loses everything up to '(' and then its last byte, leaving "12|Tap",
        // which gives id 12 and text "Tap". Without a '|' the whole rest becomes the text, and its
        // leading digits also give the id.
        size_t open = rest.find('(');
        if (open != std::string_view::npos) rest.remove_prefix(open + 1);
        // The last byte is dropped without being looked at, so the column has to end exactly at
        // the ')'.
        if (!rest.empty()) rest.remove_suffix(1); // the closing ')'
        size_t bar = rest.find('|');
        if (bar == std::string_view::npos) {
            result.id = PKColumnScanner::leadingInteger(rest);
            result.text.assign(rest);
        } else {
            result.id = PKColumnScanner::leadingInteger(rest.substr(0, bar));
            result.text.assign(rest.substr(bar + 1));
        }
    }
    hint = std::move(result);
}

void PKLevelData::getRequirement(std::string& name, int& count) const
{
    name = requirementName;
    count = requirementCount;
}

void PKLevelData::setTeachingOrders(const std::vector<PKLevelOrder>* teachingOrders)
{
    if (!teachingOrders) return;
    for (const PKLevelOrder& entry : *teachingOrders) {
        // Only food and customer are taken over; a second dish and a count stay at their defaults.
        // The entries are copies, so the source list may go away afterwards.
        PKLevelOrder order;
        order.food = entry.food;
        order.customer = entry.customer;
        order.weight = 1.f;
        guideOrders.push_back(order);
    }
}

std::string PKLevelData::titleText(const char* numberedKey, int level, int type)
{
    if (type == kTypeDemo) return getLocalizedString("demo_level_title");
    return getLocalizedStringWithNumber(numberedKey, level);
}

PKLevelData* PKLevelData::createTeachingCopy(const PKLevelData& level)
{
    // The result is autoreleased like any other from create. The foods list stays empty, because
    // guide orders do not add to it.
    PKLevelData* copy = create(0, 1, "TEACHING", 0);
    if (!copy) return nullptr;
    copy->background = level.background;
    copy->setTeachingOrders(&level.guideOrders);
    return copy;
}

PKLevelData* PKLevelData::createPracticeRecord(const PKLevelData& viewed, const std::string& dish)
{
    PKLevelData* practice = create(0, viewed.mapId, "PRACTICE", 0);
    if (!practice) return nullptr;
    practice->background = viewed.background;
    practice->parseStarScore("0;0;0");

    // Finds the last order in the list that contains the dish, as either of its two dishes, since
    // the loop does not stop at a match. The pointer leads into the viewed level's vector, so the
    // customer is copied out below.
    auto servedBy = [&dish](const std::vector<PKLevelOrder>& list) -> const PKLevelOrder* {
        const PKLevelOrder* found = nullptr;
        for (const PKLevelOrder& order : list) {
            if (order.food == dish || order.secondFood == dish) found = &order;
        }
        return found;
    };
    // Special orders are consulted only when no ordinary order has the dish; when neither has it,
    // the customer stays empty.
    const PKLevelOrder* source = servedBy(viewed.orders);
    if (!source) source = servedBy(viewed.specialOrders);
    std::string customer = source ? source->customer : std::string();

    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%f", 1.0);
    // For dish "soup" and customer "bob" this writes "(soup,bob,1.000000)". Going through
    // parseOrders fills the foods list along with the order.
    std::string order = "(" + dish + "," + customer + "," + buffer + ")";
    practice->parseOrders(order.c_str());
    practice->maxOrder = 1;
    practice->parseOrderInterval("1");
    practice->parseFirstArrival("1");
    practice->parseRequirement("null");
    practice->parseOrganicMaterials("null");
    practice->requiredKitchenware = 0;
    return practice;
}
