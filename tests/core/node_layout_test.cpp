#include <gtest/gtest.h>

#include "base/CCAutoreleasePool.h"
#include "core/PKNodeLayout.h"
#include "nodes/CCNode.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

class NodeLayout : public ::testing::Test {
protected:
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }

    // A placeholder as layouts make them: an empty node at (300, 200), scaled 2 x 0.5,
    // whose first child is a 40 x 30 sprite anchored at (0.25, 0.5).
    CCNode* placeholder()
    {
        CCNode* node = CCNode::create();
        node->setPosition(CCPoint(300, 200));
        node->setScaleX(2.f);
        node->setScaleY(0.5f);
        node->setRotation(15.f);
        node->setZOrder(7);
        node->setTag(30100);
        CCSprite* sprite = CCSprite::create();
        sprite->setContentSize(CCSize(40, 30));
        sprite->setAnchorPoint(CCPoint(0.25f, 0.5f));
        node->addChild(sprite);
        return node;
    }
};

TEST_F(NodeLayout, DefaultsAndNullNode)
{
    for (const PKNodeLayout& layout : {PKNodeLayout(), PKNodeLayout(nullptr)}) {
        EXPECT_EQ(layout.zOrder, 1);
        EXPECT_EQ(layout.scaleX, 1.f);
        EXPECT_EQ(layout.scaleY, 1.f);
        EXPECT_EQ(layout.scale, 1.f);
        EXPECT_EQ(layout.rotation, 0.f);
        EXPECT_EQ(layout.node, nullptr);
        EXPECT_EQ(layout.position.x, 0.f);
        EXPECT_EQ(layout.size.width, 0.f);
        EXPECT_EQ(layout.boundingBox.size.width, 0.f);
    }
    PKNodeLayout layout;
    layout.readFromNode(nullptr); // nothing to read
    EXPECT_EQ(layout.zOrder, 1);
}

TEST_F(NodeLayout, EmptyPlaceholderTakesItsSpriteSize)
{
    CCNode* node = placeholder();

    // The constructor scales the sprite by the node and boxes it around the position.
    PKNodeLayout made(node);
    EXPECT_EQ(made.node, node);
    EXPECT_EQ(made.tag, 30100);
    EXPECT_EQ(made.zOrder, 7);
    EXPECT_FLOAT_EQ(made.rotation, 15.f);
    EXPECT_FLOAT_EQ(made.scale, 2.f);
    EXPECT_FLOAT_EQ(made.scaleY, 0.5f);
    EXPECT_FLOAT_EQ(made.size.width, 80.f);
    EXPECT_FLOAT_EQ(made.size.height, 15.f);
    EXPECT_FLOAT_EQ(made.boundingBox.origin.x, 300.f - 80.f * 0.25f);
    EXPECT_FLOAT_EQ(made.boundingBox.origin.y, 200.f - 15.f * 0.5f);
    EXPECT_FLOAT_EQ(made.boundingBox.size.width, 80.f);
    EXPECT_FLOAT_EQ(made.boundingBox.size.height, 15.f);

    // Reading takes the unscaled sprite size and keeps the node's empty box.
    PKNodeLayout read;
    read.readFromNode(node);
    EXPECT_FLOAT_EQ(read.size.width, 40.f);
    EXPECT_FLOAT_EQ(read.size.height, 30.f);
    EXPECT_LT(read.boundingBox.size.width, 0.000001f);
    EXPECT_FLOAT_EQ(read.position.x, 300.f);
    EXPECT_EQ(read.node, node);
}

TEST_F(NodeLayout, SizedNodeKeepsItsBoxAndSize)
{
    CCNode* node = CCNode::create();
    node->setContentSize(CCSize(100, 50));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setPosition(CCPoint(10, 20));
    PKNodeLayout layout(node);
    EXPECT_FLOAT_EQ(layout.boundingBox.size.width, 100.f);
    EXPECT_FLOAT_EQ(layout.boundingBox.origin.x, -40.f);
    EXPECT_FLOAT_EQ(layout.size.width, 0.f); // a box of its own: the size stays as it was

    PKNodeLayout kept;
    kept.size = CCSize(5, 5);
    kept.readFromNode(node);
    EXPECT_FLOAT_EQ(kept.size.width, 5.f);
}

} // namespace
