/*
 * Checks how ease actions bend time before passing it to the action inside them. For the curves a
 * ProbeAction takes the inner place and records the time it receives, so the eased value is read
 * directly and not through a node's property. The other tests run an eased move through the action
 * manager, check that stopping an ease also stops its inner action, and change rate and period
 * after creation.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "actions/CCActionEase.h"
#include "engine/actions_test_support.h"

using namespace cocos2d;
using namespace actions_test;

namespace {

// Eased time at t = 0, 0.25, 0.5, 0.75 and 1, worked out by hand from the engine's curves.
struct EaseCase {
    const char* name;
    // A factory and not a ready action, so that each case wraps a new probe.
    std::function<CCActionEase*(CCActionInterval*)> make;
    // Entry i belongs to times[i] in the test below, so both must keep the same order and length.
    std::array<float, 5> expected;
};

TEST_F(ActionsTest, EaseCurves)
{
    // The power curves are t^rate for In and t^(1/rate) for Out: rate 2 at 0.25 gives 0.0625 and
    // 0.5. InOut doubles the time and halves the result: 0.5 * 0.5^2 = 0.125. ExponentialIn is
    // 2^(10(t-1)) - 0.001, so it gives 0.03025 at 0.5 and ends at 0.999, not 1. ExponentialInOut
    // also misses both ends, by 2^-11. Elastic and Back leave the range 0 to 1 on purpose.
    const EaseCase cases[] = {
        {"In rate 2", [](CCActionInterval* a) { return CCEaseIn::create(a, 2); }, {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {"Out rate 2", [](CCActionInterval* a) { return CCEaseOut::create(a, 2); }, {0, 0.5f, 0.707107f, 0.866025f, 1}},
        {"InOut rate 2", [](CCActionInterval* a) { return CCEaseInOut::create(a, 2); }, {0, 0.125f, 0.5f, 0.875f, 1}},
        {"InOut rate 3", [](CCActionInterval* a) { return CCEaseInOut::create(a, 3); }, {0, 0.0625f, 0.5f, 0.9375f, 1}},
        {"ExponentialIn",
         [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); },
         {0, 0.0045243f, 0.03025f, 0.175777f, 0.999f}},
        {"ExponentialOut",
         [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); },
         {0, 0.823223f, 0.96875f, 0.994476f, 1}},
        {"ExponentialInOut",
         [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); },
         {0.000488281f, 0.015625f, 0.5f, 0.984375f, 0.999512f}},
        {"SineIn",
         [](CCActionInterval* a) { return CCEaseSineIn::create(a); },
         {0, 0.0761205f, 0.292893f, 0.617317f, 1}},
        {"SineOut",
         [](CCActionInterval* a) { return CCEaseSineOut::create(a); },
         {0, 0.382683f, 0.707107f, 0.923880f, 1}},
        {"SineInOut",
         [](CCActionInterval* a) { return CCEaseSineInOut::create(a); },
         {0, 0.146447f, 0.5f, 0.853553f, 1}},
        {"ElasticIn",
         [](CCActionInterval* a) { return CCEaseElasticIn::create(a); },
         {0, -0.0055243f, -0.015625f, 0.0883883f, 1}},
        {"ElasticOut",
         [](CCActionInterval* a) { return CCEaseElasticOut::create(a); },
         {0, 0.911612f, 1.015625f, 1.0055243f, 1}},
        {"ElasticInOut",
         [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, 0.3f); },
         {0, -0.0078125f, 0.5f, 1.0078125f, 1}},
        {"BounceIn",
         [](CCActionInterval* a) { return CCEaseBounceIn::create(a); },
         {0, 0.02734375f, 0.234375f, 0.52734375f, 1}},
        {"BounceOut",
         [](CCActionInterval* a) { return CCEaseBounceOut::create(a); },
         {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
        {"BounceInOut",
         [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); },
         {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
        {"BackIn",
         [](CCActionInterval* a) { return CCEaseBackIn::create(a); },
         {0, -0.0641366f, -0.0876975f, 0.182590f, 1}},
        {"BackOut",
         [](CCActionInterval* a) { return CCEaseBackOut::create(a); },
         {0, 0.817410f, 1.0876975f, 1.0641366f, 1}},
        {"BackInOut",
         [](CCActionInterval* a) { return CCEaseBackInOut::create(a); },
         {0, -0.0996818f, 0.5f, 1.0996818f, 1}},
        {"plain ease passes time through",
         [](CCActionInterval* a) { return CCActionEase::create(a); },
         {0, 0.25f, 0.5f, 0.75f, 1}},
    };
    const float times[] = {0, 0.25f, 0.5f, 0.75f, 1};

    CCNode* node = CCNode::create();
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A duration other than 1 shows that the ease takes its length from the inner action.
        ProbeAction* probe = ProbeAction::create(2.f);
        CCActionEase* ease = c.make(probe);
        ASSERT_NE(ease, nullptr);
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.f);
        ease->startWithTarget(node);
        for (int i = 0; i < 5; ++i) {
            // Calls update directly with a fraction of the whole, so neither the duration nor the
            // start tick matters here.
            ease->update(times[i]);
            // The tolerance covers the expected values, which are rounded to about six digits.
            EXPECT_NEAR(probe->last(), c.expected[i], 2e-5f) << "t=" << times[i];
        }
    }
}

TEST_F(ActionsTest, EasedMoveThroughTheManager)
{
    Rig rig;
    rig.run(CCEaseInOut::create(CCMoveBy::create(2.f, ccp(100, 0)), 2));
    rig.frames(0.5f, 1); // start tick
    rig.frames(0.5f, 1);
    // 0.5 s of 2 s is t = 0.25, which eases to 0.125, and 0.125 of 100 points is 12.5. At half
    // time the curve meets the straight line again at 50.
    EXPECT_NEAR(rig.node->getPositionX(), 12.5f, 1e-4f);
    rig.frames(0.5f, 1);
    EXPECT_NEAR(rig.node->getPositionX(), 50.f, 1e-4f);
    rig.frames(0.5f, 2);
    EXPECT_FLOAT_EQ(rig.node->getPositionX(), 100.f);
    EXPECT_TRUE(rig.idle());
}

TEST_F(ActionsTest, EaseStopsItsInnerAction)
{
    // Blink restores the node's visibility in stop(), so it shows whether stop reached it.
    Rig rig;
    // Starts hidden because a blink shows the node in the second half of each cycle, so a visible
    // start could pass even if stop never reached the blink.
    rig.node->setVisible(false);
    rig.run(CCEaseSineIn::create(CCBlink::create(1.f, 3)));
    rig.frames(0.1f, 3);
    rig.runToEnd(0.1f);
    EXPECT_FALSE(rig.node->isVisible());
}

TEST_F(ActionsTest, EaseParametersAreAdjustable)
{
    ProbeAction* probe = ProbeAction::create(1.f);
    CCEaseIn* ease = CCEaseIn::create(probe, 2);
    // The new rate must count even though the ease was made with 2: 0.5^3 = 0.125, where rate 2
    // would give 0.25.
    ease->setRate(3);
    ease->startWithTarget(CCNode::create());
    ease->update(0.5f);
    EXPECT_FLOAT_EQ(probe->last(), 0.125f);

    // Wraps the same probe again, which is fine here because last() gives the newest time
    // received.
    CCEaseElasticOut* elastic = CCEaseElasticOut::create(probe);
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.3f);
    elastic->setPeriod(0.4f);
    elastic->startWithTarget(CCNode::create());
    elastic->update(0.5f);
    // 2^-5 * sin((0.5 - 0.1) * 2pi / 0.4) + 1 = 1
    EXPECT_NEAR(probe->last(), 1.f, 1e-5f);
}

} // namespace
