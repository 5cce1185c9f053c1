// kitchen_clip: records the rewarded ad's clip from the game itself. It launches the game
// headless on the built content, with fresh records, at a quarter of the 16:9 screen, opens
// the first level (its cooking tutorial) and plays it by tapping what the guide points at,
// with the guide's mask and bubble left out of the pictures: the first customer comes, the
// chef cooks the dish, serves it and is paid. The pictures are encoded into a WebM file.
//
//   kitchen_clip RESOURCES OUT.webm
//
// Exit code 0 when the clip was written, 1 with a reason otherwise. A quit signal (SIGTERM,
// SIGINT; a burst of them is one) stops it at the next frame: no clip, nothing of it left
// behind.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "data/PKGuideStep.h"
#include "data/PKGuideTarget.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "director/CCDirector.h"
#include "director/CCDirectorRenderer.h"
#include "director/CCTransitionScene.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKGuideText.h"
#include "gameplay/PKTeachingMakeFood.h"
#include "label/CCLabelTTF.h"
#include "loop/HeadlessRunner.h"
#include "loop/QuitSignals.h"
#include "nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/video/ffmpeg/VideoEncoder.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/PKMapActiveFlag.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFps = 30;
// Every third game frame (60 a second) becomes a picture: the clip runs at 1.5 times the
// game's speed.
constexpr int kFramesPerPicture = 3;
// The clip ends this long after the first customer has left, and is never longer than kMaxPictures.
constexpr int kPicturesAfterServing = 30;
constexpr int kMaxPictures = 9 * kFps;
// Bounds against a run that never gets there (content that changed under the tool).
constexpr unsigned long kMaxLaunchFrames = 6000;
constexpr unsigned long kMaxPlayFrames = 9000;

int fail(const std::string& why)
{
    std::fprintf(stderr, "kitchen_clip: %s\n", why.c_str());
    return 1;
}

// Why the run stopped early: a quit signal, or "" for none.
std::string stopReason()
{
    int signal = QuitSignals::received();
    return signal ? std::string("stopped by ") + QuitSignals::name(signal) : std::string();
}

// The tool's own player, removed however the run ends.
struct ScratchHome {
    std::filesystem::path path;
    ~ScratchHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The clip is encoded into a temporary file beside it and put in place when whole.
struct PartFile {
    std::string path;
    bool kept = false;
    ~PartFile()
    {
        if (!kept && !path.empty()) CCFileUtils::discardTemporaryFile(path);
    }
};

PKGamingScene* runningPlayScreen()
{
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    if (!running || dynamic_cast<CCTransitionScene*>(running)) return nullptr;
    return dynamic_cast<PKGamingScene*>(running->getChildByTag(kGamingSceneTag));
}

// The player's hand: taps what the current guide step points at, anywhere for a step that
// points at nothing.
void followGuide(HeadlessRunner& runner)
{
    PKGuideManager* guides = PKGuideManager::getInstance();
    PKGuideStep* step = guides->isGuideRunning() ? guides->getCurrentStep() : nullptr;
    if (!step || !guides->getMask() || !guides->getMask()->getParent()) return;
    const CCSize design = CCDirector::sharedDirector()->getWinSize();
    CCPoint at(design.width / 2, design.height * 0.6f);
    if (step->target) at = ccp(step->target->touchRect.getMidX(), step->target->touchRect.getMidY());
    runner.tap(at.x, design.height - at.y);
}

} // namespace

int main(int argc, char** argv)
{
    // First, so that no signal finds the default action (or one its starter left ignored).
    QuitSignals::install();
    if (argc != 3) return fail("usage: kitchen_clip RESOURCES OUT.webm");
    const std::filesystem::path resources = argv[1];
    const std::string out = argv[2];
    if (!std::filesystem::is_directory(resources)) return fail("no content folder " + resources.string());
    if (!kitchen::VideoEncoder::isAvailable()) return fail("this FFmpeg has no VP8 encoder");

    // A player of its own: fresh records, settings and caches; English; no recorder, no backend.
    std::error_code ec;
    const ScratchHome scratch {std::filesystem::temp_directory_path() / ("kitchen-clip-" + std::to_string(::getpid()))};
    const std::filesystem::path& home = scratch.path;
    std::filesystem::remove_all(home, ec);
    std::filesystem::create_directories(home / "Documents", ec);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(name, (home / name).c_str(), 1);
    setenv("KITCHEN_LANGUAGES", "en", 1);
    setenv("KITCHEN_VIDEO_RECORDER", "off", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    files->setDefaultResourceRootPath(resources.string());
    files->setWritablePath((home / "Documents").string() + "/");

    HeadlessRunner::Options options;
    options.width = kWidth;
    options.height = kHeight;
    int code = 0;
    {
        HeadlessRunner runner(options);
        if (!runner.init()) return fail(runner.error());
        AppController::installSoundKit(true);
        AppDelegate app;
        AppController controller(app);
        controller.attach(runner.loop());
        controller.willRunApplication();
        if (runner.run(app, 1) != 0) return fail("the game does not launch");

        // The start-up loading opens the databases; then the map comes.
        CCDirectorRenderer::setDrawingSkipped(true);
        for (unsigned long i = 0; i < kMaxLaunchFrames && !isMapActive() && runner.runFrames(1) == 1; ++i) {}
        if (!stopReason().empty()) return fail(stopReason());
        PKLevelData* level = isMapActive() ? PKLevelDatabase::getInstance()->getLevelData(1) : nullptr;
        if (!level) return fail("the map or its first level never came");
        level->background = "gamingBg/kitchen1.png";
        CCDirector::sharedDirector()->replaceScene(PKLoadingGameScene::scene(level));
        PKGamingScene* screen = nullptr;
        for (unsigned long i = 0; i < kMaxLaunchFrames && !screen && runner.runFrames(1) == 1; ++i)
            screen = runningPlayScreen();
        if (!stopReason().empty()) return fail(stopReason());
        auto* tutorial = screen ? dynamic_cast<PKTeachingMakeFood*>(screen->getGamingMode()) : nullptr;
        if (!tutorial) return fail("the first level did not start its tutorial");
        // The dish's name plate would be English in every language's ad.
        if (CCLabelTTF* name = screen->getStatusLabel()) name->setVisible(false);

        bool written = false;
        int encoded = 0;
        int afterServing = -1;
        std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
        PartFile part;
        int fd = CCFileUtils::openTemporaryFile(out, part.path);
        if (fd < 0) return fail("cannot write " + out);
        ::close(fd);
        {
            kitchen::VideoEncoder encoder;
            kitchen::VideoEncoder::Options clip;
            clip.path = part.path;
            clip.sourceWidth = kWidth;
            clip.sourceHeight = kHeight;
            clip.width = kWidth;
            clip.height = kHeight;
            clip.fps = kFps;
            clip.bitRate = 500000;
            std::string error;
            if (!encoder.open(clip, error)) return fail("cannot write " + out + ": " + error);

            PKGuideManager* guides = PKGuideManager::getInstance();
            std::vector<unsigned char> rgba;
            int pictures = 0;
            for (unsigned long frame = 0; frame < kMaxPlayFrames && pictures < kMaxPictures && afterServing != 0;
                 ++frame) {
                if (frame % 20 == 0) followGuide(runner);
                const bool shot = frame % kFramesPerPicture == 0;
                if (shot) {
                    if (guides->getMask()) guides->getMask()->setVisible(false);
                    if (guides->getBubble()) guides->getBubble()->setVisible(false);
                }
                CCDirectorRenderer::setDrawingSkipped(!shot);
                if (runner.runFrames(1) != 1 || runningPlayScreen() != screen) break;
                if (!shot) continue;
                int w = 0, h = 0;
                uint8_t* buffer = encoder.acquire(true);
                if (!buffer || !runner.readFrame(rgba, w, h) || w != kWidth || h != kHeight) {
                    if (buffer) encoder.release();
                    return fail("a picture could not be read");
                }
                // The encoder takes rows as GL reads them, bottom-up.
                const size_t row = (size_t)kWidth * 4;
                for (int y = 0; y < kHeight; ++y)
                    std::memcpy(buffer + (size_t)(kHeight - 1 - y) * row, rgba.data() + (size_t)y * row, row);
                encoder.submit(pictures++);
                if (afterServing < 0 && tutorial->getGuideOrderIndex() >= 1) afterServing = kPicturesAfterServing;
                if (afterServing > 0) --afterServing;
            }
            encoder.finish([&](bool ok, int count) {
                written = ok;
                encoded = count;
            });
        } // the encoder's worker has finished the file
        if (!stopReason().empty())
            code = fail(stopReason());
        else if (afterServing != 0)
            code = fail("the first customer was not served within the clip");
        else if (!written || !CCFileUtils::commitTemporaryFile(part.path, out))
            code = fail("the clip could not be finished");
        else
            part.kept = true;
        if (part.kept) std::printf("kitchen_clip: %s, %d pictures at %d fps\n", out.c_str(), encoded, kFps);
        app.shutdown();
    }
    return code;
}
