// Armature poses drawn headless on a 256x256 view and read back: the sprite sheet named by
// config_file_path is loaded with the file (also through the async path), bones draw at
// their animated transforms, in z order, mirrored and tinted; a sheet dropped as unused
// comes back for the next armature. Skipped without GL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "armature_test_support.h"
#include "base/CCAutoreleasePool.h"
#include "base/ccMath.h"
#include "cocostudio/armature/display/CCSkin.h"
#include "director/CCDirector.h"
#include "nodes/CCNode.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccGLStateCache.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace armature_test;

namespace {

// The view, the design resolution and the read-back all use this size, so one node unit is one
// pixel and the positions in the tests are pixel coordinates.
const int kArmatureViewSize = 256;

struct ArmatureRgb {
    int r, g, b;
};
// The first three match the squares painted by writeSheet. Black is the clear colour, so expecting
// it means nothing was drawn at that point.
const ArmatureRgb kArmatureRed = {255, 0, 0};
const ArmatureRgb kArmatureBlue = {0, 0, 255};
const ArmatureRgb kArmatureGreen = {0, 255, 0};
const ArmatureRgb kArmatureBlack = {0, 0, 0};

// The GL view is made once for the suite, while armature records and sprite frames are purged
// before each test. A test writes a sheet and an armature file to the scratch folder, loads and
// creates the armature, calls render() to fill m_frame, and then checks single pixels with at().
class ArmatureRender : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_ready = CCEGLView::createShared(kArmatureViewSize, kArmatureViewSize, true, "armature-render");
        if (!s_ready) return;
        CCEGLView* view = CCEGLView::sharedEGLView();
        view->setDesignResolutionSize(kArmatureViewSize, kArmatureViewSize, kResolutionExactFit);
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setGLDefaultValues();
    }
    static void TearDownTestSuite()
    {
        // Records, autoreleased nodes and frames go first, while the view still exists, because
        // freeing textures needs a live GL context. The director then lets go of the view before
        // it is destroyed.
        CCArmatureDataManager::purge();
        CCPoolManager::sharedPoolManager()->pop();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        if (s_ready) {
            CCDirector::sharedDirector()->setOpenGLView(nullptr);
            CCEGLView::purgeShared();
        }
        s_ready = false;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_ready) << "no headless GL context could be made (SDL offscreen / EGL)";
        // The sheets of different tests use the same frame names, so leftovers from one test could
        // hide a sheet that failed to load in the next.
        CCArmatureDataManager::purge();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    }
    // Armatures come from create() autoreleased and the tests never release them, so they live
    // until this pop.
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }

    // sheet.png: 16x16 red, blue and green squares side by side; sheet.plist names them.
    void writeSheet(const std::string& folder)
    {
        // Four bytes per pixel, all starting at 255. The loops overwrite only the three colour
        // bytes, which leaves every pixel opaque.
        std::vector<unsigned char> pixels(48 * 16 * 4, 255);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 48; ++x) {
                unsigned char* p = &pixels[(size_t)(y * 48 + x) * 4];
                p[0] = x < 16 ? 255 : 0;
                p[1] = x >= 32 ? 255 : 0;
                p[2] = x >= 16 && x < 32 ? 255 : 0;
            }
        }
        CCImage image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), (int)pixels.size(), 48, 16));
        // Written before the picture, since saveToFile receives a bare path and needs its folder
        // to be there.
        m_scratch.write(folder + "/placeholder", "");
        ASSERT_TRUE(image.saveToFile(m_scratch.path(folder + "/sheet.png").c_str(), false));
        // The frames are neither trimmed, offset nor rotated, so each picture is a full 16x16
        // square centred on its bone. That is what the sampled pixel positions are worked out
        // from.
        auto frame = [](const char* name, int x) {
            return std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x)
                + ",0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                + "<key>sourceColorRect</key><string>{{0,0},{16,16}}</string>"
                + "<key>sourceSize</key><string>{16,16}</string></dict>";
        };
        m_scratch.write(
            folder + "/sheet.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
                + frame("red.png", 0) + frame("blue.png", 16) + frame("green.png", 32)
                + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                + "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
    }

    // "pose": root (red) at the origin; arm (blue, drawn above) 30 to its right. "turn"
    // rotates the root 90 degrees clockwise by its last frame, 10.
    std::string writePose(const std::string& folder, const std::string& name)
    {
        // The armature file names this sheet in config_file_path, so it has to be on disk before
        // the file is loaded.
        writeSheet(folder);
        // The arm's keys are zero offsets, which keeps it at 30 along the root's x axis. Any
        // movement it makes on screen comes from the root's rotation.
        return m_scratch.write(folder + "/" + name + ".ExportJson",
                               armatureFile(name, 1.0f,
                                            {bone("root", "", 0, 0, 0, {"red.png"}),
                                             bone("arm", "root", 30, 0, 1, {"blue.png", "green.png"})},
                                            {movement("turn", 11, false, 0,
                                                      {track("root", {key(0, 0, 0), key(10, 0, 0, kPi / 2, -kPi / 2)}),
                                                       track("arm", {key(0, 0, 0), key(10, 0, 0)})})},
                                            "\"config_file_path\": [\"sheet.png\"]"));
    }

    // Clears to black, draws, reads back; pixels addressed in GL coordinates (y up).
    void render(CCNode* node)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        // Visiting only queues quads in the batcher. Without the flush, the last ones would not be
        // in the pixels read back.
        CCQuadBatcher::flush();
        ASSERT_TRUE(CCEGLView::sharedEGLView()->readPixels(0, 0, kArmatureViewSize, kArmatureViewSize, m_frame));
    }
    ::testing::AssertionResult at(int x, int y, ArmatureRgb want, int tolerance = 8)
    {
        // An ASSERT in render() leaves only that function and the test carries on, so this guards
        // against indexing a frame that was never filled.
        if (m_frame.size() != (size_t)kArmatureViewSize * kArmatureViewSize * 4)
            return ::testing::AssertionFailure() << "no frame";
        // Rows are stored from the top while y counts from the bottom: y 98 is row 255 - 98 = 157.
        const unsigned char* p = &m_frame[((size_t)(kArmatureViewSize - 1 - y) * kArmatureViewSize + x) * 4];
        if (std::abs(p[0] - want.r) > tolerance || std::abs(p[1] - want.g) > tolerance
            || std::abs(p[2] - want.b) > tolerance) {
            return ::testing::AssertionFailure()
                << "at (" << x << "," << y << ") got (" << (int)p[0] << "," << (int)p[1] << "," << (int)p[2]
                << ") want (" << want.r << "," << want.g << "," << want.b << ")";
        }
        return ::testing::AssertionSuccess();
    }

    Scratch m_scratch;
    std::vector<unsigned char> m_frame;
    // Static because the suite setup, which has no test object, sets it for all tests.
    static bool s_ready;
};

bool ArmatureRender::s_ready = false;

// One armature goes through all the steps, and each step starts from the state the previous one
// left.
TEST_F(ArmatureRender, PoseMirroringAndTint)
{
    std::string file = writePose("art", "pose");
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file.c_str());
    CCArmature* armature = CCArmature::create("pose");
    ASSERT_NE(armature, nullptr);
    // The root now covers x 120 to 136 and the arm, centred at 158, covers 150 to 166. The sample
    // at 145 falls in the gap between them.
    armature->setPosition(CCPoint(128, 128));

    render(armature);
    EXPECT_TRUE(at(128, 128, kArmatureRed));
    EXPECT_TRUE(at(158, 128, kArmatureBlue));
    EXPECT_TRUE(at(145, 128, kArmatureBlack));
    EXPECT_TRUE(at(128, 98, kArmatureBlack));

    // Frame 10 of "turn": the arm has swung below the root.
    armature->getAnimation()->play("turn", 0);
    // A clockwise quarter turn takes the arm's offset from (30, 0) to (0, -30), so it is drawn
    // around (128, 98).
    armature->getAnimation()->gotoAndPause(10);
    render(armature);
    EXPECT_TRUE(at(128, 128, kArmatureRed));
    EXPECT_TRUE(at(128, 98, kArmatureBlue));
    EXPECT_TRUE(at(158, 128, kArmatureBlack));

    // Mirrored at frame 0; then the arm shows its second display, half transparent.
    armature->getAnimation()->gotoAndPause(0);
    armature->setScaleX(-1);
    render(armature);
    EXPECT_TRUE(at(98, 128, kArmatureBlue));
    EXPECT_TRUE(at(158, 128, kArmatureBlack));

    armature->setScaleX(1);
    armature->getBone("arm")->changeDisplayWithIndex(1, true);
    armature->setOpacity(128);
    render(armature);
    // Half opacity over the black background leaves about 255 * 128 / 255 = 128 of the colour. The
    // wider tolerance leaves room for rounding in blending.
    EXPECT_TRUE(at(158, 128, ArmatureRgb {0, 128, 0}, 10));
    EXPECT_TRUE(at(128, 128, ArmatureRgb {128, 0, 0}, 10));

    // Bones draw in z order: raised below the root, the arm is covered where they overlap.
    armature->setOpacity(255);
    armature->getBone("arm")->changeDisplayWithIndex(0, true);
    // The position is added to the arm's own 30, which puts it at 8 from the root. It then covers
    // 128 to 144, and x 134 lies inside both squares.
    armature->getBone("arm")->setPosition(CCPoint(-22, 0));
    // Advances no time, but recomputes the bones so that the new offset is there when drawing.
    armature->update(0);
    render(armature);
    EXPECT_TRUE(at(134, 128, kArmatureBlue));
    armature->getBone("arm")->setZOrder(-1);
    render(armature);
    EXPECT_TRUE(at(134, 128, kArmatureRed));
}

TEST_F(ArmatureRender, AsyncLoadBringsTheSpriteSheet)
{
    std::string file = writePose("async", "later");
    struct Done : public CCObject {
        // A counter rather than a flag, so that a callback arriving twice would fail the test as
        // well.
        int calls = 0;
        void onDone(float) { ++calls; }
    } done;
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfoAsync(file.c_str(), &done,
                                                                                 schedule_selector(Done::onDone));
    ASSERT_TRUE(CCDataReaderHelper::sharedDataReaderHelper()->waitForAsyncParses(10.f));
    // No main loop runs here. The finished parse is handed over from the scheduler, so its updates
    // are driven by hand after the wait.
    for (int i = 0; i < 2; ++i) CCDirector::sharedDirector()->getScheduler()->update(1 / 60.f);
    EXPECT_EQ(done.calls, 1);

    CCArmature* armature = CCArmature::create("later");
    ASSERT_NE(armature, nullptr);
    armature->setPosition(CCPoint(128, 128));
    render(armature);
    EXPECT_TRUE(at(128, 128, kArmatureRed));
    EXPECT_TRUE(at(158, 128, kArmatureBlue));
}

// Nothing shows the armature when the unused sheets and textures are dropped (as leaving a
// map does): one made afterwards reads its sheet and picture again, whichever way its file
// was loaded.
TEST_F(ArmatureRender, ASheetDroppedAsUnusedComesBackForTheNextArmature)
{
    for (bool async : {false, true}) {
        // The name serves as folder, file and armature name, so the two cases also have different
        // picture paths in the texture cache.
        const std::string name = async ? "aheadAsync" : "aheadSync";
        SCOPED_TRACE(name);
        // Each case on its own: both sheets name the same frames, and one could stand in for
        // the other.
        CCArmatureDataManager::purge();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        std::string file = writePose(name, name);
        CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
        if (async) {
            // No callback is needed, so target and selector are both null. The file is still
            // parsed and handed over.
            manager->addArmatureFileInfoAsync(file.c_str(), nullptr, nullptr);
            ASSERT_TRUE(CCDataReaderHelper::sharedDataReaderHelper()->waitForAsyncParses(10.f));
            for (int i = 0; i < 2; ++i) CCDirector::sharedDirector()->getScheduler()->update(1 / 60.f);
        } else {
            manager->addArmatureFileInfo(file.c_str());
        }
        const std::string picture = m_scratch.path(name + "/sheet.png");
        // Makes sure the picture was loaded in the first place. Otherwise the check that it is
        // gone would prove nothing.
        ASSERT_NE(CCTextureCache::sharedTextureCache()->textureForKey(picture.c_str()), nullptr);

        // Sprite frames hold a reference to their texture, so they must go first. In the other
        // order the texture would still count as used and stay in the cache.
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
        EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(picture.c_str()), nullptr) << "memory comes back";

        ::testing::internal::CaptureStderr();
        CCArmature* armature = CCArmature::create(name.c_str());
        std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(log.find("not found"), std::string::npos) << log;
        auto* skin = dynamic_cast<CCSkin*>(armature->getBone("root")->getDisplayRenderNode());
        ASSERT_NE(skin, nullptr);
        EXPECT_NE(skin->getTexture(), nullptr);
        // The skin must use the texture cached under the same path, not a second copy of the
        // picture outside the cache.
        EXPECT_EQ(skin->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey(picture.c_str()));
        armature->setPosition(CCPoint(128, 128));
        render(armature);
        EXPECT_TRUE(at(128, 128, kArmatureRed));
        EXPECT_TRUE(at(158, 128, kArmatureBlue));
    }
}

} // namespace
