#include <gtest/gtest.h>

#include "cocos2d.h"
#include "cocos-ext.h"
#include "cocostudio/CocoStudio.h"

// The umbrella header must stay self-contained.
TEST(Umbrella, CompilesAndLinks)
{
    EXPECT_EQ(cocos2d::CCPointZero.x, 0.0f);
}
