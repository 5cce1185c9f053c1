// How long a sprite sheet's frames and texture stay in the caches: the unused purges of a
// scene change, sheets that share frame names, and reading a purged sheet again when one
// of its frames is asked for (also one given as a texture object). Needs GL for the textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_test_support.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "sprites_test_support.h"

using namespace cocos2d;
using sprites_test::frame2;
using sprites_test::sheetPlist;

namespace {

class SheetLifetimeTest : public gl_test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }
    void TearDown() override
    {
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
        GLTest::TearDown();
    }

    // A 16x4 sheet image with a plist that names it and lists the given 4x4 frames.
    std::string writeSheet(const std::string& name, const std::vector<std::string>& frames)
    {
        std::vector<unsigned char> rgba(16 * 4 * 4, 255);
        CCImage image;
        EXPECT_TRUE(image.initWithRawData(rgba.data(), (int)rgba.size(), 16, 4));
        EXPECT_TRUE(image.saveToFile(m_dir.path(name + ".png").c_str(), false));
        std::string entries;
        for (size_t i = 0; i < frames.size(); ++i)
            entries += frame2(frames[i], "{{" + std::to_string(4 * i) + ",0},{4,4}}");
        return m_dir.write(name + ".plist",
                           sheetPlist(2, entries, "<key>textureFileName</key><string>" + name + ".png</string>\n"));
    }

    static CCSpriteFrameCache* frames() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }
    static CCTextureCache* textures() { return CCTextureCache::sharedTextureCache(); }
    // What a scene change does: frames first, so a dropped sheet's texture goes with it.
    static void purgeUnused()
    {
        frames()->removeUnusedSpriteFrames();
        textures()->removeUnusedTextures();
    }
    CCTexture2D* cachedTexture(const std::string& sheet)
    {
        return textures()->textureForKey(m_dir.path(sheet).c_str());
    }

    gl_test::TempDir m_dir;
};

TEST_F(SheetLifetimeTest, AnUnusedSheetGoesWholeWithItsTextureAndComesBackWhenAskedFor)
{
    std::string plist = writeSheet("shapes", {"rect.png", "circle.png", "roundRect.png"});
    frames()->addSpriteFramesWithFile(plist.c_str());
    ASSERT_NE(nullptr, cachedTexture("shapes.png"));

    // One frame held keeps every frame of its sheet and the texture.
    CCSpriteFrame* held = frames()->spriteFrameByName("rect.png");
    ASSERT_NE(nullptr, held);
    held->retain();
    purgeUnused();
    EXPECT_NE(nullptr, frames()->spriteFrameByName("circle.png"));
    EXPECT_NE(nullptr, cachedTexture("shapes.png"));
    held->release();

    // Nothing held: frames and texture go together.
    purgeUnused();
    EXPECT_EQ(nullptr, cachedTexture("shapes.png"));

    // Asked for again, the sheet is read again, image included; the sheet counts as loaded.
    CCSpriteFrame* circle = frames()->spriteFrameByName("circle.png");
    ASSERT_NE(nullptr, circle);
    EXPECT_EQ(cachedTexture("shapes.png"), circle->getTexture());
    EXPECT_NE(nullptr, circle->getTexture());
    EXPECT_NE(nullptr, frames()->spriteFrameByName("roundRect.png"));
}

TEST_F(SheetLifetimeTest, RemovingOneSheetLeavesTheSameNamesOfAnotherFindable)
{
    // The level book's sheet is read first and so provides the shared names; the play
    // screen's sheet, read after, only adds its own.
    std::string book = writeSheet("book", {"arrow.png", "equal.png", "bookCover.png"});
    std::string play = writeSheet("play", {"arrow.png", "equal.png", "trash.png"});
    frames()->addSpriteFramesWithFile(book.c_str());
    frames()->addSpriteFramesWithFile(play.c_str());
    ASSERT_EQ(cachedTexture("book.png"), frames()->spriteFrameByName("arrow.png")->getTexture());

    // The book goes on purpose; the play screen's arrow is read from its own sheet.
    frames()->removeSpriteFramesFromFile(book.c_str());
    textures()->removeTextureForKey(m_dir.path("book.png").c_str());
    for (const char* name : {"arrow.png", "equal.png", "trash.png"}) {
        SCOPED_TRACE(name);
        CCSpriteFrame* frame = frames()->spriteFrameByName(name);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(cachedTexture("play.png"), frame->getTexture());
    }
    // What was removed on purpose stays removed.
    EXPECT_EQ(nullptr, frames()->spriteFrameByName("bookCover.png"));
    EXPECT_EQ(nullptr, cachedTexture("book.png"));

    // Added again on purpose, it is back.
    frames()->addSpriteFramesWithFile(book.c_str());
    EXPECT_NE(nullptr, frames()->spriteFrameByName("bookCover.png"));
}

TEST_F(SheetLifetimeTest, FramesGoWithTheContextOfTheirTextureAndComeBackInTheNextOne)
{
    std::string plist = writeSheet("shapes", {"rect.png", "circle.png"});
    frames()->addSpriteFramesWithFile(plist.c_str());
    CCSpriteFrame* before = frames()->spriteFrameByName("rect.png");
    ASSERT_NE(nullptr, before);
    before->retain();

    // A new context: the old texture's number names nothing here, or something else.
    ASSERT_TRUE(CCEGLView::createShared(gl_test::kViewSize, gl_test::kViewSize, true, "gl-test"));
    CCSpriteFrame* after = frames()->spriteFrameByName("rect.png");
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before, after);
    ASSERT_NE(nullptr, after->getTexture());
    EXPECT_NE(before->getTexture(), after->getTexture());
    EXPECT_EQ(GL_TRUE, glIsTexture(after->getTexture()->getName()));
    EXPECT_EQ(cachedTexture("shapes.png"), after->getTexture());
    before->release();
}

TEST_F(SheetLifetimeTest, ANameTwoSheetsShareComesBackFromTheSheetThatProvidedItLast)
{
    // The result book's sheet was read and dropped before the level book's; both list the
    // cover, drawn at their own sizes.
    std::string result = writeSheet("result", {"cover.png", "resultPage.png"});
    std::string level = writeSheet("level", {"cover.png", "levelPage.png"});
    frames()->addSpriteFramesWithFile(result.c_str());
    purgeUnused();
    frames()->addSpriteFramesWithFile(level.c_str());
    ASSERT_EQ(cachedTexture("level.png"), frames()->spriteFrameByName("cover.png")->getTexture());

    purgeUnused();
    CCSpriteFrame* cover = frames()->spriteFrameByName("cover.png");
    ASSERT_NE(nullptr, cover);
    EXPECT_EQ(cachedTexture("level.png"), cover->getTexture());
    EXPECT_EQ(nullptr, cachedTexture("result.png")) << "the other sheet is not read for it";
    // A name only the other sheet lists still brings that one.
    EXPECT_NE(nullptr, frames()->spriteFrameByName("resultPage.png"));
}

TEST_F(SheetLifetimeTest, ASheetGivenATextureObjectIsReadAgainOnlyWhenTheTextureNamesItsFile)
{
    // How the texture object was made: decoded from the sheet's image and cached under its
    // path (as loaders that decode ahead do), cached under a name that is no file, or not
    // cached at all.
    enum Made { kFromItsFile, kUnderAName, kUncached };
    const struct {
        Made made;
        bool readAgain;
    } cases[] = {{kFromItsFile, true}, {kUnderAName, false}, {kUncached, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        const std::string name = "given" + std::to_string(c.made);
        const std::string frameName = name + ".png";
        std::string plist = writeSheet(name, {frameName});
        auto makeTexture = [&]() -> CCTexture2D* {
            if (c.made == kFromItsFile) return textures()->addImage(m_dir.path(name + ".png").c_str());
            CCImage image;
            if (!image.initWithImageFile(m_dir.path(name + ".png").c_str())) return nullptr;
            return textures()->addUIImage(&image, c.made == kUnderAName ? "made in memory" : nullptr);
        };
        CCTexture2D* texture = makeTexture();
        ASSERT_NE(nullptr, texture);
        frames()->addSpriteFramesWithFile(plist.c_str(), texture);
        ASSERT_NE(nullptr, frames()->spriteFrameByName(frameName.c_str()));

        purgeUnused();
        CCSpriteFrame* frame = frames()->spriteFrameByName(frameName.c_str());
        if (c.readAgain) {
            ASSERT_NE(nullptr, frame);
            EXPECT_NE(nullptr, frame->getTexture());
            EXPECT_EQ(cachedTexture(name + ".png"), frame->getTexture());
        } else {
            // Nothing to read the image from: the frame stays gone until the sheet is added again.
            EXPECT_EQ(nullptr, frame);
            texture = makeTexture();
            ASSERT_NE(nullptr, texture);
            frames()->addSpriteFramesWithFile(plist.c_str(), texture);
            EXPECT_NE(nullptr, frames()->spriteFrameByName(frameName.c_str()));
        }
        frames()->removeSpriteFramesFromFile(plist.c_str());
        purgeUnused();
    }
}

} // namespace
