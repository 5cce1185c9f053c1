/*
 * Runs the map's bird, rabbit, duck and clouds and checks how they move. The animals go into the
 * running scene and are stepped in frames counted as a sixtieth of a second; the tests poll the
 * armature's position, scale and state until a change shows, then hold the time it took against
 * bounds. The clouds need no frames: scrollBy moves them at once, so image positions are read
 * before and after the call. The layout test moves nothing; it reads the map files from disk and
 * compares each rabbit's path with the levels of the same file.
 */
#include "ui/map_test_support.h"

#include <filesystem>
#include <random>

#include "cocostudio/armature/CCArmature.h"
#include "support/JsonText.h"
#include "ui/map/PKBird.h"
#include "ui/map/PKContinousClound.h"
#include "ui/map/PKDuck.h"
#include "ui/map/PKRabbit.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

class MapDecorations : public MapFixture {
protected:
    CCNode* addToScene(CCNode* node)
    {
        CCDirector::sharedDirector()->getRunningScene()->addChild(node);
        return node;
    }
    // Runs frames until the condition holds; the seconds it took, or -1 after `limit` seconds.
    template <typename Condition>
    float secondsUntil(Condition condition, float limit)
    {
        // The condition is tested before the first frame, so one that already holds gives 0. With
        // a limit of 7 the last test comes after 420 frames, and 7 is the largest time returned.
        // The -1 of a timeout fails the callers' lower bounds, so they need no separate check.
        for (int frame = 0; frame <= (int)(limit * 60); ++frame) {
            if (condition()) return frame / 60.f;
            runFrames(1);
        }
        return -1.f;
    }
};

TEST_F(MapDecorations, BirdFliesAwayAndComesBackTenToEighteenSecondsLater)
{
    auto* bird = static_cast<PKBird*>(addToScene(PKBird::create()));
    CCArmature* armature = bird->getArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_TRUE(bird->isFlying());
    // The limit lies above the upper bound checked below, so a flight that is a little late fails
    // with its real length instead of -1.
    float flight = secondsUntil([&] { return !bird->isFlying(); }, 7.f);
    EXPECT_GE(flight, 4.f);
    EXPECT_LE(flight, 6.05f);
    EXPECT_EQ(armature->getPosition(), ccp(PKBird::kFlightX, PKBird::kFlightY));
    EXPECT_FLOAT_EQ(armature->getScale(), PKBird::kFarScale);
    // The rest is counted from the poll that saw the flight end. A poll sees whole frames, so the
    // count may be one frame (0.017 s) short, which is why the bound is 9.98 and not 10.
    float rest = secondsUntil([&] { return bird->isFlying(); }, 19.f);
    EXPECT_GE(rest, 9.98f);
    EXPECT_LE(rest, 18.05f);
    // Each flight starts again from the node at full scale.
    EXPECT_LT(armature->getPositionX(), 30.f);
    EXPECT_GT(armature->getScale(), 0.95f);
}

TEST_F(MapDecorations, RabbitHopsRightFirstThenBackFacingTheWayItGoes)
{
    auto* rabbit = static_cast<PKRabbit*>(addToScene(PKRabbit::create(110)));
    CCArmature* armature = rabbit->getArmature();
    ASSERT_NE(armature, nullptr);
    float start = secondsUntil([&] { return armature->getPositionX() > 0.f; }, 3.1f);
    EXPECT_GE(start, 0.98f);
    EXPECT_FLOAT_EQ(armature->getScaleX(), 1.f);
    // Counting starts once the rabbit has already moved, so part of the first frame's way is
    // missing from the three seconds; the 0.05 s of tolerance is three frames.
    float there = secondsUntil([&] { return armature->getPositionX() >= 500.f; }, 3.1f);
    EXPECT_NEAR(there, 3.f, 0.05f);
    // The position stays at the far end during the pause, so this measures the pause and not the
    // way back.
    float back = secondsUntil([&] { return armature->getPositionX() < 500.f; }, 5.1f);
    EXPECT_GE(back, 2.95f);
    EXPECT_FLOAT_EQ(armature->getScaleX(), -1.f);
    EXPECT_NEAR(secondsUntil([&] { return armature->getPositionX() <= 0.f; }, 3.1f), 3.f, 0.05f);
}

TEST_F(MapDecorations, RabbitHopsAsFarAsItsPlaceSays)
{
    auto* rabbit = static_cast<PKRabbit*>(addToScene(PKRabbit::create(110, 300)));
    CCArmature* armature = rabbit->getArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_GE(secondsUntil([&] { return armature->getPositionX() >= 300.f; }, 6.1f), 0.f);
    // Half a second is well inside the pause at the far end, so a rabbit still at exactly 300 has
    // stopped there and is not just passing.
    runFrames(30);
    EXPECT_FLOAT_EQ(armature->getPositionX(), 300.f) << "it hops on past its place's width";
    EXPECT_EQ(PKRabbit::create(110, 0)->getWalkDistance(), PKRabbit::kWalkDistance);
}

// Every rabbit of the three maps hops clear of the levels' buttons with the stars a won level
// shows over them, and of the barriers: drawn under them, the rabbit of the first part walked
// across level 3's stars.
TEST_F(MapDecorations, RabbitsHopClearOfTheLevelsAndTheirStars)
{
    // A level's button and its stars around its place (y up), and the rabbit's hop from its place.
    const CCRect level(-55.f, -50.f, 110.f, 135.f);
    const float rabbitHalfWidth = 40.f, rabbitHeight = 100.f;
    int rabbits = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_resources + "/sd/maps")) {
        if (entry.path().extension() != ".json") continue;
        rapidjson::Document doc;
        std::string error;
        ASSERT_TRUE(JsonText::parseFile(doc, entry.path().string(), error)) << entry.path() << ": " << error;
        const rapidjson::Value& children = doc["widgetTree"]["children"];
        // Levels and hops are collected first and compared after the loop, because a rabbit may
        // stand before a level in the children's order.
        std::vector<CCRect> levels;
        std::vector<std::pair<int, CCRect>> hops;
        for (const rapidjson::Value& child : children.GetArray()) {
            const rapidjson::Value& o = child["options"];
            const int tag = o["tag"].GetInt();
            const float x = o["x"].GetFloat(), y = o["y"].GetFloat();
            if ((tag >= 10000 && tag < 20000) || (tag >= 8011 && tag <= 8098)) {
                levels.push_back(CCRect(x + level.getMinX(), y + level.getMinY(), level.size.width, level.size.height));
            } else if (tag >= 1100 && tag <= 1119) {
                // A width of 0 means the default distance, the same rule PKRabbit::create follows
                // for its second argument.
                const float walk = o["width"].GetFloat() > 0 ? o["width"].GetFloat() : PKRabbit::kWalkDistance;
                // The place is the rabbit's middle, so half its width is added at both ends: x 200
                // with a walk of 300 covers 160 to 540.
                hops.push_back({tag, CCRect(x - rabbitHalfWidth, y, walk + 2 * rabbitHalfWidth, rabbitHeight)});
            }
        }
        for (const auto& [tag, hop] : hops) {
            ++rabbits;
            for (const CCRect& box : levels)
                EXPECT_FALSE(hop.intersectsRect(box))
                    << entry.path().filename() << ": rabbit " << tag << " hops across a level at (" << box.getMidX()
                    << ", " << box.getMinY() - level.getMinY() << ")";
        }
    }
    // Without this count the test would pass with nothing compared if the rabbits' tags moved out
    // of the range above.
    EXPECT_GE(rabbits, 5) << "the maps' rabbits were not found";
}

TEST_F(MapDecorations, DuckSwimsLeftFirstAndTurnsOnlyAfterTheTurnMovement)
{
    auto* duck = static_cast<PKDuck*>(addToScene(PKDuck::create()));
    CCArmature* armature = duck->getArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_NEAR(secondsUntil([&] { return armature->getPositionX() <= PKDuck::kSwimX; }, 7.2f), 7.f, 0.05f);
    // The turn may begin a frame after the edge is reached; the duck must wait there until the
    // movement ends, and its scale flips only then.
    runFrames(2);
    EXPECT_TRUE(duck->isTurning());
    EXPECT_FLOAT_EQ(armature->getPositionX(), PKDuck::kSwimX);
    float turned = secondsUntil([&] { return !duck->isTurning(); }, 2.f);
    EXPECT_GT(turned, 0.2f) << "the turn movement plays to its end first";
    EXPECT_FLOAT_EQ(armature->getScaleX(), -1.f);
    runFrames(60);
    EXPECT_GT(armature->getPositionX(), PKDuck::kSwimX);
}

TEST_F(MapDecorations, CloudsDriftAtSixTenthsOfTheScroll)
{
    PKContinousClound* clouds = PKContinousClound::create();
    ASSERT_NE(clouds, nullptr);
    clouds->speed = 0.6f;
    auto y = [](CCNode* column, unsigned i) {
        return static_cast<CCNode*>(column->getChildren()->objectAtIndex(i))->getPositionY();
    };
    // One image is taken from each column, at different indexes. A scroll of -100 at speed 0.6
    // must move both by -60.
    float left0 = y(clouds->getLeftColumn(), 0), right1 = y(clouds->getRightColumn(), 1);
    clouds->scrollBy(-100.f);
    EXPECT_FLOAT_EQ(y(clouds->getLeftColumn(), 0), left0 - 60.f);
    EXPECT_FLOAT_EQ(y(clouds->getRightColumn(), 1), right1 - 60.f);
}

TEST_F(MapDecorations, CloudStripsKeepTheScreenEdgeCoveredWhateverTheScroll)
{
    PKContinousClound* clouds = PKContinousClound::create();
    ASSERT_NE(clouds, nullptr);
    clouds->speed = 0.6f;
    const float h = CCDirector::sharedDirector()->getVisibleSize().height;
    // The fixed seed repeats the same steps on each run, so a failing event number can be reached
    // again.
    std::mt19937 rng(20);
    std::uniform_real_distribution<float> step(-400.f, 400.f);
    for (CCNode* column : {clouds->getLeftColumn(), clouds->getRightColumn()}) {
        auto* a = static_cast<CCNode*>(column->getChildren()->objectAtIndex(0));
        auto* b = static_cast<CCNode*>(column->getChildren()->objectAtIndex(1));
        const float k = a->getContentSize().height;
        ASSERT_GE(k, h) << "one image is as tall as the screen";
        for (int event = 0; event < 2000; ++event) {
            // Every seventh step is tripled, up to 1200 either way, to try scrolls longer than
            // usual.
            float dy = step(rng) * (event % 7 == 0 ? 3.f : 1.f);
            float d = 0.6f * dy, ay = a->getPositionY(), by = b->getPositionY();
            clouds->scrollBy(dy);
            // Each image moved with the scroll, or jumped over the other once.
            for (auto [before, after] : {std::pair(ay, a->getPositionY()), std::pair(by, b->getPositionY())}) {
                // What is left after the scroll itself is the jump. An image one height k above
                // the other lands one height below it, so it travels 2k: with k 1000 and the other
                // at 1000, from 2000 to 0.
                float jump = after - (before + d);
                EXPECT_TRUE(std::fabs(jump) < 0.01f || std::fabs(std::fabs(jump) - 2 * k) < 0.01f)
                    << "event " << event << " jump " << jump;
            }
            // Stacked and together covering the edge from the bottom to the top.
            EXPECT_NEAR(std::fabs(a->getPositionY() - b->getPositionY()), k, 0.01f) << event;
            float low = std::min(a->getPositionY(), b->getPositionY());
            // A step longer than one image can outrun the single jump, so coverage is checked just
            // for steps up to k.
            if (std::fabs(d) <= k) {
                EXPECT_LE(low, 0.01f) << event;
                EXPECT_GE(low + 2 * k, h - 0.01f) << event;
            }
        }
    }
}

} // namespace
