// The audit's view of the game's nodes agrees with the game: a button's audited touch area is
// where its layer takes taps, and seat areas lying edge to edge do not count as overlapping.
#include <gtest/gtest.h>

#include <vector>

#include "GameAuditHooks.h"
#include "PlayScreenAudit.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "engine/gfx_test_support.h"
#include "nodes/CCScene.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;

namespace {

class GameAuditHooksTest : public HeadlessFixture {
protected:
    // A 60x40 picture as the sprite frame "hooks_button.png".
    static void addButtonFrame()
    {
        CCTexture2D* texture = gfx_test::solidTexture(60, 40, {180, 180, 180, 180});
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
            CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 60, 40)), "hooks_button.png");
    }
};

TEST_F(GameAuditHooksTest, AButtonsTouchAreaIsWhereItsLayerTakesTaps)
{
    addButtonFrame();
    struct Case {
        float buttonScale;
        float parentScale;
        CCPoint position;
    };
    const Case cases[] = {
        {1.f, 1.f, ccp(200, 150)},  // plain
        {0.8f, 1.f, ccp(900, 40)},  // shrunk, near a corner
        {1.2f, 0.75f, ccp(300, 300)}, // in a scaled dialog
    };
    LayoutAudit::Hooks hooks = GameAuditHooks::make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonScale);
        CCScene* scene = CCScene::create();
        CCNode* parent = CCNode::create();
        parent->setScale(c.parentScale);
        scene->addChild(parent);
        PKButtonLayer* layer = PKButtonLayer::create(0, true);
        parent->addChild(layer);
        PKButtonImage* button = PKButtonImage::create("hooks_button.png", nullptr, nullptr);
        ASSERT_NE(button, nullptr);
        button->setScale(c.buttonScale);
        button->setPosition(c.position);
        layer->addChild(button);
        CCDirector::sharedDirector()->replaceScene(scene);
        runFrames(2);

        CCRect area;
        ASSERT_TRUE(hooks.touchArea(button, area));
        CCPoint centre = button->getParent()->convertToWorldSpace(c.position);
        EXPECT_NEAR(area.getMidX(), centre.x, 0.5f);
        EXPECT_NEAR(area.getMidY(), centre.y, 0.5f);
        const float in = 2.f, out = 2.f;
        const CCPoint inside[] = {ccp(area.getMinX() + in, area.getMinY() + in), ccp(area.getMaxX() - in, area.getMaxY() - in),
                                  ccp(area.getMinX() + in, area.getMaxY() - in), ccp(area.getMaxX() - in, area.getMinY() + in)};
        const CCPoint outside[] = {ccp(area.getMinX() - out, area.getMidY()), ccp(area.getMaxX() + out, area.getMidY()),
                                   ccp(area.getMidX(), area.getMinY() - out), ccp(area.getMidX(), area.getMaxY() + out)};
        for (const CCPoint& p : inside) EXPECT_EQ(layer->buttonAt(p), button) << p.x << "," << p.y;
        for (const CCPoint& p : outside) EXPECT_EQ(layer->buttonAt(p), nullptr) << p.x << "," << p.y;
    }
}

TEST(PlayScreenAuditShapes, SeatAreasEdgeToEdgeDoNotOverlap)
{
    // Two slanted neighbours sharing the edge (100,0)-(120,100), as seat areas lie.
    const std::vector<CCPoint> left {ccp(0, 0), ccp(100, 0), ccp(120, 100), ccp(20, 100)};
    const std::vector<CCPoint> right {ccp(100, 0), ccp(200, 0), ccp(220, 100), ccp(120, 100)};
    const std::vector<CCPoint> across {ccp(90, 40), ccp(130, 40), ccp(130, 60), ccp(90, 60)};
    // A box over the slanted edge's empty corner: the boxes overlap, the shapes do not.
    const std::vector<CCPoint> corner {ccp(2, 80), ccp(14, 80), ccp(14, 98), ccp(2, 98)};
    struct Case {
        const std::vector<CCPoint>* a;
        const std::vector<CCPoint>* b;
        bool overlap;
    };
    const Case cases[] = {
        {&left, &right, false},
        {&left, &across, true},
        {&right, &across, true},
        {&left, &corner, false},
        {&left, &left, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayScreenAudit::convexOverlap(*c.a, *c.b), c.overlap);
        EXPECT_EQ(PlayScreenAudit::convexOverlap(*c.b, *c.a), c.overlap);
    }
}

} // namespace
