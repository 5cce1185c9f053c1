// The first levels played at every screen class (1280x720, 1024x768, 960x640) by the automatic
// player, which taps the middle of what it means to touch: a kitchen whose touch areas cover one
// another, or a seat area the chef cannot serve from, loses the level at that class. A
// screenshot of each level in play goes to <build>/screens/level<N>_<class>.png. A level won at
// each class ends with nothing of the HUD over its win dialog.

#include "campaign_support.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "../ui/node_boxes.h"
#include "../ui/screen_classes.h"
#include "core/PKMask.h"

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

// A window of the class's size with the class's pictures; Class has folder, width and height.
template <class Class>
class AtScreenClass : public CampaignLevelTest, public ::testing::WithParamInterface<Class> {
protected:
    cocos2d::HeadlessRunner::Options options() const override
    {
        cocos2d::HeadlessRunner::Options o;
        o.width = this->GetParam().width;
        o.height = this->GetParam().height;
        return o;
    }

    void SetUp() override
    {
        CampaignLevelTest::SetUp();
        if (this->HasFatalFailure()) return;
        useScreenClass(this->GetParam().folder, this->GetParam().width, this->GetParam().height);
    }
};

class ScreenClassLevels : public AtScreenClass<ClassLevel> {};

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
                             return "Level" + std::to_string(info.param.level) + "_" + std::to_string(info.param.width)
                                 + "x" + std::to_string(info.param.height);
                         });

// The nodes under `node` as they are drawn: a node's children of negative z, the node, its other
// children, each by z and then order of arrival. Hidden nodes and all they hold are not drawn.
void inDrawOrder(cocos2d::CCNode* node, std::vector<cocos2d::CCNode*>& out)
{
    if (!node->isVisible()) return;
    std::vector<cocos2d::CCNode*> children;
    if (cocos2d::CCArray* list = node->getChildren())
        for (cocos2d::CCObject* child : *list) children.push_back(static_cast<cocos2d::CCNode*>(child));
    std::stable_sort(children.begin(), children.end(), [](cocos2d::CCNode* a, cocos2d::CCNode* b) {
        return a->getZOrder() != b->getZOrder() ? a->getZOrder() < b->getZOrder()
                                                : a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    auto child = children.begin();
    for (; child != children.end() && (*child)->getZOrder() < 0; ++child) inDrawOrder(*child, out);
    out.push_back(node);
    for (; child != children.end(); ++child) inDrawOrder(*child, out);
}

// Whether `node` is `ancestor` or lies under it.
bool isUnder(cocos2d::CCNode* node, cocos2d::CCNode* ancestor)
{
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

class ScreenClassWin : public AtScreenClass<ScreenClass> {
protected:
    // A frame drawn now, RGBA rows top-down.
    std::vector<unsigned char> drawnFrame()
    {
        const bool skipped = cocos2d::CCDirectorRenderer::isDrawingSkipped();
        cocos2d::CCDirectorRenderer::setDrawingSkipped(false);
        runFrames(1);
        cocos2d::CCDirectorRenderer::setDrawingSkipped(skipped);
        std::vector<unsigned char> rgba;
        int width = 0, height = 0;
        EXPECT_TRUE(runner().readFrame(rgba, width, height));
        EXPECT_EQ(rgba.size(), size_t(GetParam().width) * size_t(GetParam().height) * 4);
        return rgba;
    }
};

// The customer counter stays in place at the level's end, under the win dialog's mask like the
// kitchen: no piece of the HUD is drawn after the mask, and the counter's plate, count and tick
// are dimmed with the kitchen (the mask leaves 0.4 of what shows in play).
TEST_P(ScreenClassWin, TheHudStaysUnderTheWinDialogsMask)
{
    using namespace cocos2d;
    const ScreenClass& c = GetParam();
    const uint32_t seed = seedOfTheRun();
    markPlayGuidesSeen();
    PKLevelData* level = twoPancakeLevel();
    PKSeededRandomSource random(seed);
    SharedRandom scope(&random);
    DrawingSkipped drawingSkipped;
    PKGamingScene* screen = enterLevel(PKDataManager::kMapMain, 3, level);
    ASSERT_NE(nullptr, screen);
    AutoPlayer player = playerFor(screen, seed);

    // The counter in play, full ("2/2" and its tick) and at rest.
    std::vector<unsigned char> inPlay;
    CCRect box;
    auto watchTheCounter = [&](int) {
        PKGameControl* hud = hudOf(screen); // it comes when the goal dialog goes
        CCNode* counter = hud ? hud->getCustomerCounter() : nullptr;
        if (inPlay.empty() && counter && counter->getChildByTag(PKGameControl::kTagCounterDone)
            && counter->numberOfRunningActions() == 0 && screen->getGamingMode()->isRunning()) {
            box = nodeboxes::drawnBox(counter);
            inPlay = drawnFrame();
        }
    };
    ASSERT_NO_FATAL_FAILURE(
        playUntilLevelEnd(player, 120, {.beforeStep = watchTheCounter, .afterStep = noGuideStuck(player)}));
    ASSERT_EQ(AutoPlayer::LevelEnd::Won, player.levelEnd()) << "seed " << seed;
    ASSERT_FALSE(inPlay.empty()) << "the counter was never seen full in play, seed " << seed;
    PKWinDialog* win = AutoPlayer::dialogOn<PKWinDialog>(screen);
    ASSERT_NE(nullptr, win);
    PKMask* mask = win->getMask();
    ASSERT_NE(nullptr, mask);
    PKGameControl* hud = hudOf(screen);
    ASSERT_NE(nullptr, hud);
    CCNode* counter = hud->getCustomerCounter();
    CCNode* tick = counter->getChildByTag(PKGameControl::kTagCounterDone);
    ASSERT_NE(nullptr, tick) << "the counter lost its tick at the level's end";
    for (int i = 0; i < 600 && (mask->getOpacity() < 255 || mask->numberOfRunningActions() > 0); ++i) runFrames(1);
    ASSERT_EQ(255, mask->getOpacity()) << "the mask did not fade in";

    std::vector<CCNode*> order;
    inDrawOrder(CCDirector::sharedDirector()->getRunningScene(), order);
    auto at = [&](CCNode* node) { return std::find(order.begin(), order.end(), node) - order.begin(); };
    auto ofHud = [&](CCNode* node) { return isUnder(node, hud) || isUnder(node, counter); };
    std::ptrdiff_t maskEnd = -1; // the mask's last piece
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(order.size()); ++i)
        if (isUnder(order[size_t(i)], mask)) maskEnd = i;
    ASSERT_GE(maskEnd, 0) << "the mask is not drawn";
    EXPECT_LT(at(counter), maskEnd) << c.folder << ": the counter is not drawn under the mask";
    EXPECT_LT(at(tick), maskEnd) << c.folder << ": the tick is not drawn under the mask";
    std::vector<CCNode*> over; // what the win dialog and the money bar draw over the mask
    std::vector<std::string> hudOver;
    for (size_t i = size_t(maskEnd) + 1; i < order.size(); ++i) {
        if (ofHud(order[i]))
            hudOver.push_back(std::string(typeid(*order[i]).name()) + " tag " + std::to_string(order[i]->getTag()));
        else if (at(order[i]->getParent()) <= maskEnd)
            over.push_back(order[i]);
    }
    EXPECT_TRUE(hudOver.empty()) << c.folder
                                 << ": HUD nodes drawn over the win mask: " << ::testing::PrintToString(hudOver);

    // Without what belongs over the mask, the counter's whole box shows what the mask does to it.
    for (CCNode* node : over) node->setVisible(false);
    const std::vector<unsigned char> underMask = drawnFrame();
    for (CCNode* node : over) node->setVisible(true);
    int lit = 0, bright = 0;
    char first[64] = "";
    for (int y = std::max(0, int(box.getMinY())); y < std::min(c.height, int(box.getMaxY())); ++y)
        for (int x = std::max(0, int(box.getMinX())); x < std::min(c.width, int(box.getMaxX())); ++x) {
            const unsigned char* play = &inPlay[(size_t(c.height - 1 - y) * size_t(c.width) + size_t(x)) * 4];
            const unsigned char* won = &underMask[play - inPlay.data()];
            lit += std::max({play[0], play[1], play[2]}) > 150;
            if (won[0] <= 0.45 * play[0] + 2 && won[1] <= 0.45 * play[1] + 2 && won[2] <= 0.45 * play[2] + 2) continue;
            if (!bright++)
                std::snprintf(first, sizeof first, "%d,%d: %d,%d,%d from %d,%d,%d", x, y, won[0], won[1], won[2],
                              play[0], play[1], play[2]);
        }
    EXPECT_GT(lit, 500) << c.folder << ": the counter " << nodeboxes::describe(box) << " shows little in play";
    EXPECT_EQ(0, bright) << c.folder << ": pixels of the counter " << nodeboxes::describe(box)
                         << " above 0.45 of what they are in play (" << first << "), seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Classes, ScreenClassWin, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<ScreenClass>& info) {
                             return std::string(info.param.folder);
                         });

} // namespace
