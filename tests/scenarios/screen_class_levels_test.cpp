// The first levels played at every screen class (1280x720, 1024x768, 960x640) by the automatic
// player, which taps the middle of what it means to touch: a kitchen whose touch areas cover one
// another, or a seat area the chef cannot serve from, loses the level at that class. A
// screenshot of each level in play goes to <build>/screens/level<N>_<class>.png.

#include "campaign_support.h"

#include <string>

namespace {

struct ClassLevel {
    const char* folder;
    int width;
    int height;
    int level;
    float shotAt; // seconds of play: customers seated, dishes on the way
};

const ClassLevel kCases[] = {
    {"1280x720", 1280, 720, 1, 20.f}, {"1024x768", 1024, 768, 1, 20.f}, {"960x640", 960, 640, 1, 20.f},
    {"1280x720", 1280, 720, 3, 30.f}, {"1024x768", 1024, 768, 3, 30.f}, {"960x640", 960, 640, 3, 30.f},
};

class ScreenClassLevels : public CampaignLevelTest, public ::testing::WithParamInterface<ClassLevel> {
protected:
    cocos2d::HeadlessRunner::Options options() const override
    {
        cocos2d::HeadlessRunner::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }

    void SetUp() override
    {
        CampaignLevelTest::SetUp();
        if (HasFatalFailure()) return;
        useScreenClass(GetParam().folder, GetParam().width, GetParam().height);
    }
};

TEST_P(ScreenClassLevels, TheAutomaticPlayerEarnsAStar)
{
    const ClassLevel& c = GetParam();
    const std::string shotName = "level" + std::to_string(c.level) + "_" + c.folder + ".png";
    LevelOutcome outcome = playLevel(PKDataManager::kMapMain, c.level, 20261215u + c.level, c.shotAt, shotName);
    EXPECT_TRUE(outcome.played) << outcome.lossReason;
    EXPECT_GE(outcome.stars, 1) << c.folder << " level " << c.level << ": " << outcome.lossReason << ", score "
                                << outcome.score;
}

INSTANTIATE_TEST_SUITE_P(Classes, ScreenClassLevels, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClassLevel>& info) {
                             return "Level" + std::to_string(info.param.level) + "_"
                                 + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
