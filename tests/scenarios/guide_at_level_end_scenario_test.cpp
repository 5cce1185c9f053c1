// A level whose last customer leaves a dirty table, the first one the player meets, played
// headless by the automatic player as a person plays it: the dirty table's guide holds the play,
// and the level waits for it. While the guide is up nothing of the level moves on (the clock
// stands, the leaving customer neither fades nor goes) and the win dialog does not open under
// the guide's mask; the guide is recorded as seen once the player has finished it, and then the
// level ends in its win dialog. Whatever the day: the level is made so that its last customer
// leaves the table, and every seed of the run plays it.

#include "campaign_support.h"

#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGuideManager.h"

#include <map>

using namespace cocos2d;

namespace {

class GuideAtTheLevelsEnd : public CampaignLevelTest {};

TEST_F(GuideAtTheLevelsEnd, TheLastCustomersDirtyTableGuideComesBeforeTheWin)
{
    const uint32_t seed = seedOfTheRun();
    startAsNewPlayer();
    markPlayGuidesSeen();
    PKDataManager* data = PKDataManager::getInstance();
    data->setAchievementFlag("IntroMucky", false);
    // Two pancakes for one seat; the second and last customer, served, leaves a dirty table.
    PKLevelData* level = twoPancakeLevel();
    level->parseMuckyInterval("2,2");
    PKSeededRandomSource random(seed);
    SharedRandom scope(&random);
    DrawingSkipped drawingSkipped;
    PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, 3, level);
    ASSERT_NE(nullptr, screen);
    PKGamingMode* mode = screen->getGamingMode();
    AutoPlayer player = playerFor(screen, seed, *PlayerProfile::byName("casual"));
    PKGuideManager* guides = PKGuideManager::getInstance();

    bool guideCame = false, endUnderGuide = false, seenBeforeFinished = false;
    int movedFrames = 0;
    float clockAtGuide = 0;
    std::map<PKCustomer*, GLubyte> leaving; // the customers seated when the guide came, and their opacity
    auto watchTheGuide = [&](int) {
        const bool guided = guides->isGuideRunning() && guides->getGuideName() == "IntroMucky";
        if (guided && !guideCame) {
            guideCame = true;
            clockAtGuide = mode->getElapsedTime();
            for (PKCustomerSeat* seat : mode->getSeats())
                if (PKCustomer* customer = seat->getCustomer()) leaving[customer] = customer->getOpacity();
        }
        if (guided) {
            endUnderGuide = endUnderGuide || player.levelEnd() != AutoPlayer::LevelEnd::None;
            seenBeforeFinished = seenBeforeFinished || data->getAchievementFlag("IntroMucky");
            bool moved = mode->getElapsedTime() != clockAtGuide;
            for (auto [customer, opacity] : leaving) {
                const bool seated = std::any_of(mode->getSeats().begin(), mode->getSeats().end(),
                                                [c = customer](PKCustomerSeat* s) { return s->getCustomer() == c; });
                moved = moved || !seated || customer->getOpacity() != opacity;
            }
            if (moved) ++movedFrames;
        }
    };
    ASSERT_NO_FATAL_FAILURE(
        playUntilLevelEnd(player, 180, {.beforeStep = watchTheGuide, .afterStep = noGuideStuck(player)}));
    ASSERT_TRUE(guideCame) << "the last customer's dirty table brought no guide, seed " << seed;
    EXPECT_FALSE(endUnderGuide) << "the win dialog opened under the guide, seed " << seed;
    EXPECT_EQ(0, movedFrames) << "the level moved on while the guide held it, seed " << seed;
    EXPECT_FALSE(seenBeforeFinished) << "recorded as seen before the player finished it";
    EXPECT_FALSE(leaving.empty()) << "the customer who left the table was still at the counter";
    EXPECT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd()) << "score " << mode->getScore() << ", seed " << seed;
    EXPECT_FALSE(guides->isGuideRunning());
    EXPECT_TRUE(data->getAchievementFlag("IntroMucky")) << "finished, so recorded as seen";
    EXPECT_EQ(std::vector<std::string> {"IntroMucky"}, player.getGuidesMet());
}

} // namespace
