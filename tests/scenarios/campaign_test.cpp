// The campaign is winnable: the automatic player plays levels of the three maps headless
// through the real play mode and must earn at least one star on each.
//
// CI plays a sample (CampaignSample) with the casual profile, and a tenth of it with the slow
// profile (SlowSample): the first and last level of every kitchen and map, every barrier level
// and every level that brings something new, listed by the content generator; both on a day the
// star thresholds were not fitted on, a different one each run (tied to KITCHEN_TEST_SEED, so a
// failure names the seed that plays its day again).
// scripts/balance-report plays every level through CampaignReport.Levels: KITCHEN_CAMPAIGN_REPORT
// names the table to write and KITCHEN_CAMPAIGN_LEVELS the levels ("map:first-last" pieces cut
// at commas, e.g. "1:1-468,2:1-30"); KITCHEN_CAMPAIGN_PROFILE names the player profile (default
// "expert"); KITCHEN_CAMPAIGN_SEED_OFFSET the day (0-9: the days the star thresholds are fitted
// on; any other number plays customers they were not fitted to); KITCHEN_CAMPAIGN_COINS gives a
// campaign's player coins to start with (a campaign taken up in the middle of a map). Without
// the first two it plays one level into a table of its own and checks the row.

#include "campaign_support.h"
#include "data/PKCookingWareRecord.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKRole.h"
#include "loop/QuitSignals.h"
#include "support/ProgramRun.h"
#include "support/Wallet.h"
#include "ui/PKPatienceBar.h"
#include "ui/PKScoreBar.h"
#include "ui/store/PKConfirmDialog.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SampleLevel {
    int mapType;
    int level;
    const char* why;
};

const SampleLevel kSample[] = {
#include "campaign_sample.inc"
};

constexpr uint32_t kSeed = 20261214;

// The run's seed: KITCHEN_TEST_SEED (scripts/test draws one a run and prints it), or one drawn
// here when it is not set.
int runSeed()
{
    static const int seed = [] {
        const char* given = std::getenv("KITCHEN_TEST_SEED");
        if (given && std::atoi(given) > 0) return std::atoi(given);
        const int drawn = static_cast<int>(std::random_device {}() % 99999u) + 1;
        std::cout << "KITCHEN_TEST_SEED is not set: drew " << drawn << '\n';
        return drawn;
    }();
    return seed;
}

// The day the CI samples play: a fresh one each run, never one of the days the star thresholds
// are fitted on (0-9) nor one the balance was mended on (100-102, 104729, 271828, 583921, 712406,
// 846213: 1000 + a seed below 100000 is none of them).
int sampleDay() { return 1000 + runSeed(); }

// How to play the sample's day again, for a failure's message.
std::string dayNote()
{
    return "day " + std::to_string(sampleDay()) + " (KITCHEN_TEST_SEED=" + std::to_string(runSeed())
        + " plays it again)";
}

class CampaignSample : public CampaignLevelTest, public ::testing::WithParamInterface<SampleLevel> {
protected:
    // The sampled level met by a new player of the profile who has just reached it, on the
    // validation day, within three tries; the figures go to the test's output.
    LevelOutcome playSampled(const char* profileName, int& tries)
    {
        const SampleLevel& s = GetParam();
        DrawingSkipped drawingSkipped; // the level's loading and result screens too
        const PlayerProfile& profile = *PlayerProfile::byName(profileName);
        startNewcomerAt(s.mapType, s.level, kSeed, sampleDay(), profile);
        LevelOutcome outcome
            = playLevelInTries(s.mapType, s.level, seedOf(kSeed, s.level, sampleDay()), profile, tries);
        EXPECT_TRUE(outcome.played) << outcome.lossReason << ", " << dayNote();
        EXPECT_TRUE(outcome.stuckGuides.empty()) << outcome.lossReason << ", " << dayNote();
        std::cout << profileName << " " << dayNote() << ", map " << s.mapType << " level " << s.level << ": "
                  << outcome.stars << " stars, score " << outcome.score << " (stars at " << outcome.thresholds[0] << '/'
                  << outcome.thresholds[1] << '/' << outcome.thresholds[2] << "), margin " << outcome.margin() << ", "
                  << outcome.seconds << " s, " << tries << (tries == 1 ? " try" : " tries") << " (" << s.why << ")\n";
        EXPECT_GE(outcome.stars, 1) << "map " << s.mapType << " level " << s.level << " (" << s.why
                                    << "): " << outcome.lossReason << ", score " << outcome.score << ", " << dayNote();
        return outcome;
    }
};

// A casual player wins each sampled level with a star within three tries.
TEST_P(CampaignSample, ACasualPlayerEarnsAStarWithinThreeTries)
{
    int tries = 0;
    playSampled("casual", tries);
}

// A slow player (half as long again to react and decide) wins a tenth of the sample on the
// first try with a tenth more than the first star.
class SlowSample : public CampaignSample {};

TEST_P(SlowSample, ASlowPlayerEarnsAStarWithRoomToSpare)
{
    int tries = 0;
    LevelOutcome outcome = playSampled("slow", tries);
    EXPECT_EQ(1, tries) << dayNote();
    EXPECT_GE(outcome.margin(), 0.10f) << "score " << outcome.score << ", first star " << outcome.thresholds[0] << ", "
                                       << dayNote();
}

std::string sampleName(const ::testing::TestParamInfo<SampleLevel>& info)
{
    static const char* const maps[] = {"", "Main", "Christmas", "Festora"};
    return std::string(maps[info.param.mapType]) + std::to_string(info.param.level);
}

// Every step-th sampled level.
std::vector<SampleLevel> everyOf(size_t step)
{
    std::vector<SampleLevel> out;
    for (size_t i = 0; i < std::size(kSample); i += step) out.push_back(kSample[i]);
    return out;
}

// The sanitizer build checks memory, not balance, and runs several times slower: a tenth of the
// sample keeps it short.
std::vector<SampleLevel> sampleLevels()
{
#if defined(__SANITIZE_ADDRESS__)
    return everyOf(10);
#else
    return everyOf(1);
#endif
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignSample, ::testing::ValuesIn(sampleLevels()), sampleName);
INSTANTIATE_TEST_SUITE_P(Levels, SlowSample, ::testing::ValuesIn(everyOf(10)), sampleName);

// "map:first-last,..." -> (map, level) pairs.
std::vector<std::pair<int, int>> parseLevels(const std::string& text)
{
    std::vector<std::pair<int, int>> out;
    std::stringstream pieces(text);
    std::string piece;
    while (std::getline(pieces, piece, ',')) {
        int map = 0, first = 0, last = 0;
        if (std::sscanf(piece.c_str(), "%d:%d-%d", &map, &first, &last) == 3) {
            for (int level = first; level <= last; ++level) out.emplace_back(map, level);
        } else if (std::sscanf(piece.c_str(), "%d:%d", &map, &first) == 2) {
            out.emplace_back(map, first);
        }
    }
    return out;
}

// People's profiles: their fingers keep their pace on every tap, the goal dialog's and the
// guides' included (no two taps closer than their rate allows), every tap is counted, and they
// win the early level whose guide shows a ware to try within three tries.
class PlayerProfiles : public CampaignLevelTest {
protected:
    // A test level's play: the shared random source seeded and drawing skipped while it lasts.
    struct SeededUndrawnPlay {
        PKSeededRandomSource random {kSeed};
        SharedRandom scope {&random};
        DrawingSkipped drawingSkipped;
    };

    // A fixed-customer level made for a test, in the kitchen of a main level.
    static PKLevelData* testLevel(int kitchenOf, const char* orders, int customers, int seats, const char* interval,
                                  const char* arrivals)
    {
        const PKLevelData* kitchen = PKLevelDatabase::getInstance()->getLevelData(kitchenOf, PKDataManager::kMapMain);
        PKLevelData* level = PKLevelData::create(kitchenOf, kitchen ? kitchen->mapId : 1, "FIXED_CUSTOMER", customers);
        level->parseStarScore("10;20;30");
        level->parseOrders(orders);
        level->maxOrder = seats;
        level->parseOrderInterval(interval);
        level->parseFirstArrival(arrivals);
        return level;
    }

    // The first node under root with the tag, depth first.
    static cocos2d::CCNode* findByTag(cocos2d::CCNode* root, int tag)
    {
        cocos2d::CCObject* child = nullptr;
        CCARRAY_FOREACH(root->getChildren(), child)
        {
            auto* node = static_cast<cocos2d::CCNode*>(child);
            if (node->getTag() == tag) return node;
            if (cocos2d::CCNode* found = findByTag(node, tag)) return found;
        }
        return nullptr;
    }

    // Whether a seated customer waits for an order.
    static bool aCustomerWaits(PKGamingMode* mode)
    {
        for (PKCustomerSeat* seat : mode->getSeats())
            if (seat->getCustomer() && seat->getCustomer()->isWaiting()) return true;
        return false;
    }

    // Lets the player close the goal dialog the level opens with; false when play did not begin.
    bool closeGoalDialog(PKGamingMode* mode, AutoPlayer& player)
    {
        playWhile(player, 20, [mode] { return mode->isStopped(); });
        return !mode->isStopped();
    }

    // A new player (the play guides seen) enters the test level, played in the kitchen of main
    // level kitchenOf, and a player of the profile closes its goal dialog: the play mode, or null
    // when play did not begin. The caller keeps the level's random source seeded meanwhile.
    PKGamingMode* beginTestLevel(int kitchenOf, PKLevelData* level, const char* profile,
                                 std::optional<AutoPlayer>& player)
    {
        PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, kitchenOf, level);
        if (!screen) return nullptr;
        player.emplace(playerFor(screen, kSeed, *PlayerProfile::byName(profile)));
        return closeGoalDialog(screen->getGamingMode(), *player) ? screen->getGamingMode() : nullptr;
    }
};

TEST_F(PlayerProfiles, PeopleTapAtTheirPaceAndWinAnEarlyLevel)
{
    DrawingSkipped drawingSkipped;
    for (const char* name : {"skilled", "casual", "slow"}) {
        SCOPED_TRACE(name);
        const PlayerProfile* profile = PlayerProfile::byName(name);
        ASSERT_NE(nullptr, profile);
        startAsNewPlayer();
        markPlayGuidesSeen();
        int tries = 0;
        // Level 8 opens with the goal dialog and, as the open level, a guide to the holding plate.
        LevelOutcome outcome = playLevelInTries(PKDataManager::kMapMain, 8, kSeed, *profile, tries);
        EXPECT_TRUE(outcome.played) << outcome.lossReason;
        EXPECT_GE(outcome.stars, 1) << outcome.lossReason << ", score " << outcome.score;
        EXPECT_TRUE(outcome.stuckGuides.empty());
        ASSERT_GT(tapFrames.size(), 10u);
        EXPECT_EQ(static_cast<size_t>(outcome.taps), tapFrames.size()) << "every tap counted";
        const double fastest = 60.0 / profile->maxTapsPerSecond;
        unsigned int closest = ~0u;
        for (size_t i = 1; i < tapFrames.size(); ++i) closest = std::min(closest, tapFrames[i] - tapFrames[i - 1]);
        EXPECT_GE(closest + 4, fastest) << "taps " << closest << " frames apart";
    }
    EXPECT_EQ(nullptr, PlayerProfile::byName("robot"));
}

// A player who owns an instant dish is shown it by its guide on level 13; once the booster is
// on, its hint asks for a customer, and the player picks one instead of cooking on while every
// other tap goes unanswered.
TEST_F(PlayerProfiles, AnInstantDishInUseGoesToACustomer)
{
    DrawingSkipped drawingSkipped;
    startAsNewPlayer();
    markPlayGuidesSeen();
    PKItemsManager::getInstance()->setItemCount(PKItemsManager::kInstantDish, 1);
    int tries = 0;
    LevelOutcome outcome
        = playLevelInTries(PKDataManager::kMapMain, 13, kSeed, *PlayerProfile::byName("skilled"), tries);
    EXPECT_EQ(1, tries);
    EXPECT_GE(outcome.stars, 1) << outcome.lossReason << ", score " << outcome.score;
    EXPECT_EQ(0, PKItemsManager::getInstance()->getItemCount(PKItemsManager::kInstantDish)) << "the booster was used";
}

// A finger that took the wrong material leaves the chef holding milk beside a pan that holds
// milk already: the pan will not take it, so it goes to the trash and the pancake is made,
// rather than the pan being tapped for the rest of the level. A mystery customer takes a dish,
// not the milk: it goes to the trash as well, rather than to that customer's seat over and over.
TEST_F(PlayerProfiles, ACarriedItemNoWareTakesIsThrownAway)
{
    for (const char* secret : {"", "Kid"}) {
        SCOPED_TRACE(*secret ? "a mystery customer waits" : "a shown order");
        startAsNewPlayer();
        markPlayGuidesSeen();
        PKLevelData* level = testLevel(3, "(Pancake,Kid,1.0)", 2, 1, "3,5", "1");
        level->parseSecretCustomers(secret);
        SeededUndrawnPlay seeded;
        PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, 3, level);
        ASSERT_NE(nullptr, screen);
        PKGamingMode* mode = screen->getGamingMode();
        AutoPlayer player = playerFor(screen, kSeed);
        ASSERT_TRUE(closeGoalDialog(mode, player));
        PKReachableItem* milk = mode->getMaterials().at("Milk");
        PKReachableItem* pan = nullptr;
        for (auto& [id, ware] : *mode->getCookingWares())
            if (ware->getFamilyBaseId() == 4000) pan = ware;
        tapAndWalk(milk, 90);
        tapAndWalk(pan, 90);
        tapAndWalk(milk, 90);
        ASSERT_EQ(1u, mode->getRole()->getCarriedItems().size());
        playUntilLevelEnd(player, 120);
        EXPECT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd()) << "score " << mode->getScore();
        EXPECT_EQ(2, mode->getPlayData()->getCustomerTotal()) << "both customers were served";
    }
}

// A finger that took a material meant for later leaves the chef holding it beside an empty ware:
// a person sets it down where its dish is made (milk on the pan of a pancake) rather than binning
// it and fetching it again, but not where the step waits for a food cooked on that ware (ham on
// the only pan before the fried egg of its ham and eggs).
TEST_F(PlayerProfiles, AMisTappedMaterialIsSetDownWhereItIsUsed)
{
    struct Case {
        int kitchenOf; // a main level of the kitchen the level is played in
        const char* order;
        const char* material;
        int family; // the ware family of the step that takes it
        bool kept;
    };
    const Case cases[] = {
        {3, "(Pancake,Kid,1.0)", "Milk", 4000, true},
        {412, "(Ham and eggs,Kid,1.0)", "Ham", 4000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        startAsNewPlayer();
        markPlayGuidesSeen();
        PKLevelData* level = testLevel(c.kitchenOf, c.order, 1, 1, "3,5", "1");
        SeededUndrawnPlay seeded;
        PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, c.kitchenOf, level);
        ASSERT_NE(nullptr, screen);
        PKGamingMode* mode = screen->getGamingMode();
        AutoPlayer player = playerFor(screen, kSeed);
        ASSERT_TRUE(closeGoalDialog(mode, player));
        runFramesWhile(20, [mode] { return !aCustomerWaits(mode); });
        ASSERT_TRUE(aCustomerWaits(mode));
        tapAndWalk(mode->getMaterials().at(c.material), 90);
        ASSERT_EQ(1u, mode->getRole()->getCarriedItems().size());
        playWhile(player, 10, [mode] { return !mode->getRole()->getCarriedItems().empty(); });
        runFrames(60);
        bool setDown = false;
        for (auto& [id, ware] : *mode->getCookingWares()) {
            if (ware->getFamilyBaseId() != c.family) continue;
            for (auto& [slot, item] : ware->getPlacedItems())
                setDown = setDown || item.item->getKeyName() == c.material;
        }
        EXPECT_EQ(c.kept, setDown);
    }
}

// A finger that took the wrong material set it on the only board (a biscuit, with croissants
// ordered, whose dough is kneaded there): nothing wanted finishes it and it keeps the board from
// the dough. A person takes it back as soon as the board is needed, rather than standing idle
// while the customers wait (the slow player's first try of main 249 scored 0 that way).
TEST_F(PlayerProfiles, AWrongMaterialOnANeededWareIsTakenBackAtOnce)
{
    startAsNewPlayer();
    markPlayGuidesSeen();
    PKLevelData* level = testLevel(249, "(Croissant,Kid,1.0);(Cheesecake,Lady,0.0)", 1, 1, "3,5", "3");
    SeededUndrawnPlay seeded;
    PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, 249, level);
    ASSERT_NE(nullptr, screen);
    PKGamingMode* mode = screen->getGamingMode();
    AutoPlayer player = playerFor(screen, kSeed);
    ASSERT_TRUE(closeGoalDialog(mode, player));
    PKCookingWare* board = nullptr;
    for (auto& [id, ware] : *mode->getCookingWares())
        if (ware->getFamilyBaseId() == 4060) board = ware;
    ASSERT_NE(nullptr, board);
    runFramesWhile(20, [mode] { return !aCustomerWaits(mode); });
    ASSERT_TRUE(aCustomerWaits(mode));
    tapAndWalk(mode->getMaterials().at("Biscuit"));
    tapAndWalk(board);
    auto holdsBiscuit = [&] {
        for (auto& [slot, item] : board->getPlacedItems())
            if (item.item->getKeyName() == "Biscuit") return true;
        return false;
    };
    ASSERT_TRUE(holdsBiscuit());
    const int frame = playWhile(player, 30, holdsBiscuit);
    EXPECT_LT(frame, 2 * 60) << "the biscuit held the board " << frame / 60.f << " s with a croissant ordered";
    playUntilLevelEnd(player, 120, {.played = frame});
    EXPECT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd()) << "score " << mode->getScore();
}

// A patty parked on the board beside cheese waits for the cheeseburger's bun. A burger takes a
// patty on the same board, but not beside cheese: counted as a burger's, the parked patty left
// the cheeseburger never finished while the player, a patty ready on the pan for the other burger
// and nowhere to put it, stood idle for 13 s with every customer waiting.
TEST_F(PlayerProfiles, APartParkedForOneDishIsNotCountedForAnother)
{
    startAsNewPlayer();
    markPlayGuidesSeen();
    // Two burgers, then the cheeseburger (forced once after one and two orders; no weight otherwise).
    PKLevelData* level
        = testLevel(15, "(Burger,Kid,1.0);(Burger,Lady,0.0,1);(Cheeseburger,Gentleman,0.0,2)", 3, 3, "3,5", "1,2,3");
    SeededUndrawnPlay seeded;
    PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, 15, level);
    ASSERT_NE(nullptr, screen);
    PKGamingMode* mode = screen->getGamingMode();
    AutoPlayer player = playerFor(screen, kSeed);
    ASSERT_TRUE(closeGoalDialog(mode, player));
    PKCookingWare* pan = nullptr;
    PKCookingWare* board = nullptr;
    for (auto& [id, ware] : *mode->getCookingWares()) {
        if (ware->getFamilyBaseId() == 4000 && !pan) pan = ware;
        if (ware->getFamilyBaseId() == 4020) board = ware;
    }
    ASSERT_NE(nullptr, pan);
    ASSERT_NE(nullptr, board);
    auto cookPatty = [&] {
        tapAndWalk(mode->getMaterials().at("Beef"));
        tapAndWalk(pan);
        runFramesWhile(10, [pan] { return pan->getStateCode() != kWareFoodReady; });
        return pan->getStateCode() == kWareFoodReady;
    };
    ASSERT_TRUE(cookPatty());
    tapAndWalk(pan);
    tapAndWalk(board);
    tapAndWalk(mode->getMaterials().at("Cheese"));
    tapAndWalk(board);
    ASSERT_EQ(kWareHolding, board->getStateCode());
    ASSERT_TRUE(cookPatty());
    const int frame = playWhile(player, 60, [mode] { return mode->getPlayData()->getCustomerTotal() == 0; });
    EXPECT_LT(frame, 8 * 60) << "the first customer was served after " << frame / 60.f << " s";
    playUntilLevelEnd(player, 120, {.played = frame});
    EXPECT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd()) << "score " << mode->getScore();
}

// A food done on a ware that is needed again, or that would burn there, is seen to as a person
// does: fried fish on the only fryer goes to the board to wait for its chips (left on the fryer it
// blocks them until it burns, over and over), and the chips go to it before a customer who orders
// chips alone (served first, they left the fish holding the board while the customers who needed
// the board left); a fried egg is finished into ham and eggs before the sandwich beside it. Nothing
// burns, no part waits long for its next step and every customer is served.
TEST_F(PlayerProfiles, AnIntermediateFoodNeitherBlocksItsWareNorBurns)
{
    struct Case {
        int kitchenOf; // a main level of the kitchen the level is played in
        const char* orders;
        int customers;
        const char* profile;
    };
    const Case cases[] = {
        {160, "(Fish and chips,Kid,1.0)", 3, "expert"},
        {160, "(Fish and chips,Kid,0.5);(Fried chicken,Lady,0.5)", 4, "skilled"},
        {412, "(Ham and eggs,Kid,0.5);(Ham sandwich,Lady,0.5)", 4, "skilled"},
        {160, "(Fish and chips,Kid,0.5);(French fries,Lady,0.5)", 6, "skilled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orders);
        startAsNewPlayer();
        markPlayGuidesSeen();
        PKLevelData* level = testLevel(c.kitchenOf, c.orders, c.customers, 2, "6,8", "1,3");
        SeededUndrawnPlay seeded;
        PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, c.kitchenOf, level);
        ASSERT_NE(nullptr, screen);
        PKGamingMode* mode = screen->getGamingMode();
        AutoPlayer player = playerFor(screen, kSeed, *PlayerProfile::byName(c.profile));
        bool burnt = false;
        // How long a part waited on another ware for its next step, the longest wait of the level.
        std::map<const PKCookingWare*, int> parkedSince;
        int longestParked = 0;
        auto watchTheWares = [&](int frame) {
            for (auto& [id, ware] : *mode->getCookingWares()) {
                burnt = burnt
                    || (ware->getStateCode() == kWareFoodReady && ware->getDish() && ware->getDish()->isBurnFood());
                bool parked = false;
                if (ware->getStateCode() == kWareHolding)
                    for (auto& [slot, item] : ware->getPlacedItems())
                        parked = parked || dynamic_cast<PKFood*>(item.item);
                if (!parked) {
                    parkedSince.erase(ware);
                    continue;
                }
                longestParked = std::max(longestParked, frame - parkedSince.emplace(ware, frame).first->second);
            }
        };
        playUntilLevelEnd(player, 300, {.afterStep = watchTheWares});
        EXPECT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd()) << "score " << mode->getScore();
        EXPECT_EQ(c.customers, mode->getPlayData()->getCustomerTotal()) << "every customer was served";
        EXPECT_FALSE(burnt) << "a food burnt on its ware";
        EXPECT_LT(longestParked, 12 * 60) << "a part waited " << longestParked / 60 << " s for its next step";
    }
}

// The goal dialog asks for a Lady: a person who looks up from the counter and sees her just
// seated serves her first, before a Kid whose patience bar has fallen to its middle stage (with
// no such goal the Kid goes first). Both want a pancake: the first one made goes to whom the
// player puts first.
TEST_F(PlayerProfiles, TheCustomerTheGoalNeedsIsServedFirst)
{
    const struct {
        const char* requirement;
        const char* servedFirst;
    } cases[] = {{"Lady*1", "Lady"}, {nullptr, "Kid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requirement ? c.requirement : "no extra goal");
        startAsNewPlayer();
        markPlayGuidesSeen();
        // The Lady is the second customer (forced once after the first order; no weight otherwise).
        PKLevelData* level = testLevel(3, "(Pancake,Kid,1.0);(Pancake,Lady,0.0,1)", 2, 2, "3,5", "1,14");
        level->parseRequirement(c.requirement);
        SeededUndrawnPlay seeded;
        std::optional<AutoPlayer> player;
        PKGamingMode* mode = beginTestLevel(3, level, "skilled", player);
        ASSERT_NE(nullptr, mode);
        auto waiting = [&](const char* kind) -> PKCustomer* {
            for (PKCustomerSeat* seat : mode->getSeats()) {
                PKCustomer* customer = seat->getCustomer();
                if (customer && customer->isWaiting() && customer->getOrder()->customerKey == kind) return customer;
            }
            return nullptr;
        };
        // Busy elsewhere, the player looks at the kitchen again only once both wait: the Kid's bar
        // at the middle stage, the Lady's full (and full still when the first pancake is done).
        auto bothWaitApart = [&] {
            PKCustomer* kid = waiting("Kid");
            PKCustomer* lady = waiting("Lady");
            return kid && lady && kid->getPatience() < PKPatienceBar::kMiddleStage && lady->getPatience() > 0.95f;
        };
        runFramesWhile(60, [&] { return !bothWaitApart(); });
        ASSERT_TRUE(bothWaitApart());
        std::string servedFirst;
        auto watchTheServed = [&](int) {
            for (PKCustomerSeat* seat : mode->getSeats())
                if (seat->getCustomer() && seat->getCustomer()->isFullyServed())
                    servedFirst = seat->getCustomer()->getOrder()->customerKey;
        };
        playWhile(*player, 60, [&] { return servedFirst.empty(); }, {.afterStep = watchTheServed});
        EXPECT_EQ(c.servedFirst, servedFirst);
    }
}

// One mystery picture is one dish to a person: a customer whose bubble shows one (two dishes
// drawn as one picture) is read as wanting one guessed dish, one whose badge shows a count of two
// as wanting two; a shown picture of two dishes is read as both. The level's only customer is
// served either way.
TEST_F(PlayerProfiles, AMysteryPictureIsOneDishUnlessACountShows)
{
    const struct {
        const char* order;
        const char* secret;
        size_t read;
    } cases[] = {
        {"(Burger&Salad,Lady,1.0)", "Lady", 1},
        {"(Salad,Twins,1.0)", "Twins", 2},
        {"(Burger&Salad,Lady,1.0)", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.order << (*c.secret ? " hidden" : " shown"));
        startAsNewPlayer();
        markPlayGuidesSeen();
        PKLevelData* level = testLevel(12, c.order, 1, 1, "3,5", "1");
        level->parseSecretCustomers(c.secret);
        SeededUndrawnPlay seeded;
        std::optional<AutoPlayer> player;
        PKGamingMode* mode = beginTestLevel(12, level, "skilled", player);
        ASSERT_NE(nullptr, mode);
        runFramesWhile(20, [mode] { return !aCustomerWaits(mode); });
        ASSERT_TRUE(aCustomerWaits(mode));
        EXPECT_EQ(c.read, player->readOrders().size());
        playUntilLevelEnd(*player, 120);
        EXPECT_EQ(AutoPlayer::LevelEnd::Won, player->levelEnd()) << "score " << mode->getScore();
    }
}

// A guide step that taps do not move on (its hole lies off the screen, away from what it points at),
// or a guide that holds the level with its mask gone (nothing left to tap), holds the level: the
// player reports it, once, and leaves the guide running rather than ending it behind the screen,
// so the test that meets it fails.
TEST_F(PlayerProfiles, AGuideStepTapsCannotMoveOnIsReportedNotEnded)
{
    const struct {
        const char* name;
        bool maskGone;
        const char* reported;
    } cases[] = {
        {"hole off the screen", false, "StuckProbe step 0"},
        {"mask gone, play held", true, "StuckProbe step 0 (nothing on the screen)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAsNewPlayer();
        markPlayGuidesSeen();
        PKLevelData* level = testLevel(3, "(Pancake,Kid,1.0)", 2, 1, "3,5", "1");
        SeededUndrawnPlay seeded;
        std::optional<AutoPlayer> player;
        PKGamingMode* mode = beginTestLevel(3, level, "skilled", player);
        ASSERT_NE(nullptr, mode);
        PKGuideStepList steps;
        steps.push_back(std::make_unique<PKGuideStep>());
        steps.back()->kind = PKGuideStep::kIntroNext;
        steps.back()->text = "Tap here";
        steps.back()->target = std::make_unique<PKGuideTarget>();
        steps.back()->target->itemKind = 1; // a round hole round the position, off the screen
        steps.back()->target->touchRect = CCRect(600, 300, 60, 60);
        steps.back()->target->position = ccp(-370, -370);
        PKGuideManager* guides = PKGuideManager::getInstance();
        ASSERT_TRUE(guides->startGuide("StuckProbe", &steps));
        guides->setGuideDelegate(runningPlayScreen());
        guides->showStep();
        if (c.maskGone) {
            mode->pause(); // as a first-time guide holds the play
            guides->getMask()->removeFromParent();
        }
        playWhile(*player, 120, [&] { return player->getStuckGuides().empty(); });
        playWhile(*player, 10, [] { return true; });
        EXPECT_EQ(std::vector<std::string> {c.reported}, player->getStuckGuides());
        EXPECT_TRUE(guides->isGuideRunning()) << "the player ended the guide";
        guides->cancelGuide();
    }
}

// A finger that lands on a booster's button with none left opens the booster's purchase, one on the
// score bar's pause button the pause dialog: either holds the level until it is closed (the skilled
// campaign once left a purchase open for the hour a try may last). The player closes it with its close
// button, as a person who did not mean to open it does, and wins the level. A dialog it does not
// know how to close (a yes/no question) it reports as its own fault, and leaves the level to the
// test: a try it cannot finish is not the level's doing.
TEST_F(PlayerProfiles, ADialogOpenedByMistakeIsClosed)
{
    struct Case {
        const char* name;
        std::function<void(PKGamingScene*, PKGamingMode*)> open;
        const char* fault; // empty: the player closes it
    };
    const Case cases[] = {
        {"a booster's purchase",
         [this](PKGamingScene*, PKGamingMode* mode) {
             const CCRect r = mode->getHud()->getItemButtonRect(PKItemsManager::kInstaCook);
             tapAt(ccp(r.getMidX(), r.getMidY()));
         },
         ""},
        {"the pause dialog",
         [this](PKGamingScene* screen, PKGamingMode*) {
             CCNode* pause = findByTag(hudOf(screen), PKScoreBar::kTagPauseButton);
             ASSERT_NE(nullptr, pause);
             tapAt(pause->getParent()->convertToWorldSpace(pause->getPosition()));
         },
         ""},
        {"a question it does not know",
         [](PKGamingScene* screen, PKGamingMode* mode) {
             mode->pause();
             screen->getLayoutRoot()->addChild(PKConfirmDialog::create(screen, new PKConfirmInfo {"?"}), 100);
         },
         "it could not close PKConfirmDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAsNewPlayer();
        markPlayGuidesSeen();
        ASSERT_EQ(0, PKItemsManager::getInstance()->getItemCount(PKItemsManager::kInstaCook));
        PKLevelData* level = testLevel(3, "(Pancake,Kid,1.0)", 3, 1, "3,5", "1");
        SeededUndrawnPlay seeded;
        std::optional<AutoPlayer> player;
        PKGamingMode* mode = beginTestLevel(3, level, "skilled", player);
        ASSERT_NE(nullptr, mode);
        runFrames(60);
        c.open(runningPlayScreen(), mode);
        runFrames(40);
        ASSERT_FALSE(mode->isRunning()) << "the dialog holds the level";
        playUntilLevelEnd(*player, 120);
        if (*c.fault) {
            EXPECT_EQ(AutoPlayer::LevelEnd::None, player->levelEnd());
            EXPECT_NE(std::string::npos, player->getOwnFault().find(c.fault)) << player->getOwnFault();
        } else {
            EXPECT_EQ("", player->getOwnFault());
            EXPECT_EQ(AutoPlayer::LevelEnd::Won, player->levelEnd()) << "score " << mode->getScore();
        }
    }
}

// A mystery customer's dish is not drawn: the player cooks what a person would guess (the dish
// the others order) and never the hidden one, which nobody else orders here.
TEST_F(PlayerProfiles, AMysteryOrderIsGuessedNotRead)
{
    startAsNewPlayer();
    markPlayGuidesSeen();
    PKLevelData* level = testLevel(3, "(Salad,Kid,1.0);(Fried egg,Lady,0.8)", 8, 2, "3,5", "1,4");
    level->parseSecretCustomers("Lady");
    PKSeededRandomSource random(kSeed);
    SharedRandom scope(&random);
    PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, 3, level);
    ASSERT_NE(nullptr, screen);
    PKGamingMode* mode = screen->getGamingMode();
    AutoPlayer player = playerFor(screen, kSeed, *PlayerProfile::byName("skilled"));
    screen->setVisible(false);
    DrawingSkipped drawingSkipped;
    int mysteries = 0;
    bool panCooked = false;
    std::set<const PKCustomer*> seen;
    auto watchTheOrders = [&](int) {
        for (PKCustomerSeat* seat : mode->getSeats())
            if (seat->getCustomer() && seat->getCustomer()->isSecret() && seen.insert(seat->getCustomer()).second)
                ++mysteries;
        for (auto& [id, ware] : *mode->getCookingWares())
            panCooked = panCooked || (ware->getFamilyBaseId() == 4000 && ware->getStateCode() == kWareWorking);
    };
    playUntilLevelEnd(player, 300, {.afterStep = watchTheOrders});
    EXPECT_NE(AutoPlayer::LevelEnd::None, player.levelEnd());
    EXPECT_GT(mysteries, 0);
    EXPECT_FALSE(panCooked) << "the hidden fried egg was cooked";
}

class CampaignReport : public CampaignLevelTest {
protected:
    // One row of the report's table (scripts/balance-report reads the columns in this order).
    // The first try's own columns come next: its score's requirement progress, the requirement's
    // count and how it was lost ("-" when won); last the seconds guides held the level (in its seconds).
    static void writeRow(std::ostream& out, int map, int level, const LevelOutcome& o, int tries,
                         const LevelOutcome& first, size_t bought, int coinsSpent, int savingFor, int premiumPrice)
    {
        PKDataManager* data = PKDataManager::getInstance();
        auto reason = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
        out << map << '\t' << level << '\t' << o.stars << '\t' << o.score << '\t' << o.thresholds[0] << '\t'
            << o.thresholds[1] << '\t' << o.thresholds[2] << '\t' << o.seconds << '\t' << reason(o.lossReason) << '\t'
            << tries << '\t' << data->getCoin() << '\t' << ownedWareLevels() << '\t' << bought << '\t' << o.taps << '\t'
            << first.score << '\t' << o.premiumUsed << '\t' << o.boostersUsed << '\t' << coinsSpent << '\t'
            << data->getCash() << '\t' << savingFor << '\t' << premiumPrice << '\t' << first.requirementProgress << '\t'
            << first.requirementCount << '\t' << reason(first.lossReason) << '\t' << o.guideSeconds << '\n';
    }
};

// A campaign's player meets the first-time guides of play as a newcomer does: main 6 brings the
// first dirty tables and with them the first such guide. The player reads each step at its pace
// while the guide holds the level, and that time counts in the level's seconds. A newcomer who has
// just reached main 6 has not met the guide. Main 6 itself
// leaves its dirty tables to the day (one customer in five to eight, and only one served before it
// goes leaves one): here every served customer leaves one, so the guide comes whatever the day.
TEST_F(CampaignReport, TheCampaignPlayerMeetsTheFirstGuideAtItsPace)
{
    const int main = PKDataManager::kMapMain;
    const PlayerProfile& casual = *PlayerProfile::byName("casual");
    // Before main 6 a newcomer has met only the win page's guide to the premium ingredients it won.
    EXPECT_EQ(std::set<std::string> {"IntroOrganicMaterial"}, guidesMetBefore(main, 6, kSeed, sampleDay(), casual));
    // One who has just reached main 7 has met the dirty table's guide too where main 6 brought one
    // on the day (day 1049 brings none), and nothing else.
    const std::set<std::string> before7 = guidesMetBefore(main, 7, kSeed, sampleDay(), casual);
    EXPECT_TRUE(before7 == std::set<std::string> {"IntroOrganicMaterial"}
                || before7 == (std::set<std::string> {"IntroMucky", "IntroOrganicMaterial"}))
        << dayNote();

    DrawingSkipped drawingSkipped;
    startNewcomerAt(main, 6, kSeed, sampleDay(), casual);
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(6, main);
    ASSERT_NE(nullptr, level);
    level->parseMuckyInterval("1,1");
    const LevelOutcome o = playLevel(main, 6, seedOf(kSeed, 6, sampleDay()), 0, "", casual, {}, level);
    ASSERT_TRUE(o.played) << o.lossReason << ", " << dayNote();
    EXPECT_EQ(std::vector<std::string> {"IntroMucky"}, o.guidesMet) << dayNote();
    EXPECT_TRUE(PKDataManager::getInstance()->getAchievementFlag("IntroMucky"));
    // Its two steps hold fourteen words: at 3 words a second the casual player reads them in 4.7 s.
    EXPECT_GE(o.guideSeconds, 14 / casual.readingWordsPerSecond) << dayNote();
    EXPECT_LT(o.guideSeconds, 30.f) << dayNote();
    ASSERT_NE(nullptr, runningPlayScreen());
    EXPECT_NEAR(runningPlayScreen()->getGamingMode()->getElapsedTime() + o.guideSeconds, o.seconds, 0.01f);
}

// A newcomer has met a first-time guide only where its cause came on the day. Main 13 brings the
// first secret customers, gentlemen of small weight: on day 201 none came to a casual player's tries
// of it, on day 200 one did. A casual newcomer who reaches main 14 on day 201 has not met their guide,
// and reads it where a secret customer first comes to it (main 24, its time in that level's seconds);
// one on day 200 has met it.
TEST_F(CampaignReport, ANewcomerHasMetAGuideOnlyWhereItsCauseCame)
{
    const int main = PKDataManager::kMapMain;
    const PlayerProfile& casual = *PlayerProfile::byName("casual");
    DrawingSkipped drawingSkipped;
    for (const auto& [day, came] : {std::pair {201, false}, std::pair {200, true}}) {
        SCOPED_TRACE(::testing::Message() << "day " << day);
        // Main 13's fresh plays on the day, as the report plays them.
        startNewcomerAt(main, 13, kSeed, day, casual);
        int tries = 0;
        playLevelInTries(main, 13, seedOf(kSeed, 13, day), casual, tries);
        ASSERT_EQ(came, PKDataManager::getInstance()->getAchievementFlag("Customer_Secret"))
            << "the plays of main 13 changed: pick a day a secret customer came to them and one none did";
        EXPECT_EQ(came, guidesMetBefore(main, 14, kSeed, day, casual).count("Customer_Secret") == 1);
        if (came) continue;
        startNewcomerAt(main, 24, kSeed, day, casual);
        const LevelOutcome o = playLevelInTries(main, 24, seedOf(kSeed, 24, day), casual, tries);
        const std::vector<std::string>& met = o.guidesMet;
        EXPECT_NE(met.end(), std::find(met.begin(), met.end(), "Customer_Secret")) << o.lossReason;
        EXPECT_GT(o.guideSeconds, 5.f);
    }
}

TEST_F(CampaignReport, AThirdStarOutOfReachBuysPremiumIngredientsWhileSaving)
{
    // Main 300: fixed customers, four premium ingredients. reached: the player's earlier scores
    // over their first stars, as shares of how far the goal dialog's third star stands above the first.
    const std::array<int, 3> stars = PKLevelDatabase::getInstance()->getLevelData(300, 1)->starScores;
    const float asked = static_cast<float>(stars[2]) / static_cast<float>(stars[0]);
    const struct {
        std::vector<float> reached;
        int coins;
        bool buys;
    } cases[] = {
        {{0.8f, 0.8f, 0.8f}, 2500, true},                                // short of the third star: help
        {{1.2f, 1.2f, 1.2f}, 2500, false},                               // within reach: it saves for a ware
        {{}, 2500, false},                                               // nothing to judge by yet
        {{0.8f, 0.8f, 0.8f}, 1500, false},                               // help wanted, coins short
        {{0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 1.2f, 1.2f, 1.2f}, 2500, false}, // only the last five count
    };
    for (const auto& c : cases) {
        std::vector<float> reached;
        for (float share : c.reached) reached.push_back(share * asked);
        startAsNewPlayer();
        wallet_test::setCoin(PKDataManager::getInstance(), c.coins);
        const Purchases made = shopBeforeTry(1, 300, 1, reached);
        SCOPED_TRACE(::testing::Message() << "coins " << c.coins << ", results " << c.reached.size());
        ASSERT_GT(made.premiumPrice, 0);
        EXPECT_EQ(c.buys, !made.premium.empty());
        EXPECT_EQ(c.buys ? made.premiumPrice : 0, made.coinsSpent);
    }
}

TEST_F(CampaignReport, AFirstTryHelpedByPremiumIngredientsOrBoostersIsNotRememberedAsThePlayers)
{
    const struct {
        const char* name;
        int firstStar, premium, boosters;
        std::vector<float> remembered;
    } cases[] = {
        {"its own play", 200, 0, 0, {1.5f}},
        {"premium ingredients", 200, 2, 0, {}},
        {"a booster", 200, 0, 1, {}},
        {"no first star to judge by", 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelOutcome first;
        first.score = 300;
        first.thresholds = {c.firstStar, c.firstStar * 2, c.firstStar * 3};
        first.premiumUsed = c.premium;
        first.boostersUsed = c.boosters;
        std::vector<float> reached;
        rememberFirstTry(reached, first);
        EXPECT_EQ(c.remembered, reached);
    }
    // Main 300's third star, judged after a level whose premium ingredients made twice the usual
    // score: the player still sees it out of reach and takes premium ingredients in.
    const std::array<int, 3> stars = PKLevelDatabase::getInstance()->getLevelData(300, 1)->starScores;
    const float usual = 0.8f * static_cast<float>(stars[2]) / static_cast<float>(stars[0]);
    std::vector<float> reached(4, usual);
    LevelOutcome helped;
    helped.thresholds = stars;
    helped.score = static_cast<int>(3.f * usual * static_cast<float>(stars[0]));
    helped.premiumUsed = 3;
    for (int i = 0; i < 3; ++i) rememberFirstTry(reached, helped);
    startAsNewPlayer();
    wallet_test::setCoin(PKDataManager::getInstance(), 2500);
    EXPECT_FALSE(shopBeforeTry(1, 300, 1, reached).premium.empty());
}

// A campaign's player buys upgrades only for wares it has seen cook: those of the levels it has
// played and of the open level's book. The 4040 family first cooks on main 34 and the 4190 family
// on main 274: a player with coins to spare before them buys neither, on them it may.
TEST_F(CampaignReport, UpgradesAreBoughtOnlyForWaresThePlayerHasSeen)
{
    const struct {
        int level;
        int family;
        bool bought;
    } cases[] = {{33, 4040, false}, {34, 4040, true}, {273, 4190, false}, {274, 4190, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "main " << c.level << ", family " << c.family);
        startAsNewPlayer();
        PKDataManager* data = PKDataManager::getInstance();
        data->setMapType(PKDataManager::kMapMain);
        data->setOpenLevel(c.level, PKDataManager::kMapMain);
        wallet_test::setCoin(data, 1000000);
        const Purchases made = shopBeforeTry(PKDataManager::kMapMain, c.level, 1, {});
        PKCookingWareManager* wares = PKCookingWareManager::getInstance();
        const bool bought = std::any_of(made.wares.begin(), made.wares.end(), [&](const std::string& key) {
            const PKCookingWareRecord* ware = wares->getCookingWareByKey(key);
            return ware && wares->getFamilyBaseId(ware->id) == c.family;
        });
        EXPECT_EQ(c.bought, bought);
    }
}

// The lines of a file, each with whether it ended with a newline (a line cut short does not).
std::vector<std::pair<std::string, bool>> linesOf(const std::string& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<std::string, bool>> out;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        out.emplace_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                         end != std::string::npos);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// A worker of scripts/balance-report (this program running CampaignReport.Levels) stops in order
// on SIGTERM, as `timeout` and a cancelled CI job send it: within seconds, the play under way
// abandoned, the rows written whole, and the run failed naming the signal; it is not left to run
// on until a SIGKILL.
TEST_F(CampaignReport, AWorkerStopsInOrderOnSIGTERM)
{
    const std::string table = tempDir() + "/stopped.tsv";
    kitchen_test::ProgramRun worker("CampaignReport.Levels",
                                    {{"KITCHEN_CAMPAIGN_REPORT", table},
                                     {"KITCHEN_CAMPAIGN_LEVELS", "1:1-8"},
                                     {"KITCHEN_CAMPAIGN_PROFILE", "expert"},
                                     {"KITCHEN_CAMPAIGN_MODE", "fresh"},
                                     {"KITCHEN_CAMPAIGN_COINS", "0"},
                                     {"KITCHEN_CAMPAIGN_SEED_OFFSET", std::to_string(sampleDay())}},
                                    tempDir() + "/stopped.log");
    ASSERT_TRUE(worker.started());
    // Stopped once its first row is written, while the next level plays.
    ASSERT_FALSE(worker.waitUntil([&] { return !linesOf(table).empty(); }, 240))
        << "the worker ended before it was stopped: " << worker.output();
    ASSERT_FALSE(linesOf(table).empty()) << "no row within four minutes";
    ASSERT_TRUE(worker.signal(SIGTERM));
    ASSERT_TRUE(worker.waitEnd(60)) << "SIGTERM did not stop the worker within a minute";
    ASSERT_TRUE(worker.exited()) << "the worker died of a signal: " << worker.output();
    EXPECT_EQ(1, worker.exitCode()) << "a stopped run fails";
    EXPECT_NE(std::string::npos, worker.output().find("stopped by SIGTERM after ")) << worker.output();
    const auto rows = linesOf(table);
    EXPECT_LT(rows.size(), 8u) << "the run went on after the signal";
    for (const auto& [row, whole] : rows) {
        EXPECT_TRUE(whole) << "a row cut short: " << row;
        EXPECT_EQ(24, std::count(row.begin(), row.end(), '\t')) << row;
        EXPECT_EQ(std::string::npos, row.find("did not open")) << "a row of no play: " << row;
    }
}

TEST_F(CampaignReport, Levels)
{
    const char* reportPath = std::getenv("KITCHEN_CAMPAIGN_REPORT");
    const char* levels = std::getenv("KITCHEN_CAMPAIGN_LEVELS");
    // Without a report to write, a short real run: one level for a slow player on a validation
    // day, into a table of its own, whose row is checked.
    const bool small = !reportPath || !levels;
    const std::string path = small ? tempDir() + "/campaign_report.tsv" : reportPath;
    const char* profileName = small ? "slow" : std::getenv("KITCHEN_CAMPAIGN_PROFILE");
    const PlayerProfile* profile = PlayerProfile::byName(profileName && *profileName ? profileName : "expert");
    ASSERT_NE(nullptr, profile) << "unknown profile " << profileName;
    // "campaign": one player plays the levels in order, keeps what they earn, buys upgrades,
    // premium materials and boosters and uses boosters; otherwise each level is met by a new
    // player who has just reached it.
    const char* modeName = std::getenv("KITCHEN_CAMPAIGN_MODE");
    const bool campaign = !small && modeName && std::string(modeName) == "campaign";
    usesBoosters = campaign;
    // A campaign taken up in the middle of a map starts with the coins a player has earned by then.
    const char* coinsText = std::getenv("KITCHEN_CAMPAIGN_COINS");
    const int startCoins = coinsText && !small ? std::atoi(coinsText) : 0;
    // The day: 0-9 are the days the star thresholds are fitted on, others validate them.
    const char* offsetText = std::getenv("KITCHEN_CAMPAIGN_SEED_OFFSET");
    const int offset = small ? sampleDay() : (offsetText ? std::atoi(offsetText) : 0);
    std::ofstream report(path);
    ASSERT_TRUE(report.good()) << path;
    // A report's worker stops in order on a quit signal (`timeout`, a cancelled job, Ctrl+C): the
    // game's handler notes it and the loop ends, the play under way is abandoned (no row), the
    // rows written so far stay and the run fails naming the signal (scripts/balance-report names
    // the stop). Without it SDL's own handler would swallow SIGTERM and the run would go on.
    if (!small) cocos2d::QuitSignals::install();
    // Nothing is looked at: the levels' loading and result screens need not be drawn either.
    DrawingSkipped drawingSkipped;
    int lastMap = 0;
    // The campaign's player's own results on the map so far: each first try's score over its first star.
    std::vector<float> reached;
    const std::vector<std::pair<int, int>> asked = parseLevels(small ? "1:4" : levels);
    size_t rows = 0;
    for (auto [map, level] : asked) {
        // In the fresh mode the figures do not depend on --levels or --jobs.
        // A campaign's player meets the guides of its levels as it plays them.
        if (!campaign || map != lastMap) {
            startNewcomerAt(map, level, kSeed, offset, *profile);
            if (campaign && startCoins > 0) wallet_test::setCoin(PKDataManager::getInstance(), startCoins);
            reached.clear();
        }
        lastMap = map;
        std::vector<std::string> bought;
        int savingFor = 0, coinsSpent = 0, premiumPrice = 0;
        BeforeTry beforeTry = nullptr;
        if (campaign) {
            beforeTry = [&, map = map, level = level](int tryNumber) {
                const Purchases made = shopBeforeTry(map, level, tryNumber, reached);
                bought.insert(bought.end(), made.wares.begin(), made.wares.end());
                savingFor = made.savingFor;
                premiumPrice = made.premiumPrice;
                coinsSpent += made.coinsSpent;
                return made.premium;
            };
        }
        int tries = 0;
        LevelOutcome first;
        LevelOutcome o = playLevelInTries(map, level, seedOf(kSeed, level, offset), *profile, tries, beforeTry, &first);
        if (loop().hasQuit()) {
            // scripts/balance-report reads this line ("stopped by SIG...") from the worker's log.
            const int signal = cocos2d::QuitSignals::received();
            ADD_FAILURE() << "CampaignReport.Levels: stopped by "
                          << (signal ? cocos2d::QuitSignals::name(signal) : "the loop's end") << " after " << rows
                          << " of " << asked.size() << " levels; the play of map " << map << " level " << level
                          << " was abandoned";
            return;
        }
        EXPECT_TRUE(o.stuckGuides.empty()) << "map " << map << " level " << level << ": " << o.lossReason;
        writeRow(report, map, level, o, tries, first, bought.size(), coinsSpent, savingFor, premiumPrice);
        report.flush();
        ++rows;
        rememberFirstTry(reached, first);
    }
    if (!small) return;
    report.close();
    std::ifstream written(path);
    std::string row;
    ASSERT_TRUE(std::getline(written, row));
    std::vector<std::string> fields;
    std::stringstream cells(row);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    ASSERT_EQ(25u, fields.size()) << row;
    EXPECT_EQ("1", fields[0]);
    EXPECT_EQ("4", fields[1]);
    EXPECT_GE(std::atoi(fields[2].c_str()), 1) << "stars: " << row;
    EXPECT_GE(std::atoi(fields[3].c_str()), std::atoi(fields[4].c_str())) << "score over the first star: " << row;
    EXPECT_GT(std::atoi(fields[13].c_str()), 10) << "taps: " << row;
    EXPECT_EQ(fields[9] == "1", fields[23] == "-") << "a first try lost, and only then, is tried again: " << row;
}

} // namespace
