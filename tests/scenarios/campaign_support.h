#pragma once

// A level of any map played headless from the game-loading scene by the automatic player:
// the shared harness of the level scenarios and of the campaign check. The level opens with its
// goal dialog and ends in the win or fail dialog, as for a player. Nothing is drawn while the
// level runs (a level is long and drawing is most of a frame); screenshots draw one frame.

#include "../ui/play_screen_support.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "AutoPlayer.h"
#include "data/PKCookingWareManager.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKGamePlayData.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelDatabase.h"
#include "data/PKPropInfo.h"
#include "data/PKRecipeStep.h"
#include "data/PKStoreManager.h"
#include "director/CCDirectorRenderer.h"
#include "director/CCTransitionScene.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKRandomSource.h"
#include "gameplay/PKReachableItem.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKFailDialog.h"
#include "ui/PKLevelEndDialogs.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKWinDialog.h"
#include "ui/map/PKMapScene.h"
#include "ui/store/PKMarketRules.h"

// What a played level came to.
struct LevelOutcome {
    bool played = false; // the play screen ran and the level ended in its win or fail dialog
    int score = 0;
    int stars = 0;
    std::array<int, 3> thresholds {0, 0, 0};
    float seconds = 0; // play time: the level's clock and the time its guides held it (guideSeconds)
    float guideSeconds = 0;
    std::vector<std::string> guidesMet; // the first-time guides the player met, in order
    int taps = 0;                       // taps the player counted, dialogs and guides included
    int boostersUsed = 0;
    int premiumUsed = 0;                  // premium materials chosen for the play
    std::string lossReason;               // empty when won
    std::vector<std::string> stuckGuides; // guide steps the player could not follow (the play ends there)
    std::string ownFault;        // why the automatic player could not finish the play: its fault, not the level's
    int requirementProgress = 0; // of the level's extra goal, when it has one
    int requirementCount = 0;

    // The score over the first star's threshold, as a share of it.
    float margin() const { return thresholds[0] > 0 ? float(score - thresholds[0]) / float(thresholds[0]) : 0.f; }
};

// What a test looks at while the player plays on (CampaignLevelTest::playWhile): beforeStep
// sees each round's four frames before the player's step, afterStep sees the step; both are told
// the frames played before the round. A fatal failure in either ends the play (wrap the call in
// ASSERT_NO_FATAL_FAILURE to end the test with it).
struct PlayWatch {
    std::function<void(int frame)> beforeStep;
    std::function<void(int frame)> afterStep;
    int played = 0; // frames already played that count towards the play's bound
};

class CampaignLevelTest : public PlayScreenTest {
protected:
    struct SharedRandom {
        explicit SharedRandom(PKRandomSource* source) { PKRandomSource::setShared(source); }
        ~SharedRandom() { PKRandomSource::setShared(nullptr); }
    };

    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        // The props a level's rewards name (boosters) and the premium materials' prices.
        PKStoreManager::getInstance()->loadDatabase(contentPath("data/Store/Store.s3db").c_str());
        installLevelEndDialogs();
    }
    void TearDown() override
    {
        PKStoreManager::purge();
        PKLevelDatabase::purge();
        PlayScreenTest::TearDown();
    }

    static const char* backgroundOf(int mapType)
    {
        return mapType == PKDataManager::kMapChristmas
            ? "gamingBg/kitchenChristmas.png"
            : (mapType == PKDataManager::kMapFestora ? "gamingBg/kitchenFestora.png" : "gamingBg/kitchen1.png");
    }

    // The level (or a record made from it) through the game-loading scene, until its play screen
    // runs; null when it does not.
    PKGamingScene* enterLevel(int mapType, int level, PKLevelData* record = nullptr,
                              const std::vector<std::string>& premium = {})
    {
        PKDataManager* data = PKDataManager::getInstance();
        data->setMapType(mapType);
        data->setOpenLevel(level, mapType);
        // A player past the first levels has done both tutorials; the tutorials have their own test.
        data->setAchievementFlag("MakeFood", true);
        data->setAchievementFlag("TrashAndFoodTip", true);
        if (!record) record = PKLevelDatabase::getInstance()->getLevelData(level, mapType);
        if (!record) return nullptr;
        record->background = backgroundOf(mapType); // the map's start dialog picks it
        // The premium materials the player chose in the start dialog.
        for (const std::string& material : premium) record->addSelectedItem(material);
        // The last level's play screen stays under its result dialog until the new one replaces it.
        PKGamingScene* previous = runningPlayScreen();
        cocos2d::CCDirector::sharedDirector()->replaceScene(PKLoadingGameScene::scene(record));
        for (int i = 0; i < 900; ++i) {
            runFrames(1);
            PKGamingScene* screen = runningPlayScreen();
            if (screen && screen != previous) return screen;
        }
        return nullptr;
    }

    // A short level to play to its end: two customers, one seated at a time, each ordering a
    // pancake, the first coming after a second.
    static PKLevelData* twoPancakeLevel()
    {
        PKLevelData* level = PKLevelData::create(3, 1, "FIXED_CUSTOMER", 2);
        level->parseStarScore("10;20;30");
        level->parseOrders("(Pancake,Kid,1.0)");
        level->maxOrder = 1;
        level->parseOrderInterval("3,5");
        level->parseFirstArrival("1");
        return level;
    }

    // The run's seed (KITCHEN_TEST_SEED), 1 when none is given.
    static uint32_t seedOfTheRun()
    {
        const char* given = std::getenv("KITCHEN_TEST_SEED");
        return given && std::atoi(given) > 0 ? static_cast<uint32_t>(std::atoi(given)) : 1u;
    }

    // A tap at a point of the world (origin bottom left) as a finger's (origin top left).
    void tapAt(const cocos2d::CCPoint& world)
    {
        tap(world.x, cocos2d::CCDirector::sharedDirector()->getWinSize().height - world.y);
    }

    // Taps the middle of a button as a finger would.
    void tapButton(cocos2d::CCNode* button)
    {
        ASSERT_NE(nullptr, button);
        // A button's picture is drawn centred on its position (its bounding box starts there).
        tapAt(button->getParent()->convertToWorldSpace(button->getPosition()));
        runFrames(2);
    }

    // An automatic player on the screen whose taps land as a finger's; the frame of each tap
    // is kept in tapFrames.
    AutoPlayer playerFor(PKGamingScene* screen, uint32_t seed, const PlayerProfile& profile = PlayerProfile::expert())
    {
        tapFrames.clear();
        return AutoPlayer(
            screen,
            [this](const cocos2d::CCPoint& p) {
                tapFrames.push_back(cocos2d::CCDirector::sharedDirector()->getTotalFrames());
                tapAt(p);
                runFrames(2);
            },
            seed, profile);
    }
    std::vector<unsigned int> tapFrames;

    // The player plays on, a step every four frames, while `going` holds and `seconds` of play
    // have not gone by; the frames played (those of watch.played included).
    int playWhile(AutoPlayer& player, int seconds, const std::function<bool()>& going, const PlayWatch& watch = {})
    {
        int frame = watch.played;
        for (; frame < 60 * seconds && going(); frame += 4) {
            runFrames(4);
            if (watch.beforeStep) {
                watch.beforeStep(frame);
                if (HasFatalFailure()) break;
            }
            player.step();
            if (watch.afterStep) {
                watch.afterStep(frame);
                if (HasFatalFailure()) break;
            }
        }
        return frame;
    }

    // Frames run on, the player idle, while `going` holds and `seconds` of play have not gone by.
    void runFramesWhile(int seconds, const std::function<bool()>& going)
    {
        for (int frame = 0; frame < 60 * seconds && going(); frame += 4) runFrames(4);
    }

    // The player plays on until the level ends in its win or fail dialog or `seconds` of play
    // have gone by.
    void playUntilLevelEnd(AutoPlayer& player, int seconds, const PlayWatch& watch = {})
    {
        const auto going = [&player] { return player.levelEnd() == AutoPlayer::LevelEnd::None; };
        playWhile(player, seconds, going, watch);
    }

    // A watch's step that fails when a guide step holds the level (the player reported it: the
    // level cannot end).
    static std::function<void(int)> noGuideStuck(const AutoPlayer& player)
    {
        return [&player](int) { ASSERT_TRUE(player.getStuckGuides().empty()) << player.getStuckGuides().front(); };
    }

    // Taps the middle of an item of the kitchen, then lets the chef walk there and take or put.
    void tapAndWalk(PKReachableItem* item, int walkFrames = 60)
    {
        ASSERT_NE(nullptr, item);
        tapAt(ccp(item->getTouchRect().getMidX(), item->getTouchRect().getMidY()));
        runFrames(walkFrames);
    }

    // A player of a campaign owns boosters from rewards and uses them.
    bool usesBoosters = false;

    // The seed of a level's first try on the day `offset` (0-9 are the days the star thresholds
    // are fitted on; any other offset plays customers the fitting never saw).
    static uint32_t seedOf(uint32_t base, int level, int offset)
    {
        return base + static_cast<uint32_t>(level) + 104729u * static_cast<uint32_t>(offset);
    }

    // What a player does before a try (the number from 1): the premium materials it chooses.
    using BeforeTry = std::function<std::vector<std::string>(int)>;

    // A player who fails a level tries again (another day, other customers), three times at
    // most; tries tells how many it took and first (when given) gets the first try. A guide the
    // player could not follow ends the tries: the fault is the game's.
    LevelOutcome playLevelInTries(int mapType, int level, uint32_t seed, const PlayerProfile& profile, int& tries,
                                  const BeforeTry& beforeTry = nullptr, LevelOutcome* first = nullptr)
    {
        LevelOutcome outcome;
        for (tries = 1;; ++tries) {
            std::vector<std::string> premium = beforeTry ? beforeTry(tries) : std::vector<std::string>();
            outcome
                = playLevel(mapType, level, seed + 7919u * static_cast<uint32_t>(tries - 1), 0, "", profile, premium);
            if (tries == 1 && first) *first = outcome;
            // A stuck guide (the game's fault) or a try the player could not finish (its own) ends the
            // tries, as does the loop's end (a quit signal): no play can follow.
            if (outcome.stars >= 1 || tries == 3 || !outcome.stuckGuides.empty() || !outcome.ownFault.empty()
                || loop().hasQuit())
                return outcome;
        }
    }

    // The ware families the dishes of levels first..first+count-1 of the map cook on.
    static std::set<int> familiesOfLevels(int mapType, int first, int count)
    {
        std::set<int> out;
        for (int level = first; level < first + count; ++level) {
            const PKLevelData* record = PKLevelDatabase::getInstance()->getLevelData(level, mapType);
            if (!record) continue;
            for (const std::string& food : record->foods) {
                const PKFoodRecord* dish = PKFoodManager::getInstance()->getFoodByKey(food);
                if (!dish) continue;
                for (const PKRecipeStep& step : dish->recipeSteps)
                    if (step.cookingWareType != 0) out.insert(step.cookingWareType);
            }
        }
        return out;
    }

    // The ware families a player about to play the level has seen cook: those of the map's levels
    // it has played and of the level's own book (its recipes), not of levels still to come.
    static std::set<int> familiesSeenAt(int mapType, int level) { return familiesOfLevels(mapType, 1, level); }

    // Between two levels of a campaign a player buys ware upgrades with coins: the cheapest
    // one of the useful families, again while the coins last. Gem-priced wares and wares not
    // sold yet are left alone. Returns the wares bought; savingFor gets the price of the cheapest
    // useful upgrade still out of reach (0 when none is left), which the player saves for.
    static std::vector<std::string> shopForUpgrades(const std::set<int>& usefulFamilies, int* savingFor = nullptr)
    {
        std::vector<std::string> bought;
        PKDataManager* data = PKDataManager::getInstance();
        PKCookingWareManager* wares = PKCookingWareManager::getInstance();
        const PKMarketRules rules = PKMarketRules::fromGame();
        for (;;) {
            const PKCookingWareRecord* best = nullptr;
            const PKCookingWareRecord* bestFamily = nullptr;
            int dearer = 0;
            for (const std::vector<int>& group :
                 rules.buildGroups(PKStoreManager::getInstance()->getCookingwareIds())) {
                const PKCookingWareRecord* offered = wares->getCookingWareById(rules.offeredWare(group));
                const PKCookingWareRecord* family
                    = wares->getCookingWareById(wares->getFamilyBaseId(group.front()) + 1);
                if (!offered || !family || offered->coin <= 0 || !rules.unlocked(offered->id)) continue;
                if (!usefulFamilies.count(wares->getFamilyBaseId(offered->id))) continue;
                if (offered->coin > data->getCoin()) {
                    if (!dearer || offered->coin < dearer) dearer = offered->coin;
                    continue;
                }
                if (!best || offered->coin < best->coin) {
                    best = offered;
                    bestFamily = family;
                }
            }
            if (!best) {
                if (savingFor) *savingFor = dearer;
                return bought;
            }
            data->spendCoin(best->coin);
            data->setCookingwareLevel(bestFamily->keyName.c_str(), best->level);
            bought.push_back(best->keyName);
        }
    }

    // How a person chasing stars reads the goal dialog: it remembers how far above the first star
    // it scored on its last few levels (score over first star, the median of the last five), and
    // a third star further above the first than that needs help, even while it saves for a ware.
    static bool thirdStarNeedsHelp(const std::array<int, 3>& stars, const std::vector<float>& reached)
    {
        if (reached.empty() || stars[0] <= 0) return false;
        std::vector<float> last(reached.end() - static_cast<std::ptrdiff_t>(std::min<size_t>(reached.size(), 5)),
                                reached.end());
        std::nth_element(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(last.size() / 2), last.end());
        return static_cast<float>(stars[2]) > last[last.size() / 2] * static_cast<float>(stars[0]);
    }

    // What a campaign's player remembers of a first try for judging the next levels (reached): its
    // score over the first star, unless premium ingredients or boosters made it. A person knows such
    // a score was not its own; counted, it took the third stars after it for within reach and
    // bought no help for them (three in five such levels went without their third star).
    static void rememberFirstTry(std::vector<float>& reached, const LevelOutcome& first)
    {
        if (first.thresholds[0] <= 0 || first.premiumUsed > 0 || first.boostersUsed > 0) return;
        reached.push_back(static_cast<float>(first.score) / static_cast<float>(first.thresholds[0]));
    }

    // The premium materials a campaign's player takes into the level, as a person uses them: on
    // a hard level (one it has just failed, whose goal asks more than points or whose third star
    // it does not expect to reach), or when the
    // coins beyond what it saves for pay for them. It buys one of each the level offers and it lacks, for coins, in the
    // start dialog; coinsSpent gets what they cost, levelPrice (when given) grows by what one of each costs.
    static std::vector<std::string> choosePremium(int mapType, int level, bool hard, int savingFor, int& coinsSpent,
                                                  int* levelPrice = nullptr)
    {
        coinsSpent = 0;
        std::vector<std::string> chosen;
        const PKLevelData* record = PKLevelDatabase::getInstance()->getLevelData(level, mapType);
        if (!record) return chosen;
        PKDataManager* data = PKDataManager::getInstance();
        std::vector<std::pair<std::string, const PKPropInfo*>> offered;
        int lacking = 0;
        for (const std::string& name : record->organicMaterials) {
            const PKPropInfo* prop = name.empty() ? nullptr : PKStoreManager::getInstance()->getPropByName(name);
            if (!prop || prop->coinPrice <= 0) continue;
            offered.emplace_back(name, prop);
            if (data->getOrganicCount(name.c_str()) <= 0) lacking += prop->coinPrice;
            if (levelPrice) *levelPrice += prop->coinPrice;
        }
        const bool spare = data->getCoin() - savingFor >= lacking;
        if (offered.empty() || !(hard || spare) || data->getCoin() < lacking) return chosen;
        for (const auto& [name, prop] : offered) {
            const int owned = data->getOrganicCount(name.c_str());
            if (owned <= 0) {
                data->spendCoin(prop->coinPrice);
                data->setOrganicCount(name.c_str(), owned + 1);
                coinsSpent += prop->coinPrice;
            }
            chosen.push_back(name);
        }
        return chosen;
    }

    // What a campaign's player buys before a try: the wares, the premium materials it takes in,
    // the coins they cost, the upgrade it saves for and the price of one of each premium material.
    struct Purchases {
        std::vector<std::string> wares;
        std::vector<std::string> premium;
        int coinsSpent = 0;
        int savingFor = 0;
        int premiumPrice = 0;
    };

    // A level is hard to a person who has just failed it, or whose goal dialog asks for more than
    // points (few customers may leave, or an extra goal) or a third star above what it has been
    // reaching (reached: its earlier results on the map). For a hard level the premium ingredients
    // and a booster pack come first, ware upgrades from what is left; otherwise the upgrades first
    // and premium ingredients only with coins to spare.
    static Purchases shopBeforeTry(int mapType, int level, int tryNumber, const std::vector<float>& reached)
    {
        Purchases made;
        const PKLevelData* record = PKLevelDatabase::getInstance()->getLevelData(level, mapType);
        const bool hard = tryNumber > 1
            || (record
                && (record->type == PKLevelData::kTypeLostCustomer || record->requirementCount > 0
                    || thirdStarNeedsHelp(record->starScores, reached)));
        if (hard) {
            buyBoosterForHardLevel();
            made.premium = choosePremium(mapType, level, true, 0, made.coinsSpent, &made.premiumPrice);
        }
        made.wares = shopForUpgrades(familiesSeenAt(mapType, level), &made.savingFor);
        if (!hard)
            made.premium = choosePremium(mapType, level, false, made.savingFor, made.coinsSpent, &made.premiumPrice);
        return made;
    }

    // Before a hard level, a player with gems buys a pack of the first booster it has none of
    // (the instant dish, insta-cook, never-burn), as the booster dialog sells it.
    static void buyBoosterForHardLevel()
    {
        PKDataManager* data = PKDataManager::getInstance();
        PKItemsManager* items = PKItemsManager::getInstance();
        for (int id : {PKItemsManager::kInstantDish, PKItemsManager::kInstaCook, PKItemsManager::kNeverBurn}) {
            if (items->getItemCount(id) > 0) continue;
            const PKPropInfo* prop = PKStoreManager::getInstance()->getPropById(id);
            if (!prop || prop->gemPrice <= 0 || data->getCash() < prop->gemPrice) return;
            data->spendCash(prop->gemPrice);
            items->setItemCount(id, prop->count);
            return;
        }
    }

    // The levels of every ware family the player owns, summed.
    static int ownedWareLevels()
    {
        int sum = 0;
        for (const auto& [key, record] : PKCookingWareManager::getInstance()->getRecords())
            if (record->level == 1) sum += PKDataManager::getInstance()->getCookingwareLevel(record->keyName.c_str());
        return sum;
    }

    // The return mode of the map-loading scene the play screen leaves for; -1 when none comes.
    int mapReturnMode()
    {
        for (int i = 0; i < 600; ++i) {
            runFrames(1);
            cocos2d::CCScene* running = cocos2d::CCDirector::sharedDirector()->getRunningScene();
            if (!running || dynamic_cast<cocos2d::CCTransitionScene*>(running)) continue;
            cocos2d::CCObject* child = nullptr;
            CCARRAY_FOREACH(running->getChildren(), child)
            {
                if (auto* loading = dynamic_cast<PKLoadingMapScene*>(child)) return loading->getReturnMode();
            }
        }
        return -1;
    }

    // Whether the level has ended and left for the map (its loading scene, or the map).
    static bool leftForTheMap()
    {
        cocos2d::CCScene* running = cocos2d::CCDirector::sharedDirector()->getRunningScene();
        return running && !runningPlayScreen() && !dynamic_cast<cocos2d::CCTransitionScene*>(running);
    }

    void shot(PKGamingScene* screen, const std::string& name)
    {
        const bool skipped = cocos2d::CCDirectorRenderer::isDrawingSkipped();
        cocos2d::CCDirectorRenderer::setDrawingSkipped(false);
        screen->setVisible(true);
        runFrames(1);
        EXPECT_TRUE(screenshot(screenPath(name.c_str())));
        screen->setVisible(false);
        cocos2d::CCDirectorRenderer::setDrawingSkipped(skipped);
    }

    // Frames skip drawing while it lives (then drawing is as it was): a level played to its end
    // needs only the logic.
    struct DrawingSkipped {
        DrawingSkipped() : was(cocos2d::CCDirectorRenderer::isDrawingSkipped())
        {
            cocos2d::CCDirectorRenderer::setDrawingSkipped(true);
        }
        ~DrawingSkipped() { cocos2d::CCDirectorRenderer::setDrawingSkipped(was); }
        bool was;
    };

    static PKContinueDialog* continueOffer(PKGamingScene* screen)
    {
        return AutoPlayer::dialogOn<PKContinueDialog>(screen);
    }

    // The first-time guides of play a player of the profile who has just reached the level on the
    // day has met: those that came up in the levels it played to get there (the map's levels before
    // it, and for the Christmas and Festora maps first the main levels up to the barrier whose win
    // opens them), as the fresh plays of those levels on that day (seeds from seedBase) show them. A
    // guide counts only where its cause came: a level whose record holds the cause of a guide not
    // met yet (the lost-customer goal, a friendly, generous, irritable or nation customer and what
    // each leaves on the table, two dishes in one order, a secret customer, dirty tables, a broken
    // ware, a customer the goal asks to serve again) is played for it, as a customer of small
    // weight or a secret one may not come that day, and a guide waits while another is up. Only the
    // guide of a level's win page (its rewards' premium ingredients) comes from the record: the
    // player won the level. Each level is played once a process. The guides of the level itself it
    // meets there.
    std::set<std::string> guidesMetBefore(int mapType, int level, uint32_t seedBase, int day,
                                          const PlayerProfile& profile)
    {
        std::set<std::string> met;
        auto played = [&](int map, int last) {
            for (int lv = 1; lv <= last; ++lv) meetOn(map, lv, seedBase, day, profile, met);
        };
        if (mapType == PKDataManager::kMapChristmas) played(PKDataManager::kMapMain, PKMapScene::kChristmasSwitchFrom);
        if (mapType == PKDataManager::kMapFestora) played(PKDataManager::kMapMain, PKMapScene::kFestoraFrom);
        played(mapType, level - 1);
        return met;
    }

    // Adds to met the guides a player who has met those meets on the level, played fresh on the day.
    void meetOn(int mapType, int level, uint32_t seedBase, int day, const PlayerProfile& profile,
                std::set<std::string>& met)
    {
        std::set<std::string> causes;
        guidesOf(mapType, level, causes);
        if (causes.erase(kWinPageGuide)) met.insert(kWinPageGuide);
        std::set<std::string> unmet;
        std::set_difference(causes.begin(), causes.end(), met.begin(), met.end(), std::inserter(unmet, unmet.end()));
        if (unmet.empty()) return;
        // The guides met before a level follow from the profile, the day and the seeds alone.
        const std::string key = profile.name + ' ' + std::to_string(seedBase) + ' ' + std::to_string(day) + ' '
            + std::to_string(mapType) + ' ' + std::to_string(level);
        static std::map<std::string, std::set<std::string>> shownOn;
        auto known = shownOn.find(key);
        if (known == shownOn.end()) {
            const bool boosters = usesBoosters;
            usesBoosters = false; // a newcomer owns none
            startAsNewPlayer();
            PKDataManager* data = PKDataManager::getInstance();
            for (const std::string& guide : met) data->setAchievementFlag(guide.c_str(), true);
            DrawingSkipped drawingSkipped;
            int tries = 0;
            playLevelInTries(mapType, level, seedOf(seedBase, level, day), profile, tries);
            std::set<std::string> shown;
            for (const std::string& guide : unmet)
                if (data->getAchievementFlag(guide.c_str())) shown.insert(guide);
            usesBoosters = boosters;
            std::cout << "newcomer's guides: map " << mapType << " level " << level << " (day " << day << ", "
                      << profile.name << ") showed " << shown.size() << " of " << unmet.size() << " not met:";
            for (const std::string& guide : unmet)
                std::cout << ' ' << guide << (shown.count(guide) ? "" : " (not shown)");
            std::cout << std::endl;
            known = shownOn.emplace(key, shown).first;
        }
        met.insert(known->second.begin(), known->second.end());
    }

    // The guide of a level's win page, shown with the rewards' premium ingredients.
    static constexpr const char* kWinPageGuide = "IntroOrganicMaterial";

    // The guides whose cause shows in the level's record (see guidesMetBefore).
    static void guidesOf(int mapType, int level, std::set<std::string>& out)
    {
        const PKLevelData* record = PKLevelDatabase::getInstance()->getLevelData(level, mapType);
        if (!record) return;
        if (record->type == PKLevelData::kTypeLostCustomer) out.insert("LostCustomerMode");
        PKCustomerManager* customers = PKCustomerManager::getInstance();
        for (const auto* orders : {&record->orders, &record->specialOrders}) {
            for (const PKLevelOrder& order : *orders) {
                if (!order.secondFood.empty()) out.insert("Intro2Orders");
                const PKCustomerInfo* info = nullptr;
                if (!customers->getCustomerInfoByKey(order.customer.c_str(), info) || !info) continue;
                if (info->typeKey == "friend") out.insert({"Customer_Friend", "IntroMagicHeart"});
                if (info->typeKey == "generous") out.insert({"Customer_Generous", "IntroGiftBox"});
                if (info->typeKey == "irritable") out.insert("Customer_Irritable");
                const bool atHome
                    = std::any_of(info->levelRanges.begin(), info->levelRanges.end(),
                                  [level](const PKLevelRange& r) { return level >= r.first && level <= r.last; });
                if (info->typeKey == "nation" && atHome)
                    out.insert({"nation_" + info->key + "_guide", "IntroExtendBox"});
            }
        }
        if (std::any_of(record->secretCustomers.begin(), record->secretCustomers.end(),
                        [](const std::string& key) { return !key.empty(); }))
            out.insert("Customer_Secret");
        if (record->muckyMax > 0) out.insert("IntroMucky");
        if (record->brokenMax > 0) out.insert("IntroBroken");
        const PKCustomerInfo* required = nullptr;
        if (record->requirementCount > 0 && customers->getCustomerInfoByKey(record->requirementName.c_str(), required))
            out.insert("ReturnedCustomer");
        if (!record->rewards.empty()) out.insert(kWinPageGuide);
    }

    // A new player (see startAsNewPlayer) of the profile who has just reached the level on the day:
    // it has met the guides of the levels before it (guidesMetBefore) and meets the level's own.
    void startNewcomerAt(int mapType, int level, uint32_t seedBase, int day, const PlayerProfile& profile)
    {
        const std::set<std::string> met = guidesMetBefore(mapType, level, seedBase, day, profile);
        startAsNewPlayer();
        PKDataManager* data = PKDataManager::getInstance();
        for (const std::string& guide : met) data->setAchievementFlag(guide.c_str(), true);
    }

    // Forgets the player: coins, boosters, premium materials, stars and the first-time guides
    // seen. Levels played one after another in one process otherwise meet what the ones before
    // left (a guide that no longer shows changes the whole game), and a level's score depends
    // on which levels ran before it in the same process.
    void startAsNewPlayer()
    {
        // The last level's screen goes first: it holds the player's data and the guides.
        cocos2d::CCDirector::sharedDirector()->replaceScene(cocos2d::CCScene::create());
        runFrames(2);
        PKGuideManager::purge();
        PKItemsManager::purge();
        PKEnergyManager::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        std::error_code ec;
        std::filesystem::remove_all(PKUserDBObject::folderPath(), ec);
    }

    // Plays the level with the automatic player from its goal dialog to its win or fail dialog,
    // which stays open (a continue offer is refused); shotAt > 0 takes a screenshot named
    // shotName after that many seconds of play. A fixture (the level's record, changed for a
    // test) is played instead of the database's record.
    LevelOutcome playLevel(int mapType, int level, uint32_t seed, float shotAt = 0, const std::string& shotName = "",
                           const PlayerProfile& profile = PlayerProfile::expert(),
                           const std::vector<std::string>& premium = {}, PKLevelData* fixture = nullptr)
    {
        LevelOutcome out;
        // The level's own draws (orders, dirty tables, tips) come from the seed, whatever ran before.
        PKSeededRandomSource random(seed);
        SharedRandom scope(&random);
        std::srand(seed);
        PKGamingScene* screen = enterLevel(mapType, level, fixture, premium);
        if (!screen || !screen->getGamingMode()) {
            out.lossReason = "the play screen did not open";
            return out;
        }
        PKGamingMode* mode = screen->getGamingMode();
        PKLevelData* record = mode->getLevelData();
        out.thresholds = record->starScores;
        const std::string requirement = record->requirementName;
        const int requirementCount = record->requirementCount;
        AutoPlayer player = playerFor(screen, seed, profile);
        player.setUsesBoosters(usesBoosters);
        screen->setVisible(false);
        DrawingSkipped drawingSkipped;
        bool shotTaken = shotAt <= 0;
        // A lost-customer level runs until the waiting times have shrunk; an hour bounds any level.
        // The player refuses the continue offer itself.
        const int maxFrames = 60 * 3600;
        for (int frame = 0; frame < maxFrames && runningPlayScreen() == screen; frame += 4) {
            // The loop has ended (a quit signal): no frame runs any more, and the play is abandoned.
            if (runFrames(4) == 0) break;
            if (runningPlayScreen() != screen || player.levelEnd() != AutoPlayer::LevelEnd::None) break;
            player.step();
            if (!player.getStuckGuides().empty()) break; // the guide holds the level: it cannot end
            if (!player.getOwnFault().empty()) break;    // nor can a dialog the player left open
            if (!shotTaken && mode->getElapsedTime() >= shotAt) {
                shot(screen, shotName);
                shotTaken = true;
            }
        }
        out.stuckGuides = player.getStuckGuides();
        out.ownFault = player.getOwnFault();
        out.guidesMet = player.getGuidesMet();
        out.guideSeconds = player.getGuideSeconds();
        out.taps = player.getTapCount();
        out.boostersUsed = static_cast<int>(player.getBoostersUsed().size());
        out.premiumUsed
            = mode->getPlayData() ? static_cast<int>(mode->getPlayData()->getPremiumMaterialsUsed().size()) : 0;
        unsigned int requirementProgress = 0;
        if (runningPlayScreen() == screen) {
            out.played = player.levelEnd() != AutoPlayer::LevelEnd::None;
            out.score = mode->getScore();
            out.seconds = mode->getElapsedTime() + out.guideSeconds;
            requirementProgress = mode->getRequiredProgress();
        }
        out.requirementProgress = static_cast<int>(requirementProgress);
        out.requirementCount = requirementCount;
        PKDataManager* data = PKDataManager::getInstance();
        out.stars = data->getLevelStars(level, mapType);
        int best = data->getLevelScore(level, mapType);
        if (best > out.score) out.score = best;
        if (!out.stuckGuides.empty()) {
            out.lossReason = "guide not followed: " + out.stuckGuides.front();
        } else if (!out.ownFault.empty()) {
            // scripts/balance-report tells the player's faults from the level's by this opening.
            out.lossReason = "the automatic player could not finish the try: " + out.ownFault;
        } else if (loop().hasQuit()) {
            out.lossReason = "the play was abandoned: the loop ended";
        } else if (!out.played) {
            out.lossReason = "the level did not end";
        } else if (out.stars < 1) {
            char reason[160];
            if (out.score < out.thresholds[0])
                std::snprintf(reason, sizeof reason, "score %d below the first star %d", out.score, out.thresholds[0]);
            else
                std::snprintf(reason, sizeof reason, "requirement %s: %u of %d", requirement.c_str(),
                              requirementProgress, requirementCount);
            out.lossReason = reason;
        }
        return out;
    }
};
