// Progress timers drawn headless: radial slices at the key percentages, bars with
// midpoints and change rates, an animated sprite inside a timer, and the progress actions.
#include <cmath>
#include <vector>

#include "actions/CCActionProgressTimer.h"
#include "base/CCArray.h"
#include "gfx_test_support.h"
#include "misc_nodes/CCProgressTimer.h"
#include "scheduler/CCScheduler.h"
#include "sprites/CCAnimate.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"

using namespace cocos2d;
using namespace gfx_test;

namespace {

// 64x64 quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right
// (as seen on screen).
CCTexture2D* quadrantTexture()
{
    // The painter gets image coordinates with y running down from the top row, so y < 32 is the
    // upper half on screen. The quadrants meet at column 32 and row 32, which land on the centre
    // of the timer at (128, 128).
    return makeTexture(64, 64, [](int x, int y) -> Rgba {
        bool right = x >= 32, top = y < 32;
        if (top) return right ? kGreen : kRed;
        return right ? kYellow : kBlue;
    });
}

// A timer over the quadrant sprite covering [96, 160) on both axes.
CCProgressTimer* centredTimer(CCProgressTimerType type)
{
    // The texture is 64 pixels wide and high and one design point is one pixel, so centring it on
    // 128 gives 128 - 32 = 96 to 128 + 32 = 160. The sample points and quadrantAt() depend on
    // these numbers; moving the timer means changing them too.
    CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(quadrantTexture()));
    timer->setType(type);
    timer->setPosition(CCPoint(128, 128));
    return timer;
}

// A screen point in GL coordinates, y up, as Frame::at() takes it. A visible point must show the
// sprite's own colour there, a hidden one the black that render() clears to.
struct Sample {
    int x, y;
    bool visible;
};

// One row of the parameter tables: the settings applied to the timer, then the points to check in
// the single frame drawn with them.
struct ProgressCase {
    const char* name;
    CCProgressTimerType type;
    float percent;
    // A fraction of the sprite's size, with (0, 0) at its bottom-left corner. It is the pivot of a
    // radial sweep and the place a bar grows from.
    CCPoint midpoint;
    // How far each axis of a bar follows the percentage: with 1 the extent shrinks with it, with 0
    // that axis stays at full size.
    CCPoint rate;
    // Turns a radial sweep anticlockwise; for a bar it swaps the shown and the hidden part.
    bool reverse;
    std::vector<Sample> samples;
};

// The radial and bar tables below both run through the one test body of this fixture.
class ProgressDrawing : public GfxTest, public ::testing::WithParamInterface<ProgressCase> {};

// The sprite's own colour at a screen point inside [96, 160).
Rgba quadrantAt(int x, int y)
{
    // Here y counts up, so the top half is y >= 128, the opposite comparison to the one in
    // quadrantTexture(). For example (144, 112) is right and not top, hence yellow.
    bool right = x >= 128, top = y >= 128;
    if (top) return right ? kGreen : kRed;
    return right ? kYellow : kBlue;
}

} // namespace

TEST_P(ProgressDrawing, ShowsTheExpectedPart)
{
    const ProgressCase& c = GetParam();
    CCProgressTimer* timer = centredTimer(c.type);
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.rate);
    timer->setReverseDirection(c.reverse);
    timer->setPercentage(c.percent);

    Frame frame = render(timer);
    for (const Sample& s : c.samples) {
        // No quadrant is black, so a hidden point cannot be mistaken for a drawn one.
        Rgba want = s.visible ? quadrantAt(s.x, s.y) : kBlack;
        EXPECT_TRUE(near(frame.at(s.x, s.y), want)) << c.name << " at (" << s.x << "," << s.y << ")";
    }
}

const CCPoint kCentre(0.5f, 0.5f);

// The sweep starts at twelve o'clock and runs clockwise, 3.6 degrees per percent. At 10 percent it
// covers 36 degrees: (131, 156) is offset (3, 28) from the centre, about 6 degrees, and shows;
// (150, 140) is offset (22, 12), about 61 degrees, and does not. Points such as (131, 155) and
// (125, 155) sit just either side of the starting edge. Around the bottom-left corner the whole
// sprite lies within the first 90 degrees, so 25 percent already shows all of it.
INSTANTIATE_TEST_SUITE_P(
    Radial, ProgressDrawing,
    ::testing::Values(
        ProgressCase {"radial 0",
                      kCCProgressTimerTypeRadial,
                      0,
                      kCentre,
                      CCPoint(1, 1),
                      false,
                      {{144, 144, false}, {112, 112, false}, {150, 110, false}}},
        ProgressCase {"radial 25",
                      kCCProgressTimerTypeRadial,
                      25,
                      kCentre,
                      CCPoint(1, 1),
                      false,
                      {{144, 144, true},
                       {131, 155, true},
                       {155, 131, true},
                       {125, 155, false},
                       {144, 112, false},
                       {112, 112, false},
                       {112, 144, false}}},
        ProgressCase {"radial 50",
                      kCCProgressTimerTypeRadial,
                      50,
                      kCentre,
                      CCPoint(1, 1),
                      false,
                      {{144, 144, true}, {144, 112, true}, {131, 100, true}, {112, 112, false}, {112, 144, false}}},
        ProgressCase {"radial 100",
                      kCCProgressTimerTypeRadial,
                      100,
                      kCentre,
                      CCPoint(1, 1),
                      false,
                      {{144, 144, true}, {144, 112, true}, {112, 112, true}, {112, 144, true}, {100, 158, true}}},
        ProgressCase {"radial 10 just past twelve",
                      kCCProgressTimerTypeRadial,
                      10,
                      kCentre,
                      CCPoint(1, 1),
                      false,
                      {{131, 156, true}, {124, 156, false}, {150, 140, false}}},
        ProgressCase {"radial 25 reversed",
                      kCCProgressTimerTypeRadial,
                      25,
                      kCentre,
                      CCPoint(1, 1),
                      true,
                      {{112, 144, true}, {144, 144, false}, {112, 112, false}}},
        ProgressCase {"radial 25 around the bottom-left corner",
                      kCCProgressTimerTypeRadial,
                      25,
                      CCPoint(0, 0),
                      CCPoint(1, 1),
                      false,
                      {{112, 144, true}, {144, 112, true}, {150, 150, true}}}));

// The samples straddle the computed edges. At 25 percent from the left the bar is 0.25 * 64 = 16
// wide and ends at x = 112, so 108 shows and 116 does not. At 50 percent from the centre it spans
// 112 to 144, which keeps 116 and 140 but drops 100 and 156.
INSTANTIATE_TEST_SUITE_P(Bar, ProgressDrawing,
                         ::testing::Values(
                             // Fills from the bottom up.
                             ProgressCase {"bar bottom-up 50",
                                           kCCProgressTimerTypeBar,
                                           50,
                                           CCPoint(0, 0),
                                           CCPoint(0, 1),
                                           false,
                                           {{100, 100, true}, {155, 125, true}, {100, 133, false}, {155, 155, false}}},
                             // Fills from the left.
                             ProgressCase {"bar left-right 25",
                                           kCCProgressTimerTypeBar,
                                           25,
                                           CCPoint(0, 1),
                                           CCPoint(1, 0),
                                           false,
                                           {{100, 100, true}, {108, 155, true}, {116, 100, false}, {150, 150, false}}},
                             // Grows from the centre, horizontally only.
                             ProgressCase {"bar centre 50",
                                           kCCProgressTimerTypeBar,
                                           50,
                                           kCentre,
                                           CCPoint(1, 0),
                                           false,
                                           {{116, 100, true}, {140, 155, true}, {100, 128, false}, {156, 128, false}}},
                             // Both axes: a centred square of half the size.
                             ProgressCase {"bar both axes 50",
                                           kCCProgressTimerTypeBar,
                                           50,
                                           kCentre,
                                           CCPoint(1, 1),
                                           false,
                                           {{120, 120, true}, {136, 136, true}, {100, 128, false}, {128, 100, false}}},
                             ProgressCase {"bar 100",
                                           kCCProgressTimerTypeBar,
                                           100,
                                           CCPoint(0, 0),
                                           CCPoint(0, 1),
                                           false,
                                           {{100, 100, true}, {158, 158, true}}},
                             // Reversed: the part outside the rectangle.
                             ProgressCase {"bar reversed",
                                           kCCProgressTimerTypeBar,
                                           25,
                                           CCPoint(0, 1),
                                           CCPoint(1, 0),
                                           true,
                                           {{108, 128, false}, {150, 128, true}}}));

class Progress : public GfxTest {};

TEST_F(Progress, FollowsTheSpritesAnimatedFrame)
{
    // Each 16x16 half is a single colour, so one pixel at the timer's centre tells which frame is
    // drawn.
    CCTexture2D* sheet = makeTexture(32, 16, [](int x, int) { return x < 16 ? kRed : kGreen; });
    CCSpriteFrame* first = CCSpriteFrame::createWithTexture(sheet, CCRect(0, 0, 16, 16));
    CCSpriteFrame* second = CCSpriteFrame::createWithTexture(sheet, CCRect(16, 0, 16, 16));
    CCSprite* fill = CCSprite::createWithSpriteFrame(first);
    CCProgressTimer* timer = CCProgressTimer::create(fill);
    timer->setType(kCCProgressTimerTypeBar);
    timer->setMidpoint(CCPoint(0, 1));
    timer->setBarChangeRate(CCPoint(1, 0));
    timer->setPercentage(100);
    timer->setPosition(CCPoint(128, 128));

    CCArray* frames = CCArray::create();
    frames->addObject(first);
    frames->addObject(second);
    CCAnimation* animation = CCAnimation::createWithSpriteFrames(frames, 0.5f);
    // The largest unsigned value keeps the animation going past its first pass of 2 * 0.5 = 1
    // second, which the last check below relies on.
    animation->setLoops((unsigned int)-1);
    // The sprite is outside the scene graph; entering it directly lets its actions run.
    fill->runAction(CCAnimate::create(animation));
    fill->onEnter();

    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // A zero step starts the action's clock, since the first tick of an interval action counts as
    // time zero. The steps after it then add up to 0.6 and 1.1 seconds: the second frame, then the
    // first frame of the second pass.
    scheduler->update(0.f);
    EXPECT_TRUE(near(render(timer).at(128, 128), kRed));
    scheduler->update(0.6f);
    EXPECT_TRUE(near(render(timer).at(128, 128), kGreen)) << "the timer must draw the sprite's current frame";
    scheduler->update(0.5f);
    EXPECT_TRUE(near(render(timer).at(128, 128), kRed));
    // Pairs with the direct onEnter() above, as no parent will do it for this sprite.
    fill->onExit();
}

TEST_F(Progress, OpacityAndColourReachTheSprite)
{
    CCProgressTimer* timer = centredTimer(kCCProgressTimerTypeBar);
    timer->setPercentage(100);
    timer->setOpacity(0);
    EXPECT_EQ(timer->getSprite()->getOpacity(), 0);
    EXPECT_TRUE(near(render(timer).at(128, 128), kBlack));
    timer->setOpacity(255);
    // Opacity is back at 255 by now, so the sprite is drawn opaque. The tint multiplies the
    // texture, and black brings the blue at (112, 112) to zero.
    timer->setColor(ccc3(0, 0, 0));
    EXPECT_TRUE(near(render(timer).at(112, 112), kBlack));
}

TEST_F(Progress, PercentageAndMidpointAreClamped)
{
    CCProgressTimer* timer = centredTimer(kCCProgressTimerTypeRadial);
    timer->setPercentage(150);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-3);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    // Each component is limited to 0..1 on its own, so (2, -1) becomes (1, 0).
    timer->setMidpoint(CCPoint(2, -1));
    EXPECT_FLOAT_EQ(timer->getMidpoint().x, 1);
    EXPECT_FLOAT_EQ(timer->getMidpoint().y, 0);
    // A timer cannot exist without a sprite: creation gives null, which callers have to check.
    EXPECT_EQ(CCProgressTimer::create(nullptr), nullptr);
}

TEST_F(Progress, ProgressActionsMoveThePercentage)
{
    CCProgressTimer* timer = centredTimer(kCCProgressTimerTypeRadial);
    CCProgressTo* to = CCProgressTo::create(2.f, 80.f);
    to->startWithTarget(timer);
    // update() takes the fraction of the action that has passed, not seconds, so the duration of 2
    // plays no part. The start value is taken from the timer in startWithTarget(), which must come
    // first: 0 + (80 - 0) * 0.5 = 40.
    to->update(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40.f);

    // A full timer restarts from empty.
    timer->setPercentage(100);
    CCProgressTo* again = CCProgressTo::create(1.f, 100.f);
    again->startWithTarget(timer);
    // Starting from 0 instead of the current 100 gives 100 * 0.25 = 25; otherwise the percentage
    // would have nowhere to move.
    again->update(0.25f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 25.f);

    // Both ends are given, so the 25 left on the timer is ignored: 90 + (10 - 90) * 0.5 = 50.
    CCProgressFromTo* fromTo = CCProgressFromTo::create(1.f, 90.f, 10.f);
    fromTo->startWithTarget(timer);
    fromTo->update(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50.f);
    // Reversing swaps the ends, so a quarter of the way is 10 + (90 - 10) * 0.25 = 30.
    CCActionInterval* back = fromTo->reverse();
    back->startWithTarget(timer);
    back->update(0.25f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 30.f);

    // The copy keeps the target of 80 but takes a new start, the timer's present 30. Unlike the
    // objects from create(), it belongs to the caller, hence the release() at the end.
    auto* copy = static_cast<CCProgressTo*>(to->copy());
    copy->startWithTarget(timer);
    copy->update(1.f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80.f);
    copy->release();
}
