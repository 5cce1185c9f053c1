// What the guides say, in every language: a step that waits for a tap on the thing it points
// at says what to tap, and the make-food tutorial names its dishes, materials and wares
// inside sentences (with the article or preposition the language needs), never as a label
// after a colon ("Take: Egg.").

#include "kitchen_test_support.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../core/core_test_support.h"
#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKGuideRecord.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKRecipeStep.h"
#include "gameplay/PKReachableItem.h"
#include "gameplay/PKRecipeIcon.h"
#include "gameplay/PKTeachingMakeFood.h"

using namespace cocos2d;

namespace {

struct Language {
    const char* device;
    const char* code;
    // What the language says for "tap" (any of them, lower case for Latin scripts).
    std::vector<const char*> tapWords;
};

const Language kLanguages[] = {
    {"en", "en", {"tap"}},   {"zh-Hans", "cn", {"点"}}, {"zh-Hant", "tw", {"點"}},      {"fr", "fr", {"touchez"}},
    {"it", "it", {"tocca"}}, {"de", "de", {"tipp"}},    {"es", "es", {"toca", "tóca"}}, {"ja", "jp", {"タップ"}},
    {"pt", "pt", {"toque"}}, {"th", "th", {"แตะ"}},
};

// Tutorial steps that point at an item and wait until it is tapped.
const char* const kTutorialTapSteps[] = {
    "md_take_sth",    "md_put_to_sth",      "md_put_them_to_sth", "md_pick_cooked_food",
    "md_take_to_Cus", "trash_put_to_trash", "watchTip_tap_cus",   "watch_tip_watch",
};

// Steps of the guide table that the game points at an item (a customer, a booster, a ware,
// a table item, a map or dialog button), by guide and step.
struct TableStep {
    const char* guide;
    size_t step;
};
const TableStep kTableTapSteps[] = {
    {"Prop_neverBurn", 0},     {"TryHoldingPlate", 1},   {"TryIceCreamMaker", 1},   {"TryJuicer", 1},
    {"Customer_Friend", 0},    {"Customer_Generous", 0}, {"Customer_Irritable", 0}, {"Nation_Customer", 0},
    {"ReturnedCustomer", 0},   {"Customer_Secret", 0},   {"Intro2Orders", 0},       {"Prop_InstaCook", 0},
    {"Prop_InstantDish", 0},   {"IntroGiftBox", 0},      {"IntroExtendBox", 0},     {"IntroMagicHeart", 0},
    {"IntroMucky", 0},         {"IntroBroken", 0},       {"BuyOrganicMaterial", 1}, {"BuyOrganicMaterial", 2},
    {"TipForChristmasMap", 1}, {"TipForFestora", 1},
};

// The tutorial sentences that name an item.
const char* const kNamingSteps[]
    = {"md_cus_want", "md_sec_cus_want", "md_take_sth", "md_put_to_sth", "md_put_them_to_sth"};

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool saysTap(const std::string& text, const Language& language)
{
    const std::string folded = lower(text);
    for (const char* word : language.tapWords)
        if (folded.find(word) != std::string::npos) return true;
    return false;
}

class GuideTexts : public KitchenTest {
protected:
    void TearDown() override
    {
        PKLevelDatabase::purge();
        restoreDeviceLanguages();
        purgeLocalizedStrings();
        KitchenTest::TearDown();
    }

    void useLanguage(const Language& language)
    {
        setDeviceLanguages({language.device});
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        // The guide table's texts are read in the game language when the database opens.
        PKLevelDatabase::purge();
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        ASSERT_STREQ(languageCodeForGameLanguage(getGameLanguage()), language.code);
    }
};

TEST_F(GuideTexts, StepsThatWaitForATapOnWhatTheyPointAtSayWhatToTap)
{
    for (const Language& language : kLanguages) {
        useLanguage(language);
        if (HasFatalFailure()) return;
        for (const char* key : kTutorialTapSteps) {
            const std::string text = getLocalizedString(key);
            EXPECT_TRUE(saysTap(text, language)) << language.code << " " << key << ": \"" << text << "\"";
        }
        for (const TableStep& entry : kTableTapSteps) {
            PKGuideRecord* guide = PKLevelDatabase::getInstance()->getGuideByName(entry.guide);
            ASSERT_NE(guide, nullptr) << entry.guide;
            ASSERT_LT(entry.step, guide->steps.size()) << entry.guide;
            const std::string& text = guide->steps[entry.step]->text;
            EXPECT_TRUE(saysTap(text, language))
                << language.code << " " << entry.guide << " step " << entry.step + 1 << ": \"" << text << "\"";
        }
    }
}

TEST_F(GuideTexts, TheMakeFoodTutorialNamesEachItemInsideASentence)
{
    // Every item the tutorial can name: the dishes of the first level's guide orders, the
    // materials of their recipes and the wares those are made in.
    useLanguage(kLanguages[0]);
    if (HasFatalFailure()) return;
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(1);
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->guideOrders.empty());
    std::set<std::string> names;
    for (const PKLevelOrder& order : level->guideOrders) {
        names.insert(PKTeachingMakeFood::guideNameKey("dish", order.food));
        const PKRecipeStepList* recipe = PKFoodManager::getInstance()->getRecipeStepsByKey(order.food);
        ASSERT_NE(recipe, nullptr) << order.food;
        for (const PKRecipeStep& step : *recipe) {
            for (PKReachableItem* input : step.getInputs())
                if (input->getKind() == PKReachableItem::kKindMaterial)
                    names.insert(PKTeachingMakeFood::guideNameKey("take", input->getKeyName()));
            const PKCookingWareRecord* ware = PKCookingWareManager::getInstance()->getCookingWareById(
                PKRecipeIcon::wareIconId(step.cookingWareType));
            ASSERT_NE(ware, nullptr) << order.food;
            names.insert(PKTeachingMakeFood::guideNameKey("into", ware->keyName));
        }
    }
    for (const Language& language : kLanguages) {
        useLanguage(language);
        if (HasFatalFailure()) return;
        for (const std::string& key : names)
            EXPECT_STRNE(getLocalizedString(key.c_str()), key.c_str()) << language.code << ": no text " << key;
        // The name stands in the sentence, not after a colon or inside quotes as a label.
        for (const char* key : kNamingSteps) {
            const std::string text = getLocalizedString(key);
            const size_t at = text.find("%s");
            ASSERT_NE(at, std::string::npos) << language.code << " " << key;
            const std::string before = text.substr(0, at);
            for (const char* label : {": ", ":", "：", "「"})
                EXPECT_FALSE(before.size() >= std::strlen(label)
                             && before.compare(before.size() - std::strlen(label), std::string::npos, label) == 0)
                    << language.code << " " << key << ": \"" << text << "\"";
        }
    }
}

} // namespace
