/*
 * Starts the game in a test process and checks what launch, background, foreground, focus, memory
 * warning and shutdown leave behind, in the running scene, the singletons and the documents
 * folder. A test usually first puts in place what the launch must find, such as an archive,
 * leftover files or a cleared hook, then calls launch, sends input events through the loop and
 * reads the state back. That order matters, because search paths, hooks and swept folders are
 * settled during the launch. The singletons and hook tables are shared by the whole process, so
 * several tests force a known value before they check one. The zip helpers write archives byte by
 * byte, so that a test controls their sizes, names and damage.
 */
#include "app/launch_test_support.h"

#include <algorithm>
#include <fstream>

#include <unistd.h>
#include <zlib.h>

#include "app/WritableFolders.h"
#include "core/PKLabelFactory.h"
#include "data/PKBarrierManager.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKLevelData.h"
#include "data/PKUserDBObject.h"
#include "data/PKUserDBObjectSyncDelegate.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingModeServices.h"
#include "misc_nodes/CCProgressTimer.h"
#include "nodes/CCScene.h"
#include "online/CVAnalytics.h"
#include "online/CVSNSController.h"
#include "online/TimeStamp.h"
#include "platform/CCEGLView.h"
#include "platform/CCImage.h"
#include "platform/shell/AlertOverlay.h"
#include "platform/sound/RecordingSoundKit.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "ui/PKLevelEndServices.h"
#include "ui/PKLoadingAppScene.h"
#include "ui/PKLoadingBar.h"
#include "ui/map/PKMapScene.h"
#include "ui/store/PKMarketDialog.h"

using namespace cocos2d;

namespace {

// One window size and what the launch should make of it. The folder is the tail expected on the
// first search path, and the same folder plus "/publish" is expected on the second.
struct ScreenCase {
    int width, height;
    const char* folder;
    // The design size belongs to the chosen folder and not to the window: a 1560x720 window still
    // expects 1280x720 here.
    float designW, designH;
};

// Hands the window size of the case to the fixture through options(), so the size is already in
// force when the test body calls launch.
class LaunchOnScreen : public LaunchTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    HeadlessRunner::Options options() const override
    {
        HeadlessRunner::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }
};

// Checks the order of the search paths as well as their presence. The screen's own folders come
// before the common "sd" ones, so a file found in both is taken from the screen's folder.
TEST_P(LaunchOnScreen, ChoosesSearchPathsDesignSizeAndFirstScene)
{
    const ScreenCase& c = GetParam();
    launch(1);
    std::vector<std::string> paths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    // Stops the test here if there are fewer paths, because the checks below index entries 0 to 3
    // directly.
    ASSERT_GE(paths.size(), 4u);
    std::string folder = c.folder;
    // Compares only the end of a path, since the root in front of it depends on the machine.
    // Trailing slashes are cut first, so ".../sd/" and ".../sd" both match "sd". The size test
    // must come before the subtraction, which would wrap around for a path shorter than the tail.
    auto ends = [](const std::string& s, const std::string& tail) {
        std::string t = s;
        while (!t.empty() && t.back() == '/') t.pop_back();
        return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(ends(paths[0], folder)) << paths[0];
    EXPECT_TRUE(ends(paths[1], folder + "/publish")) << paths[1];
    EXPECT_TRUE(ends(paths[2], "sd")) << paths[2];
    EXPECT_TRUE(ends(paths[3], "sd/uiPanels")) << paths[3];
    CCSize design = CCEGLView::sharedEGLView()->getDesignResolutionSize();
    EXPECT_FLOAT_EQ(design.width, c.designW);
    EXPECT_FLOAT_EQ(design.height, c.designH);
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    // The next check calls through this pointer, so a missing scene has to end the test.
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<PKLoadingAppScene*>(running->getChildByTag(PKLoadingAppScene::kTag)), nullptr);
    // The launch stored the version and gave the frying pan its first level.
    EXPECT_EQ(PKDataManager::getInstance()->getCookingwareLevel("Frying pan"), 1);
}

// The first three windows match a folder exactly, with ratios of 1.78, 1.5 and 1.33. The last one
// has no folder of its own size and shows the fallback.
INSTANTIATE_TEST_SUITE_P(Classes, LaunchOnScreen,
                         ::testing::Values(ScreenCase {1280, 720, "1280x720", 1280, 720},
                                           ScreenCase {960, 640, "960x640", 960, 640},
                                           ScreenCase {1024, 768, "1024x768", 1024, 768},
                                           // 2.16:1 falls to 16:9.
                                           ScreenCase {1560, 720, "1280x720", 1280, 720}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique within the suite, hence names such as "screen1560x720".
                             return "screen" + std::to_string(info.param.width) + "x"
                                 + std::to_string(info.param.height);
                         });

// Follows the loading scene through three moments: the next scene becomes available, the loading
// layer leaves the running scene, and the next scene is itself the running one. The frame numbers
// of the last two give the length of the fade.
TEST_F(LaunchTest, StartUpLoadingReachesHundredAndFadesToTheNextScene)
{
    // Captures the loading layer's bar and the scene it prepares on every frame.
    PKLoadingAppScene* loading = nullptr;
    CCScene* next = nullptr;
    // Zero means "not seen yet" for both. That is why the callback tests them with ! and why they
    // are asserted to be non-zero before they are subtracted.
    unsigned long handOverFrame = 0, arrivedFrame = 0;
    int lastPercent = -1;
    loop().onFrameDrawn = [&](unsigned long frame) {
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        if (!running) return;
        if (!loading) loading = dynamic_cast<PKLoadingAppScene*>(running->getChildByTag(PKLoadingAppScene::kTag));
        // The extra reference keeps the scene alive for the checks after the loop, whatever the
        // director does with it meanwhile. It is given back at the end of the test.
        if (loading && !next && loading->getNextScene()) {
            next = loading->getNextScene();
            next->retain();
        }
        // The percentage is read before the hand-over is tested, so the last value kept is the one
        // of the hand-over frame itself. Once handOverFrame is set the layer is not touched again,
        // as the scene that owns it is about to go.
        if (loading && !handOverFrame) {
            // Adding 0.5 before the cast rounds to the nearest whole number: 99.6 becomes 100,
            // where a bare cast would give 99.
            lastPercent = (int)(loading->getLoadingBar()->getProgressTimer()->getPercentage() + 0.5f);
            if (running->getChildByTag(PKLoadingAppScene::kTag) != loading) handOverFrame = frame;
        }
        // While the fade runs, the director's running scene is the transition and not the target,
        // so this first holds when the fade has ended.
        if (next && running == next && !arrivedFrame) arrivedFrame = frame;
    };
    launch(400);
    // A headless frame waits for what the loader's threads were given: the hand-over comes at
    // the same frame on a quiet or a loaded machine, well within these frames.
    for (int i = 0; i < 600 && !arrivedFrame; ++i) runFrames(10);
    // The callback refers to local variables of this test, so it must be gone before they are.
    loop().onFrameDrawn = nullptr;
    ASSERT_NE(next, nullptr);
    RecordProperty("handOverFrame", (int)handOverFrame);
    EXPECT_EQ(lastPercent, 100);
    ASSERT_NE(handOverFrame, 0u);
    ASSERT_NE(arrivedFrame, 0u);
    // A 1.0 s fade at 60 frames per second.
    EXPECT_NEAR((double)(arrivedFrame - handOverFrame), 60.0, 4.0);
    EXPECT_NE(next->getChildByTag(PKMapScene::kTag), nullptr);
    next->release();
}

// ---- background and foreground ----

struct BackgroundCase {
    // The energy is refilled first in either case; 4 means that one unit is then spent, 5 that it
    // stays full.
    int energy;       // 4 or 5
    int energyFullIn; // seconds until full, for energy 4
    int barrierLeft;  // seconds of barrier wait left, 0 = none
    bool energyScheduled;
    bool barrierScheduled;
};

class Background : public LaunchTest, public ::testing::WithParamInterface<BackgroundCase> {};

// Builds the wanted energy and barrier state by moving stored time stamps instead of waiting, goes
// to the background, compares the pending notifications with the case, and then returns to the
// foreground, which must clear them.
TEST_P(Background, SchedulesTheLocalNotifications)
{
    const BackgroundCase& c = GetParam();
    launch(1);
    PKDataManager* data = PKDataManager::getInstance();
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    // Starting from full energy makes the one spend below the only unit that has to recover.
    energy->refillEnergy("test");
    int64_t now = (int64_t)getCurrentTime();
    if (c.energy == 4) {
        ASSERT_TRUE(energy->useEnergy());
        // Full 1200 s after the spend; move the spend so that full is energyFullIn away.
        data->setLostEnergyTimeStamp((uint64_t)(now + c.energyFullIn - 1200));
    }
    if (c.barrierLeft > 0) {
        // The open level and the barrier level are set to the same value, so that the player
        // stands at the barrier and its waiting time counts.
        data->setOpenLevel(16);
        data->setBarrierLevel(16);
        // Pretends that the barrier was reached long enough ago to leave barrierLeft seconds: for
        // 11, the stamp lies kWaitSeconds - 11 seconds back.
        data->setReachBarrierTimeStamp((uint64_t)(now - (PKBarrierManager::kWaitSeconds - c.barrierLeft)));
    }
    loop().dispatch(InputEvent {InputEventType::EnterBackground});
    // Twice in a row still leaves one per key.
    loop().dispatch(InputEvent {InputEventType::EnterBackground});
    EXPECT_TRUE(m_shell->isInBackground()) << "due notifications show on the desktop now";

    // The scripted shell keeps the delay it was given as the fire time.
    int energyCount = 0, barrierCount = 0;
    // Counts by key instead of taking the first match, so that a duplicate left by the second
    // background event shows up as 2.
    for (const kitchen::LocalNotification& n : m_shell->scheduledLocalNotifications()) {
        if (n.key == "energyfull") {
            ++energyCount;
            // The delay is worked out from the clock at the moment of the event, slightly later
            // than the "now" read above, hence the 2 s of tolerance.
            EXPECT_NEAR(n.fireTime, c.energyFullIn, 2.0);
        }
        if (n.key == "barrier") {
            ++barrierCount;
            EXPECT_NEAR(n.fireTime, c.barrierLeft, 2.0);
        }
    }
    EXPECT_EQ(energyCount, c.energyScheduled ? 1 : 0);
    EXPECT_EQ(barrierCount, c.barrierScheduled ? 1 : 0);

    loop().dispatch(InputEvent {InputEventType::EnterForeground});
    EXPECT_FALSE(m_shell->isInBackground());
    EXPECT_TRUE(m_shell->scheduledLocalNotifications().empty());
}

// Lets one notification fall due on either side of the background event. What happens to it
// depends on where the game is at the due time: in front it is simply consumed, behind it is shown
// and raises the badge.
TEST_F(LaunchTest, ANotificationDueInTheBackgroundShowsAndOneDueInFrontClearsTheBadge)
{
    launch(1);
    // The scripted shell runs on a clock set by hand. A delay of 10 scheduled at 100 is due at
    // 110, and the second one, scheduled at 110, is due at 120.
    m_shell->setNow(100);
    m_shell->scheduleLocalNotification("in front", "barrier", 10);
    m_shell->setNow(110);
    EXPECT_TRUE(m_shell->scheduledLocalNotifications().empty());
    EXPECT_EQ(m_shell->badgeNumber(), 0) << "received while running";
    EXPECT_TRUE(m_shell->shownOnDesktop().empty());

    loop().dispatch(InputEvent {InputEventType::EnterBackground});
    m_shell->scheduleLocalNotification("behind", "energyfull", 10);
    m_shell->setNow(120);
    EXPECT_TRUE(m_shell->scheduledLocalNotifications().empty());
    ASSERT_EQ(m_shell->shownOnDesktop().size(), 1u);
    EXPECT_EQ(m_shell->shownOnDesktop()[0].text, "behind");
    EXPECT_EQ(m_shell->badgeNumber(), 1);
}

// The pairs stand on both sides of the limits. A barrier wait of 10 s is not worth a notification
// but 11 s is; full energy in 1100 s is not announced but in 1300 s it is.
INSTANTIATE_TEST_SUITE_P(EnergyAndBarrier, Background,
                         ::testing::Values(BackgroundCase {5, 0, 0, false, false},
                                           BackgroundCase {4, 1100, 0, false, false},
                                           BackgroundCase {4, 1300, 0, true, false},
                                           BackgroundCase {5, 0, 10, false, false},
                                           BackgroundCase {5, 0, 11, false, true}),
                         [](const ::testing::TestParamInfo<BackgroundCase>& info) {
                             const BackgroundCase& c = info.param;
                             return "energy" + std::to_string(c.energy) + "_fullIn" + std::to_string(c.energyFullIn)
                                 + "_barrierLeft" + std::to_string(c.barrierLeft);
                         });

TEST_F(LaunchTest, TheLaunchInstallsTheWinDialogsPictureShare)
{
    // Clearing the hook first proves that the launch sets it, and that it is not left over from an
    // earlier test in the same process.
    PKLevelEndServices::shared().shareImage = nullptr;
    launch(1);
    EXPECT_TRUE((bool)PKLevelEndServices::shared().shareImage);
}

// Sends the game to the background and back once, and expects one event for each direction and a
// record file on disk.
TEST_F(LaunchTest, BackgroundSavesRecordsAndPostsTheLifeCycleEvents)
{
    launch(1);
    PKDataManager::getInstance()->setCookingwareLevel("Frying pan", 3);
    // The observer has to be a CCObject, because the notification centre calls its handlers
    // through CCObject member pointers. It lives on the stack, so it is never retained by hand or
    // autoreleased here.
    struct Counter : CCObject {
        int deactive = 0, active = 0;
        void onDeactive(CCObject*) { ++deactive; }
        void onActive(CCObject*) { ++active; }
    } counter;
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(&counter, callfuncO_selector(Counter::onDeactive), "app_event_become_deactive", nullptr);
    center->addObserver(&counter, callfuncO_selector(Counter::onActive), "app_event_become_active", nullptr);
    loop().dispatch(InputEvent {InputEventType::EnterBackground});
    loop().dispatch(InputEvent {InputEventType::EnterForeground});
    // Must happen before the counter goes out of scope, or the centre would keep a pointer to a
    // dead stack object and call it on the next event.
    center->removeAllObservers(&counter);
    EXPECT_EQ(counter.deactive, 1);
    EXPECT_EQ(counter.active, 1);
    EXPECT_TRUE(std::filesystem::exists(PKUserDBObject::filePathForName("CookingwareLevel")));
}

TEST_F(LaunchTest, ShutdownWritesEveryRecord)
{
    launch(1);
    PKDataManager::getInstance()->getOpenLevel();
    PKEnergyManager::getInstance()->refillEnergy("test");
    // Deletes whatever the launch and the calls above may have saved already. The files found
    // afterwards can therefore only have been written by the shutdown, which also has to create
    // the folder again.
    std::filesystem::remove_all(m_documents + "UserDB");
    m_app->shutdown();
    for (const char* record : {"GameDataRecord", "PublicSetup", "CookingwareLevel"})
        EXPECT_TRUE(std::filesystem::exists(PKUserDBObject::filePathForName(record))) << record;
    EXPECT_TRUE(m_app->hasShutDown());
}

// The shutdown leaves nothing of the session for the next one in the process: not the hooks
// the launch installed (a play screen would otherwise wait for a goal dialog nobody asked
// for), nor the run's place on the map and in the market, nor what it read from its content
// and its language, nor the analytics log in the session's documents.
TEST_F(LaunchTest, ShutdownTakesBackWhatTheLaunchInstalled)
{
    launch(1);
    // The assertions before the shutdown show that the state really differs from its default.
    // Without them, the checks afterwards would also pass if nothing had ever been installed or
    // loaded.
    ASSERT_TRUE((bool)PKGamingModeServices::shared().createGoalDialog);
    PKMapScene::setCurrentLevelOfRun(7);
    PKMarketDialog::setScrollOffset(-240.f);
    PKGamingMode::loadItemPositions();
    ASSERT_STREQ(PKGamingMode::findItemRolePoint("cs1"), "rp1");
    ASSERT_STREQ(PKLabelFactory::getFontName(), "Microsoft YaHei");
    const std::string analytics = m_documents + "Analytics.jsonl";
    // Puts an event in the log and flushes it, so that the file exists and its size can be
    // compared once the session is over.
    CVAnalytics::getInstance()->failLevel(3);
    CVAnalytics::purge();
    ASSERT_TRUE(std::filesystem::exists(analytics));
    const auto written = std::filesystem::file_size(analytics);
    m_app->shutdown();
    // The controller goes only after its shutdown has run, so the checks below see the process as
    // the next session would find it.
    m_controller.reset();

    EXPECT_EQ(nullptr, PKGameHud::create(nullptr, PKLevelData::kTypeFixedTime, ""));
    const PKGamingModeServices& play = PKGamingModeServices::shared();
    // One non-empty hook makes the whole expression true, so a single check covers the table. A
    // new hook must be added to this list to be covered.
    EXPECT_FALSE(play.createGoalDialog || play.createContinueDialog || play.countRatePrompt || play.shouldPromptRate
                 || play.showInterstitialIfDue);
    const PKLevelEndServices& end = PKLevelEndServices::shared();
    EXPECT_FALSE(end.createRankPage || end.startRankPage || end.createFriendListPage || end.createRewardsDialog
                 || end.createPassedFriendsShare || end.createThreeStarsShare || end.createNewRecordShare
                 || end.showRateDialogIfDue || end.pushBannerShown || end.popBannerShown || end.shareImage
                 || end.hasReplay || end.playReplay);
    EXPECT_EQ(kitchen::AlertOverlay::getLook().boardFrame, "");
    EXPECT_EQ(PKMapScene::getCurrentLevelOfRun(), -1);
    EXPECT_TRUE(PKMapScene::willShowTitlePanel());
    EXPECT_EQ(PKMarketDialog::getScrollOffset(), 0.f);
    EXPECT_EQ(PKGamingMode::findItemRolePoint("cs1"), nullptr);
    // Switching to another language and dropping the cached one forces a new choice of font. If
    // the shutdown had kept the old name, "Microsoft YaHei" would still be returned here.
    m_shell->languages = {"th"};
    resetGameUtilsCachesForTesting();
    EXPECT_STREQ(PKLabelFactory::getFontName(), "Microsoft Tai Le Bold");
    PKLabelFactory::resetFont(); // the session is over: the fixture's shutdown purges nothing more
    // Repeats the event and flush from before the shutdown. The file must keep its size, which
    // shows that the analytics no longer write into the ended session's documents.
    CVAnalytics::getInstance()->failLevel(4);
    CVAnalytics::purge();
    EXPECT_EQ(std::filesystem::file_size(analytics), written);
}

// ---- side-loaded archive ----

// Raw deflate (the zip method 8) of data.
std::string deflated(const std::string& data)
{
    z_stream z {};
    // Negative window bits make zlib leave out its own header and checksum, which a zip entry must
    // not contain.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach, so one deflate call with Z_FINISH
    // is enough and no loop is needed. It has to be asked after the stream is set up, since the
    // bound depends on the settings. The string is cut to the real length afterwards.
    std::string out(deflateBound(&z, (uLong)data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = (uInt)data.size();
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A zip with the given entries, stored (uncompressed) or deflated; with zip64, sizes stand in
// each entry's ZIP64 extra field (as some writers always put them) in place of 0xFFFFFFFF.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool deflate = false, bool zip64 = false)
{
    // Local headers and data go straight to out, while the matching directory records gather in
    // central. The directory can only follow the last entry, so both are built in the same pass
    // and joined at the end.
    std::string out, central;
    // Zip numbers are little-endian whatever the machine, so the low byte goes first. The 32-bit
    // writer follows the same rule by halves: 0x04034b50 comes out as the bytes 50 4b 03 04.
    auto u16 = [](std::string& s, uint16_t v) {
        s += (char)(v & 0xff);
        s += (char)(v >> 8);
    };
    auto u32 = [&](std::string& s, uint32_t v) {
        u16(s, (uint16_t)(v & 0xffff));
        u16(s, (uint16_t)(v >> 16));
    };
    const uint16_t method = deflate ? 8 : 0;
    for (const auto& [name, data] : entries) {
        // The checksum covers the original data and not the deflated bytes, because a reader
        // verifies it after unpacking.
        uint32_t crc = (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(data.data()), (uInt)data.size());
        std::string stored = deflate ? deflated(data) : data;
        // Taken before anything of this entry is written, so it points at the start of its local
        // header. The directory record needs it to find the entry.
        uint32_t offset = (uint32_t)out.size();
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0);
        u16(out, method);
        u16(out, 0);
        u16(out, 0);
        std::string extra;
        // Field id 1 followed by a length of 16, for two 8-byte sizes. Here the unpacked size
        // comes first and the stored size second, the reverse of the fixed header below. Each size
        // is written as its low 32 bits and then a zero upper half.
        if (zip64) {
            u16(extra, 1);
            u16(extra, 16);
            u32(extra, (uint32_t)data.size());
            u32(extra, 0);
            u32(extra, (uint32_t)stored.size());
            u32(extra, 0);
        }
        u32(out, crc);
        // All ones in a 32-bit size tells the reader to take the real value from the ZIP64 extra
        // field.
        u32(out, zip64 ? 0xFFFFFFFFu : (uint32_t)stored.size());
        u32(out, zip64 ? 0xFFFFFFFFu : (uint32_t)data.size());
        u16(out, (uint16_t)name.size());
        u16(out, (uint16_t)extra.size());
        out += name + extra + stored;
        // The directory record repeats the method, checksum, sizes and extra field of the local
        // header. The two must agree, so a change to one belongs in the other as well.
        u32(central, 0x02014b50);
        u16(central, 20);
        u16(central, 20);
        u16(central, 0);
        u16(central, method);
        u16(central, 0);
        u16(central, 0);
        u32(central, crc);
        u32(central, zip64 ? 0xFFFFFFFFu : (uint32_t)stored.size());
        u32(central, zip64 ? 0xFFFFFFFFu : (uint32_t)data.size());
        u16(central, (uint16_t)name.size());
        u16(central, (uint16_t)extra.size());
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, offset);
        central += name + extra;
    }
    // Read before the directory is appended, because the end record has to say where the directory
    // starts.
    uint32_t cdOffset = (uint32_t)out.size();
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    // The number of entries on this disk and in total, equal for an archive in one piece. Both are
    // 16 bits wide, so this writer can describe at most 65535 entries; the largest test uses 5000.
    u16(out, (uint16_t)entries.size());
    u16(out, (uint16_t)entries.size());
    u32(out, (uint32_t)central.size());
    u32(out, cdOffset);
    u16(out, 0);
    std::ofstream(path, std::ios::binary) << out;
}

TEST_F(LaunchTest, SideLoadedArchiveBecomesTheResourceRootAndIsDeleted)
{
    writeZip(m_documents + "Resources.zip", {{"Resources/sd/marker.txt", "side"}});
    // Stands for an earlier package: the new one has to replace the folder and not be merged into
    // it.
    std::filesystem::create_directories(m_documents + "test/stale");
    launch(1);
    EXPECT_FALSE(std::filesystem::exists(m_documents + "Resources.zip"));
    EXPECT_FALSE(std::filesystem::exists(m_documents + "test/stale"));
    EXPECT_TRUE(std::filesystem::exists(m_documents + "test/Resources/sd/marker.txt"));
    std::vector<std::string> paths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    ASSERT_GE(paths.size(), 8u);
    // rfind with position 0 matches only at the start, so this asks whether the path begins with
    // the package's root. The package's four folders come first, which is what lets its files win
    // over the built ones.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(paths[i].rfind(m_documents + "test/Resources/", 0), 0u) << paths[i];
    // Then the built content's own paths.
    for (size_t i = 4; i < 8; ++i) EXPECT_EQ(paths[i].rfind(m_resources, 0), 0u) << paths[i];
    EXPECT_EQ(CCFileUtils::sharedFileUtils()->fullPathForFilename("marker.txt"),
              m_documents + "test/Resources/sd/marker.txt");
    // Seen only during the launch.
    EXPECT_EQ(getExtraResourceRoot(), nullptr);
}

TEST_F(LaunchTest, APackageOfOneFileOverridesThatFileAndTheRestIsTheBuiltContent)
{
    // Two built files of "sd" that no class folder shadows: one is overridden, one is not.
    std::vector<std::string> names;
    // A name that also exists in a 1280x720 folder would be found there before "sd", and the check
    // of the untouched file would fail for the wrong reason. The search ends as soon as two usable
    // names are known.
    for (const auto& entry : std::filesystem::directory_iterator(m_resources + "/sd")) {
        std::string name = entry.path().filename().string();
        bool shadowed = std::filesystem::exists(m_resources + "/1280x720/" + name)
            || std::filesystem::exists(m_resources + "/1280x720/publish/" + name);
        if (entry.is_regular_file() && !shadowed) names.push_back(name);
        if (names.size() == 2) break;
    }
    ASSERT_EQ(names.size(), 2u);
    // Only the first name goes into the package, so the second must still resolve to the built
    // folder although the package's own "sd" is searched earlier.
    writeZip(m_documents + "Resources.zip", {{"Resources/sd/" + names[0], "side"}});
    launch(60);
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    EXPECT_EQ(files->fullPathForFilename(names[0].c_str()), m_documents + "test/Resources/sd/" + names[0]);
    EXPECT_EQ(files->fullPathForFilename(names[1].c_str()), m_resources + "/sd/" + names[1]);
    EXPECT_NE(CCDirector::sharedDirector()->getRunningScene(), nullptr);
}

TEST_F(LaunchTest, TemporaryFilesOfInterruptedSavesAreRemoved)
{
    const std::string marker = CCFileUtils::kTemporaryMarker;
    // The marker comes from the code under test and is followed by six characters, as in the names
    // of real temporary files.
    const std::string left[] = {m_documents + "UserDefault.xml" + marker + "a1B2c3",
                                m_documents + "UserDB/GameDataRecord.plist" + marker + "Zz9Yy8",
                                m_documents + "Caches/promotions.json" + marker + "Pp3Oo4",
                                m_documents + "Caches/UserImage/pic_fb1001.jpg" + marker + "Qq1Ww2"};
    for (const std::string& file : left) records_test::writeFile(file, "half a save");
    // Looks much like a temporary file but does not have its form, so the sweep must leave it
    // alone.
    records_test::writeFile(m_documents + "UserDB/notes.tmp-keep", "not ours");
    launch(1);
    for (const std::string& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(m_documents + "UserDB/notes.tmp-keep"));
}

// Every writer (records and settings, pictures, recordings, unpacked entries) leaves the one
// kind of temporary file when it is killed mid-write; the launch removes it from every
// folder the game writes. The documents folder may be a person's (--documents): their files
// that only look like temporary files, beside the game's, stay.
TEST_F(LaunchTest, TemporaryFilesOfInterruptedWritesAreRemovedFromEveryFolder)
{
    const std::string folders[] = {"", "UserDB/", "Videos/", "Caches/", "Caches/UserImage/"};
    const std::string writers[]
        = {"GameDataRecord.plist",       "UserDefault.xml", "pic_fb1001.jpg", "shot.png", "rec-20260101-000000-00.webm",
           "rec-20260101-000000-00.json"};
    // Near misses: common endings for partial files, and names close to the game's own pattern,
    // some of them starting with the name of a real record or recording. A sweep that matched too
    // loosely would delete one of these.
    const std::string theirs[] = {"holiday.jpg.tmp",
                                  "clip.webm.part",
                                  "notes.tmp-draft1",
                                  "scan.png.tmp",
                                  "report.tmp-a1b2c3",
                                  "notes.tmp-keep",
                                  "thesis.odt.part",
                                  "photo.jpeg.tmp",
                                  "GameDataRecord.plist.tmp-Ab12Cd",
                                  "rec-20260101-000000-00.webm.part"};
    std::vector<std::string> left;
    for (const std::string& folder : folders) {
        std::filesystem::create_directories(m_documents + folder);
        for (const std::string& file : writers) {
            std::string temporary;
            // Uses the game's own function to make the file, so the test follows its naming if
            // that changes. Writing a few bytes and closing without the final rename leaves what a
            // killed writer would leave. Five folders with six names give 30 files to be removed.
            int fd = CCFileUtils::openTemporaryFile(m_documents + folder + file, temporary);
            ASSERT_GE(fd, 0);
            ::write(fd, "half", 4);
            ::close(fd);
            left.push_back(temporary);
        }
        for (const std::string& file : theirs) records_test::writeFile(m_documents + folder + file, "a person's file");
    }
    launch(1);
    for (const std::string& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const std::string& folder : folders) {
        for (const std::string& file : theirs)
            EXPECT_TRUE(std::filesystem::exists(m_documents + folder + file)) << folder + file;
    }
}

// Guards against a new kind of save being added without its folder being swept. It makes the game
// write as much as it can, then walks the documents folder and demands that the folder of every
// file found is in WritableFolders::all(), apart from the unpacked package.
TEST_F(LaunchTest, EveryFolderTheGameWritesIsSweptAtLaunch)
{
    // The game writes: records, settings, sessions, ledgers, caches, a profile picture.
    launch(30);
    PKUserDBObject::saveAll();
    CVSNSController::getInstance()->onPictureFetched("1001", true, "not really a jpeg");
    m_app->applicationDidEnterBackground();
    std::vector<std::string> swept = WritableFolders::all();
    auto isSwept
        = [&](const std::string& folder) { return std::find(swept.begin(), swept.end(), folder) != swept.end(); };
    int folders = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_documents)) {
        if (!entry.is_regular_file()) continue;
        // The swept folders are listed with a slash at the end, so one is added here for the exact
        // comparison.
        std::string folder = entry.path().parent_path().string() + "/";
        // The side-loaded package is unpacked, never saved into.
        if (folder.rfind(m_documents + "test/", 0) == 0) continue;
        EXPECT_TRUE(isSwept(folder)) << entry.path() << " is written outside the swept folders";
        ++folders;
    }
    // The variable counts checked files. Without this line the test would pass if the game had
    // written nothing at all.
    EXPECT_GT(folders, 0);
    EXPECT_TRUE(isSwept(m_documents + "Caches/"));
    EXPECT_TRUE(isSwept(m_documents + "Caches/UserImage/"));
}

TEST_F(LaunchTest, EscapingArchiveIsRefusedAndDeleted)
{
    // The harmless entry comes first on purpose: its absence afterwards shows that the archive is
    // refused as a whole. The second name climbs two levels, out of the unpacking folder and then
    // out of the documents folder.
    writeZip(m_documents + "Resources.zip", {{"Resources/ok.txt", "ok"}, {"../../escaped.txt", "bad"}});
    launch(1);
    EXPECT_FALSE(std::filesystem::exists(m_documents + "Resources.zip"));
    EXPECT_FALSE(std::filesystem::exists(m_documents + "../escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_documents + "test/Resources/ok.txt"));
    std::vector<std::string> paths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths[0].find(m_documents), std::string::npos) << paths[0];
}

TEST_F(LaunchTest, CorruptArchiveIsRefusedWholeAndTheBuiltContentIsUsed)
{
    // The second entry's stored bytes no longer match its CRC: the archive opens, the first
    // entry unpacks and the second fails.
    const std::string archive = m_documents + "Resources.zip";
    writeZip(archive, {{"Resources/sd/first.txt", "first"}, {"Resources/sd/second.txt", "second"}});
    {
        // The inner block closes the file, and so flushes the changed byte, before the launch
        // opens the archive. Reading through buffer iterators does not set the stream's
        // end-of-file state, so seeking afterwards still works.
        std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // The first occurrence of the name is the one in the local header, as the directory comes
        // later. With no extra field, the stored data starts right after it, so writing 'S' there
        // turns "second" into "Second" and leaves all sizes as they were.
        size_t at = bytes.find("Resources/sd/second.txt");
        ASSERT_NE(at, std::string::npos);
        f.seekp((std::streamoff)(at + std::string("Resources/sd/second.txt").size()));
        f.put('S');
    }
    records_test::writeFile(m_documents + "test/Resources/sd/older.txt", "an older package");
    // A leftover unpacking folder must neither be mistaken for a finished package nor survive the
    // launch.
    records_test::writeFile(m_documents + "test.unpacking/Resources/sd/half.txt", "a launch killed while unpacking");
    testing::internal::CaptureStderr();
    launch(1);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Error unzip file " + archive + " !"), std::string::npos) << log;
    EXPECT_NE(log.find("cannot be read and is refused"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(archive));
    // Nothing of it is kept, not even the entry that unpacked, nor an older package.
    EXPECT_FALSE(std::filesystem::exists(m_documents + "test"));
    EXPECT_FALSE(std::filesystem::exists(m_documents + "test.unpacking"));
    for (const std::string& path : CCFileUtils::sharedFileUtils()->getSearchPaths())
        EXPECT_EQ(path.find(m_documents), std::string::npos) << path;
}

// A small archive that unpacks to far more than any content: refused before anything is
// written, with a warning that names the limit (it is not broken), and the built content
// is used. Many small entries of zeros are each too small to judge: the archive is judged
// as a whole against its real size.
TEST_F(LaunchTest, AnArchivePastTheLimitsIsRefusedNamingTheLimitAndNothingIsWritten)
{
    const std::string archive = m_documents + "Resources.zip";
    std::vector<std::pair<std::string, std::string>> smallZeros, empties;
    // 300 times 102400 bytes is 30720000 bytes, or 29.3 MB, which is the 29 MB expected in the
    // warning.
    for (int i = 0; i < 300; ++i)
        smallZeros.emplace_back("Resources/sd/zeros" + std::to_string(i) + ".bin", std::string(100u << 10, '\0'));
    for (int i = 0; i < 5000; ++i) empties.emplace_back("Resources/e" + std::to_string(i), "");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool zip64;
        std::vector<std::string> logged;
    } cases[] = {
        // Its sizes in ZIP64 fields, as the writer of the archive that filled a disk put them.
        {"one entry of zeros",
         {{"Resources/sd/readme.txt", "side"}, {"Resources/sd/big.bin", std::string(8u << 20, '\0')}},
         true,
         {"is refused (refusing " + archive + ": entry \"Resources/sd/big.bin\" is compressed ",
          "to 1, more than the 100 to 1 an entry may be); the built content is used"}},
        {"300 entries of 100 KB of zeros",
         smallZeros,
         false,
         {"is refused (refusing " + archive + ": its ", " unpack to 29 MB, compressed ",
          "to 1, more than the 100 to 1 an archive may be); the built content is used"}},
        {"5000 empty entries",
         empties,
         false,
         {"is refused (refusing " + archive
          + ": it has 5000 entries, more than the 4096 an archive may have); the built content is used"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeZip(archive, c.entries, true, c.zip64);
        // Keeps every archive under 1 MB on disk, so the refusal has to come from what is inside
        // and not from the size of the file.
        ASSERT_LT(std::filesystem::file_size(archive), 1u << 20);
        testing::internal::CaptureStderr();
        // The launch's step: whether a package becomes the resource root.
        EXPECT_FALSE(AppController::extraTestResourceZip());
        std::string log = testing::internal::GetCapturedStderr();
        for (const std::string& line : c.logged) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        // A limit must not be reported as damage: neither wording of a broken archive may appear
        // in the log.
        EXPECT_EQ(log.find("cannot be read"), std::string::npos) << log;
        EXPECT_EQ(log.find("corrupt"), std::string::npos) << log;
        EXPECT_FALSE(std::filesystem::exists(archive));
        EXPECT_FALSE(std::filesystem::exists(m_documents + "test"));
        EXPECT_FALSE(std::filesystem::exists(m_documents + "test.unpacking"));
    }
    launch(1);
    for (const std::string& path : CCFileUtils::sharedFileUtils()->getSearchPaths())
        EXPECT_EQ(path.find(m_documents), std::string::npos) << path;
}

TEST_F(LaunchTest, WithoutAnArchiveOrFolderTheBuiltResourcesAreUsed)
{
    launch(1);
    EXPECT_FALSE(std::filesystem::exists(m_documents + "test"));
    for (const std::string& path : CCFileUtils::sharedFileUtils()->getSearchPaths())
        EXPECT_EQ(path.find(m_documents), std::string::npos) << path;
}

TEST_F(LaunchTest, LogoutFromTheSocialClientClearsTheRecordSyncMarks)
{
    launch(1);
    PKDataManager* dm = PKDataManager::getInstance();
    // front() on an empty list is undefined, so the list is checked first.
    ASSERT_FALSE(dm->getSyncedRecordNames().empty());
    const std::string name = dm->getSyncedRecordNames().front();
    // Gives the record a mark of 1 as if a sync had found it. Otherwise the 0 after the logout
    // would prove nothing.
    dm->onRecordSynced(PKUserDBObject::getObject(name.c_str()), PKUserDBObjectSyncDelegate::kSyncFound);
    ASSERT_EQ(dm->getSyncMark(name), 1);
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_logout");
    EXPECT_EQ(dm->getSyncMark(name), 0);
}

TEST_F(LaunchTest, HeadlessRunStartsTheRecordingSoundKit)
{
    // The kit has to be chosen before the launch, which initialises the one that is installed and
    // loads its first bank.
    AppController::installSoundKit(true);
    launch(1);
    auto* kit = dynamic_cast<kitchen::sound::RecordingSoundKit*>(&kitchen::sound::SoundKit::shared());
    ASSERT_NE(kit, nullptr);
    EXPECT_TRUE(kit->isInitialized());
    std::vector<std::string> calls = kit->log().calls();
    // Compares whole log lines, so the path, the bank name and the "ok" at the end must all match.
    auto has = [&](const std::string& line) { return std::find(calls.begin(), calls.end(), line) != calls.end(); };
    EXPECT_TRUE(has("setBasePath " + m_resources + "/sound_ios/ ok")) << kit->log().text();
    EXPECT_TRUE(has("loadBank Init.bnk ok")) << kit->log().text();
}

TEST_F(LaunchTest, WindowedRunStartsTheDeviceSoundKit)
{
    AppController::installSoundKit(false);
    kitchen::sound::SoundKit& kit = kitchen::sound::SoundKit::shared();
    EXPECT_NE(dynamic_cast<kitchen::sound::BankSoundKit*>(&kit), nullptr);
    EXPECT_EQ(dynamic_cast<kitchen::sound::RecordingSoundKit*>(&kit), nullptr);
}

TEST_F(LaunchTest, MemoryWarningDropsOnlyUnusedTextures)
{
    launch(1);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    auto addTexture = [&](const char* key) {
        // 4 by 4 pixels of 4 bytes each, 64 bytes in all, which is the length initWithRawData is
        // given along with the size.
        std::vector<unsigned char> pixels(4 * 4 * 4, 0xff);
        CCImage* image = new CCImage();
        image->autorelease();
        EXPECT_TRUE(image->initWithRawData(pixels.data(), (int)pixels.size(), 4, 4));
        return cache->addUIImage(image, key);
    };
    addTexture("memory-warning-unused");
    CCTexture2D* held = addTexture("memory-warning-held");
    ASSERT_NE(held, nullptr);
    // This reference is what makes the texture count as used. The other one is held by the cache
    // alone, so the memory warning may drop it.
    held->retain();
    loop().dispatch(InputEvent {InputEventType::MemoryWarning});
    EXPECT_EQ(cache->textureForKey("memory-warning-unused"), nullptr);
    EXPECT_EQ(cache->textureForKey("memory-warning-held"), held);
    held->release();
}

TEST_F(LaunchTest, FocusPausesAndResumesTheDirector)
{
    launch(1);
    loop().dispatch(InputEvent {InputEventType::ResignActive});
    EXPECT_TRUE(CCDirector::sharedDirector()->isPaused());
    // A badge other than 0 is set while the game is inactive, so the 0 below must come from
    // becoming active again.
    m_shell->setBadgeNumber(3);
    loop().dispatch(InputEvent {InputEventType::BecomeActive});
    EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
    EXPECT_EQ(m_shell->badgeNumber(), 0);
}

} // namespace
