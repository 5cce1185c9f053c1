/*
 * Checks how a gameplay item fits itself into a placeholder, compares with other items and
 * outlines its touch rectangle, and how a sprite's shadow is built. Two of the tests judge pixels:
 * a node is drawn off screen over a transparent background and read back, so alpha 0 means that
 * nothing was drawn there. Scene y runs upwards while image rows run downwards, so pixel checks
 * turn a scene height into a row by subtracting it from the picture's height.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/widgets_test_support.h"
#include "gameplay/PKReachableItem.h"

using namespace cocos2d;

namespace {

// Pixels of a node drawn into a render texture of its own (top row first).
struct Picture {
    // Holds the reference that newCCImage hands to its caller; the deleter releases it instead of
    // deleting, as cocos2d objects are reference counted.
    std::unique_ptr<CCImage, void (*)(CCImage*)> image {nullptr, [](CCImage* i) { i->release(); }};
    int width = 0;
    int height = 0;
    // Four bytes per pixel, alpha last. There is no range check, so x and y must lie inside the
    // picture.
    const unsigned char* at(int x, int y) const { return image->getData() + 4 * (y * width + x); }
};

// The node is drawn with its own position as the offset from the lower left corner, since it is
// visited directly between begin and end. Passing true to newCCImage flips the picture so that row
// 0 is the top.
Picture render(CCNode* node, int width, int height)
{
    CCRenderTexture* target = CCRenderTexture::create(width, height);
    target->beginWithClear(0, 0, 0, 0);
    node->visit();
    target->end();
    Picture picture;
    picture.image.reset(target->newCCImage(true));
    picture.width = width;
    picture.height = height;
    return picture;
}

class ReachableItemTest : public WidgetsFixture {};

TEST_F(ReachableItemTest, FitsIntoItsPlaceholderAndSinks)
{
    struct Case {
        CCSize content;
        CCRect fit;
        float scale;
        float y;
    };
    // The smaller of the two side ratios wins. 100 x 50 in 50 x 50 gives min(0.5, 1) = 0.5, so it
    // is drawn 25 high and sinks by half the spare height, 12.5, to y 287.5. 40 x 80 in 100 x 100
    // gives min(2.5, 1.25) = 1.25, which uses up the height and leaves y alone.
    const Case cases[] = {
        {CCSizeMake(100, 50), CCRectMake(0, 0, 50, 50), 0.5f, 300.0f - (50.0f - 25.0f) / 2},
        {CCSizeMake(40, 80), CCRectMake(0, 0, 100, 100), 1.25f, 300.0f},
        {CCSizeMake(100, 50), CCRectMake(0, 0, 0, 0), 1.0f, 300.0f},           // no fit size
        {CCSizeMake(100, 50), CCRectMake(0, 0, 50, 0.0000005f), 1.0f, 300.0f}, // too thin to count
    };
    for (const Case& c : cases) {
        PKReachableItem* item = PKReachableItem::create(PKReachableItem::kKindTrash);
        item->setContentSize(c.content);
        item->setFitRect(c.fit);
        item->setPosition(ccp(200, 300));
        scene->addChild(item);
        EXPECT_FLOAT_EQ(item->getScale(), c.scale);
        EXPECT_FLOAT_EQ(item->getPositionY(), c.y);
        EXPECT_FLOAT_EQ(item->getPositionX(), 200.0f);
        item->removeFromParent();
    }
}

TEST_F(ReachableItemTest, IdentityAndTarget)
{
    PKReachableItem* a = PKReachableItem::create(PKReachableItem::kKindMaterial);
    PKReachableItem* b = PKReachableItem::create(PKReachableItem::kKindDish);
    a->setItemId(2005);
    b->setItemId(2005);
    // Equal ids are enough: the two items are of different kinds and still count as the same.
    EXPECT_TRUE(a->isSameItem(b));
    b->setItemId(3005);
    EXPECT_FALSE(a->isSameItem(b));
    EXPECT_FALSE(a->isSameItem(nullptr));
    a->setTarget(ccp(10, 20), "rp4");
    EXPECT_EQ(a->getTargetName(), "rp4");
    EXPECT_TRUE(a->getTargetPoint().equals(ccp(10, 20)));
    // Setting a target must not touch the rectangle used for taps, which stays empty until it is
    // assigned.
    EXPECT_TRUE(a->getTouchRect().equals(CCRectZero));
    EXPECT_EQ(a->getKind(), PKReachableItem::kKindMaterial);
}

TEST_F(ReachableItemTest, OutlinesItsTouchRectangleWhenAsked)
{
    CCNode* root = CCNode::create();
    PKReachableItem* item = PKReachableItem::create(PKReachableItem::kKindSeat);
    item->setPosition(ccp(20, 20));
    // getTouchRect returns a reference, so this changes the item itself. The rectangle is in the
    // parent's coordinates: its edges are expected at x 40 and y 30, not shifted by the item's
    // position of (20, 20).
    item->getTouchRect() = CCRectMake(40, 30, 60, 40);
    root->addChild(item);
    Picture plain = render(root, 128, 128);
    item->setShowTouchRect(true);
    Picture outlined = render(root, 128, 128);
    // The bottom edge at y 30 (row 128 - 30), the left edge at x 40; the middle stays empty.
    const unsigned char* edge = outlined.at(70, 128 - 30 - 1);
    // The outline is recognised by its colour, strong red with little green, with bounds loose
    // enough for blending at the line.
    EXPECT_GT(edge[0], 150);
    EXPECT_LT(edge[1], 80);
    EXPECT_GT(outlined.at(40, 128 - 50)[0], 150);
    EXPECT_EQ(outlined.at(70, 128 - 50)[3], 0);
    EXPECT_EQ(plain.at(70, 128 - 30 - 1)[3], 0);
}

TEST_F(ReachableItemTest, ShadowFansOutTowardsItsAngleAndLeavesTheSpriteAsItWas)
{
    CCSprite* sprite = CCSprite::create("Material/egg.png");
    ASSERT_NE(sprite, nullptr);
    // Values that differ from a new sprite's defaults, so that a property left changed after the
    // shadow is drawn shows up below.
    sprite->setPosition(ccp(40, 60));
    sprite->setOpacity(200);
    sprite->setColor(ccc3(10, 20, 30));
    sprite->setVisible(false);
    const ccBlendFunc blend = sprite->getBlendFunc();
    CCRenderTexture* shadow = createSpriteShadow(sprite, 10, 90, ccc3(0, 0, 0), 60);
    ASSERT_NE(shadow, nullptr);

    const CCSize texture = sprite->getTexture()->getContentSize();
    // The spread of 10 is added on both sides, hence 20 more than the texture in each direction.
    EXPECT_EQ(shadow->getPixelsWide(), static_cast<int>(texture.width) + 20);
    EXPECT_EQ(shadow->getPixelsHigh(), static_cast<int>(texture.height) + 20);
    EXPECT_TRUE(shadow->getPosition().equals(ccp(40, 60)));
    EXPECT_TRUE(sprite->getPosition().equals(ccp(40, 60)));
    EXPECT_EQ(sprite->getOpacity(), 200);
    EXPECT_EQ(sprite->getColor().g, 20);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getBlendFunc().src, blend.src);
    EXPECT_EQ(sprite->getBlendFunc().dst, blend.dst);

    // Angle 90 pushes every copy right: the left margin stays clear, the right one is dark.
    CCImage* image = shadow->newCCImage(true);
    ASSERT_NE(image, nullptr);
    int width = image->getWidth(), height = image->getHeight();
    // Sums the alpha of one pixel column; a sum of 0 means the whole column is untouched.
    auto columnAlpha = [&](int x) {
        int sum = 0;
        for (int y = 0; y < height; ++y) sum += image->getData()[4 * (y * width + x) + 3];
        return sum;
    };
    int left = 0, right = 0;
    // Looks at 8 of the 10 margin columns on the left, and on the right at the last 12, which are
    // the margin and two columns more.
    for (int x = 0; x < 8; ++x) left += columnAlpha(x);
    for (int x = width - 12; x < width; ++x) right += columnAlpha(x);
    image->release();
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_EQ(createSpriteShadow(nullptr, 10, 0, ccc3(0, 0, 0), 60), nullptr);
}

} // namespace
