/*
 * Checks the game's utility functions against tables of expected values, with a virtual clock,
 * device languages and a view size set by each test. Aspect class, screen scale, language and the
 * random seed are worked out once and then kept, so a test that needs a new answer has to reset
 * the caches first. The fixture resets them before and after each test and puts the global state
 * back, which keeps the tests independent of their order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/PKDeviceClock.h"
#include "core/PKGameUtils.h"
#include "core/core_test_support.h"
#include "loop/VirtualClock.h"
#include "online/TimeStamp.h"
#include "platform/CCEGLView.h"

using namespace cocos2d;

namespace {

class GameUtils : public ::testing::Test {
protected:
    VirtualClock clock;

    void SetUp() override
    {
        // Resets before the test as well, since code outside this fixture may already have filled
        // the caches.
        resetGameUtilsCachesForTesting();
        setDeviceClock(&clock);
    }
    void TearDown() override
    {
        resetGameUtilsCachesForTesting();
        // The clock is a member of the fixture, so the global pointer to it has to go before the
        // fixture is destroyed.
        setDeviceClock(nullptr);
        restoreDeviceLanguages();
        // Drops any server time a test has set, which would otherwise decide the game clock of the
        // next one.
        TimeStamp::purge();
        CCEGLView::purgeShared();
    }
};

TEST_F(GameUtils, AspectClassOfFrameSizes)
{
    struct Case {
        float w, h, expected;
    };
    // The ratio is long side by short side. 1136x640 gives 1.775 and counts as 16:9; 1200x1000
    // gives 1.2, which is 0.133 below 4:3 and so just inside the 0.14 range.
    const Case cases[] = {
        {2436, 1125, 1.7778f}, // no class within 0.14: nearest by the side distances
        {1024, 1024, 1.3333f}, // square: nearest is 4:3
        {1136, 640, 1.7778f},  {1280, 720, 1.7778f}, {1024, 768, 1.3333f},
        {960, 640, 1.5f},      {1112, 834, 1.3333f}, {640, 960, 1.5f}, // portrait counts by its long side
        {1400, 1000, 1.5f},    // 1.40 is in range of both 3:2 and 4:3; 3:2 is tested first
        {2000, 1000, 1.7778f}, // 2.0: nearest is 16:9
        {1200, 1000, 1.3333f}, // 1.2: 4:3 range
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(aspectRatioClassForFrame(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
}

TEST_F(GameUtils, AspectClassIsTakenFromTheViewOnceAndKept)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    view->setFrameSize(960, 640);
    EXPECT_FLOAT_EQ(getAspectRatioClass(), 1.5f);
    // The new size would give 16:9, but the kept 3:2 answer stands until the reset.
    view->setFrameSize(1280, 720);
    EXPECT_FLOAT_EQ(getAspectRatioClass(), 1.5f);
    resetGameUtilsCachesForTesting();
    EXPECT_FLOAT_EQ(getAspectRatioClass(), 1.7778f);
}

TEST_F(GameUtils, ScreenScaleOfTheThreeDesignSizes)
{
    struct Case {
        float w, h, expected;
    };
    // The factor is the design width over 1280: 960 / 1280 = 0.75 and 1024 / 1280 = 0.8. The
    // height does not enter, as 640 / 720 would give 0.89.
    const Case cases[] = {{1280, 720, 1.0f}, {960, 640, 0.75f}, {1024, 768, 0.8f}};
    CCEGLView* view = CCEGLView::sharedEGLView();
    view->setFrameSize(1136, 640);
    for (const Case& c : cases) {
        resetGameUtilsCachesForTesting();
        view->setDesignResolutionSize(c.w, c.h, kResolutionExactFit);
        EXPECT_FLOAT_EQ(getScreenScaleFactor(), c.expected) << c.w << "x" << c.h;
    }
    // Kept for the run.
    view->setDesignResolutionSize(1280, 720, kResolutionExactFit);
    // Still the 0.8 of the last table row, 1024x768, although the design size is now one that
    // would give 1.0.
    EXPECT_FLOAT_EQ(getScreenScaleFactor(), 0.8f);
}

TEST_F(GameUtils, RandomBounds)
{
    EXPECT_EQ(randomInt(5, 5), 5);
    // With the bounds the wrong way round the first argument comes back, for ints and floats
    // alike.
    EXPECT_EQ(randomInt(7, 3), 7);
    EXPECT_EQ(randomFloat(2.f, 2.f), 2.f);
    EXPECT_EQ(randomFloat(3.f, 1.f), 3.f);

    // Collects the distinct values; -1 to 2 has four. With 2000 draws, missing one of them by
    // chance is practically impossible.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = randomInt(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 2);
        seen.insert(v);
        float f = randomFloat(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        // The float range leaves out its upper bound, while the int range includes it.
        ASSERT_LT(f, 0.5f);
    }
    EXPECT_EQ(seen.size(), 4u); // both bounds are reached
    // The widest range must not overflow.
    for (int i = 0; i < 100; ++i) {
        // The span is 2^32 - 1, too large for an int. Any result is valid here, so the call only
        // has to run.
        int v = randomInt(INT_MIN, INT_MAX);
        (void)v;
        float f = randomFloat(-1e30f, 1e30f);
        ASSERT_LT(f, 1e30f);
    }
}

TEST_F(GameUtils, RandomIsSeededOnceFromTheTimeOfDayInMilliseconds)
{
    // A quarter of a second is exact in binary, so the millisecond part is exactly 250 with no
    // rounding to allow for.
    clock.setWallTime(1767225600.25);
    // seconds x 1000 + milliseconds, wrapped to 32 bits.
    unsigned int expectedSeed = (unsigned int)(1767225600ull * 1000ull + 250ull);
    // Draws the reference numbers from the expected seed first; randomInt() must then repeat them.
    srand(expectedSeed);
    int first = rand();
    int second = rand();
    // Moves the generator to another sequence, so the match below can only come from randomInt()
    // seeding itself on first use.
    srand(12345);

    // The range 0 to INT_MAX - 1 holds INT_MAX values, so the result is the raw rand() value
    // modulo INT_MAX.
    EXPECT_EQ(randomInt(0, INT_MAX - 1), first % INT_MAX);
    // Five seconds later the seed would be different, so a second seeding would break the match
    // with the second reference number.
    clock.advance(5);
    seedRandom(); // already seeded: no effect
    EXPECT_EQ(randomInt(0, INT_MAX - 1), second % INT_MAX);
}

TEST_F(GameUtils, GameLanguageFromTheDeviceLanguage)
{
    struct Case {
        const char* tag;
        int expected;
    };
    // Chinese is split by script, or by region when no script is given: zh-HK and zh-TW give 3
    // like zh-Hant. Elsewhere the region makes no difference, as with th and th-TH. Korean,
    // Russian, Dutch and Arabic share the value 1 with English.
    const Case cases[] = {
        {"zh-Hant-TW", 3}, {"zh-Hans", 2}, {"zh-HK", 3}, {"zh-TW", 3}, {"zh-Hans-CN", 2}, {"ko", 1},
        {"th", 15},        {"th-TH", 15},  {"fr-FR", 4}, {"it", 5},    {"de", 6},         {"es", 7},
        {"ja", 11},        {"pt-BR", 13},  {"en", 1},    {"ru", 1},    {"nl", 1},         {"ar", 1},
    };
    for (const Case& c : cases) {
        resetGameUtilsCachesForTesting();
        setDeviceLanguages({c.tag});
        EXPECT_EQ(getGameLanguage(), c.expected) << c.tag;
    }
}

TEST_F(GameUtils, GameLanguageIsKeptForTheRun)
{
    setDeviceLanguages({"fr"});
    EXPECT_EQ(getGameLanguage(), 4);
    setDeviceLanguages({"de"});
    EXPECT_EQ(getGameLanguage(), 4);
}

TEST_F(GameUtils, PremiumBonusImageFollowsTheLanguage)
{
    // Only the two Chinese forms have pictures of their own here; Japanese gets the English one
    // although it has its own language number.
    const std::pair<const char*, const char*> cases[] = {
        {"zh-Hans", "premiumBonus_cn.png"},
        {"zh-Hant", "premiumBonus_tw.png"},
        {"ja", "premiumBonus_en.png"},
        {"en", "premiumBonus_en.png"},
    };
    for (const auto& [tag, image] : cases) {
        resetGameUtilsCachesForTesting();
        setDeviceLanguages({tag});
        EXPECT_STREQ(getPremiumBonusImageName(), image) << tag;
    }
}

TEST_F(GameUtils, FileBaseName)
{
    const std::string longDir(300, 'd');
    // The cut at the first dot applies to the whole path, directories included, and the last
    // non-empty part of what remains is the name. That is why a/b/ gives b and a path of slashes
    // gives an empty name.
    const std::pair<std::string, std::string> cases[] = {
        {"dir/sub/name.ExportJson", "name"},
        {"name.png", "name"},
        {"dir.old/name.png", "dir"}, // cut at the first dot
        {"effects/star/star.ExportJson", "star"},
        {"/abs/file.tar.gz", "file"},
        {"noext", "noext"},
        {"a/b/", "b"},
        {"", ""},
        {".png", ""},
        {"///", ""},
        {longDir + "/" + std::string(150, 'n') + ".ExportJson", std::string(150, 'n')}, // no length limit
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(getFileBaseName(path), expected) << path;
}

TEST_F(GameUtils, DayNumberCountsWholeDaysOfTheDeviceClock)
{
    // Half a second before the end of day 20454, so rounding instead of cutting off the fraction
    // would already give 20455.
    clock.setWallTime(20454.0 * 86400 + 86399.5);
    EXPECT_EQ(getDayNumber(), 20454);
    clock.advance(0.5);
    EXPECT_EQ(getDayNumber(), 20455);
}

TEST_F(GameUtils, GameClockIsServerTimePlusUptime)
{
    TimeStamp::purge();
    clock.setWallTime(1000000);
    EXPECT_EQ(getCurrentTime(), 1000000u); // no reply yet: the device time at start
    clock.advance(30);
    EXPECT_EQ(getCurrentTime(), 1000030u);

    TimeStamp::getInstance()->setServerTime(1800000000);
    // The game clock moves on from the last server time by uptime, here 1800000000 + 60, so
    // changing the wall clock has no effect on it.
    clock.advance(60);
    clock.setWallTime(1); // the player sets the device clock back
    EXPECT_EQ(getCurrentTime(), 1800000060u);
    // Zero, a negative number, a value far too small and one beyond 32 bits are all refused, and
    // the earlier server time stays in force.
    for (int64_t notATime : {0LL, -4LL, 5000LL, 9000000000LL}) TimeStamp::getInstance()->setServerTime(notATime);
    EXPECT_EQ(getCurrentTime(), 1800000060u);
}

} // namespace
