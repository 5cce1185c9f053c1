// CCScale9Sprite drawn at several sizes from a 30x30 image of nine 10x10 solid regions, from
// a file and from a rotated sheet frame, and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/CCScale9Sprite.h"
#include "label_test_support.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites_test_support.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using label_test::Bitmap;
using label_test::Rgba;

namespace {

// Row by row from the top: top-left, top, top-right, left, centre, right, bottom-left, ...
const Rgba kRegions[9] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 0, 255},   {255, 255, 255, 255},
    {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 128, 0, 255}, {128, 128, 128, 255},
};

Bitmap nineRegions()
{
    Bitmap image(30, 30);
    for (int i = 0; i < 9; ++i) image.fill((i % 3) * 10, (i / 3) * 10, 10, 10, kRegions[i]);
    return image;
}

class Scale9Render : public label_test::LabelRender {
protected:
    void SetUp() override
    {
        LabelRender::SetUp();
        if (HasFatalFailure()) return;
        Bitmap image = nineRegions();
        ASSERT_TRUE(image.savePng(m_dir.path("nine.png")));
        m_file = m_dir.path("nine.png");
        m_root = CCNode::create();
    }
    void TearDown() override
    {
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        LabelRender::TearDown();
    }

    // Draws the sprite with its lower-left corner at (x, y) and checks the centre of each
    // of the nine parts for a sprite of size (w, h) with corners of c pixels.
    void expectNine(CCScale9Sprite* sprite, float w, float h, float c, int x = 20, int y = 20)
    {
        sprite->setAnchorPoint(CCPointZero);
        sprite->setPosition(CCPoint((float)x, (float)y));
        m_root->removeAllChildren();
        m_root->addChild(sprite);
        Bitmap frame = render(m_root);
        const float xs[3] = {c / 2, w / 2, w - c / 2};
        const float ys[3] = {h - c / 2, h / 2, c / 2};
        for (int i = 0; i < 9; ++i) {
            // Parts squeezed to nothing are not looked at.
            if ((i % 3 == 1 && w - 2 * c < 2) || (i / 3 == 1 && h - 2 * c < 2)) continue;
            int px = x + (int)xs[i % 3], py = y + (int)ys[i / 3];
            Rgba got = frame.at(px, py);
            EXPECT_TRUE(label_test::near(got, kRegions[i], 4))
                << "part " << i << " at (" << px << "," << py << ") of " << w << "x" << h << ": got "
                << label_test::str(got) << ", want " << label_test::str(kRegions[i]);
        }
        // Nothing outside the box.
        EXPECT_TRUE(label_test::near(frame.at(x - 2, y + (int)h / 2), {0, 0, 0, 255}, 2));
        EXPECT_TRUE(label_test::near(frame.at(x + (int)w + 1, y + (int)h / 2), {0, 0, 0, 255}, 2));
        EXPECT_TRUE(label_test::near(frame.at(x + (int)w / 2, y + (int)h + 1), {0, 0, 0, 255}, 2));
        // Corners keep their size: the stretched top edge starts right after the corner
        // (texture filtering blends the first stretched pixels with the corner).
        if (w > 2 * c + 16) {
            EXPECT_TRUE(label_test::near(frame.at(x + (int)c + 8, y + (int)h - 2), kRegions[1], 4));
            EXPECT_TRUE(label_test::near(frame.at(x + (int)c - 2, y + (int)h - 2), kRegions[0], 4));
        }
    }

    label_test::Scratch m_dir;
    std::string m_file;
    CCNode* m_root = nullptr;
};

} // namespace

TEST_F(Scale9Render, StretchesEdgesAndCentreKeepsCorners)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create(m_file.c_str(), CCRectZero, CCRect(10, 10, 10, 10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(30, 30)));
    EXPECT_TRUE(sprite->getOriginalSize().equals(CCSize(30, 30)));
    expectNine(sprite, 30, 30, 10);

    sprite->setPreferredSize(CCSize(180, 90));
    EXPECT_TRUE(sprite->getPreferredSize().equals(CCSize(180, 90)));
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(180, 90)));
    expectNine(sprite, 180, 90, 10);

    sprite->setContentSize(CCSize(64, 120));
    expectNine(sprite, 64, 120, 10);

    // Smaller than two corners: the corners shrink.
    sprite->setContentSize(CCSize(12, 12));
    expectNine(sprite, 12, 12, 6);
}

TEST_F(Scale9Render, DefaultInsetsAreTheMiddleThirdAndInsetsCanChange)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create(m_file.c_str());
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getCapInsets().equals(CCRectZero));
    sprite->setPreferredSize(CCSize(100, 60));
    expectNine(sprite, 100, 60, 10);

    sprite->setInsetLeft(5);
    EXPECT_TRUE(sprite->getCapInsets().equals(CCRect(5, 0, 25, 30))) << "other insets were 0";
    sprite->setCapInsets(CCRect(10, 10, 10, 10));
    sprite->setInsetRight(4);
    EXPECT_TRUE(sprite->getCapInsets().equals(CCRect(10, 10, 16, 10)));
    EXPECT_FLOAT_EQ(sprite->getInsetTop(), 10);
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), 4);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(100, 60))) << "insets keep the size";

    CCScale9Sprite* copy = sprite->resizableSpriteWithCapInsets(CCRect(10, 10, 10, 10));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), sprite->getTexture());
    copy->setPreferredSize(CCSize(70, 50));
    expectNine(copy, 70, 50, 10);
}

TEST_F(Scale9Render, RotatedSheetFrameLooksTheSame)
{
    // The image stored turned clockwise at (2, 2) of a 64x64 sheet.
    Bitmap image = nineRegions();
    Bitmap atlas(64, 64);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) atlas.set(2 + (30 - 1 - y), 2 + x, image.get(x, y));
    ASSERT_TRUE(atlas.savePng(m_dir.path("sheet.png")));
    std::string plist
        = m_dir.write("sheet.plist",
                      sprites_test::sheetPlist(2, sprites_test::frame2("nine.png", "{{2,2},{30,30}}", true),
                                               "<key>textureFileName</key><string>sheet.png</string>"));
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plist.c_str());

    CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName("nine.png", CCRect(10, 10, 10, 10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(30, 30)));
    expectNine(sprite, 30, 30, 10);
    sprite->setPreferredSize(CCSize(150, 80));
    expectNine(sprite, 150, 80, 10);

    // A new frame keeps the size.
    CCSpriteFrame* upright = CCSpriteFrame::create(m_file.c_str(), CCRect(0, 0, 30, 30));
    sprite->setSpriteFrame(upright);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(150, 80)));
    expectNine(sprite, 150, 80, 10);
}

TEST_F(Scale9Render, OpacityAndColourCascade)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create(m_file.c_str(), CCRectZero, CCRect(10, 10, 10, 10));
    ASSERT_NE(sprite, nullptr);
    CCSprite* child = CCSprite::create(m_file.c_str());
    sprite->addChild(child);
    sprite->setPreferredSize(CCSize(60, 60));
    sprite->setOpacity(128);
    sprite->setColor(ccc3(255, 0, 255));
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_TRUE(child->getDisplayedColor() == ccc3(255, 0, 255));

    sprite->setAnchorPoint(CCPointZero);
    sprite->setPosition(CCPoint(100, 100));
    m_root->addChild(sprite);
    child->setPosition(CCPoint(-60, -60)); // lower-left corner at (25, 25) on screen
    Bitmap frame = render(m_root);
    // Top-left red corner, half faded; the white centre tinted magenta.
    EXPECT_TRUE(label_test::near(frame.at(105, 155), {128, 0, 0, 255}, 4)) << label_test::str(frame.at(105, 155));
    EXPECT_TRUE(label_test::near(frame.at(130, 130), {128, 0, 128, 255}, 4)) << label_test::str(frame.at(130, 130));
    // The child's green top edge is gone under magenta, its red corner is faded.
    EXPECT_TRUE(label_test::near(frame.at(30, 50), {128, 0, 0, 255}, 4)) << label_test::str(frame.at(30, 50));
    EXPECT_TRUE(label_test::near(frame.at(40, 50), {0, 0, 0, 255}, 4)) << label_test::str(frame.at(40, 50));
}

TEST_F(Scale9Render, BadInputGivesNull)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CCScale9Sprite::create(m_dir.path("missing.png").c_str()), nullptr);
    EXPECT_EQ(CCScale9Sprite::create(""), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("missing.png"), std::string::npos);

    // An empty one draws nothing and accepts an image later.
    CCScale9Sprite* empty = CCScale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    empty->setPreferredSize(CCSize(40, 40));
    empty->setSpriteFrame(nullptr);
    empty->setSpriteFrame(CCSpriteFrame::create(m_file.c_str(), CCRect(0, 0, 30, 30)));
    EXPECT_TRUE(empty->getContentSize().equals(CCSize(40, 40)));
}
