/*
 * Runs a sound kit from its staged start through loading banks, posting events and rendering. A
 * post is checked at once but only queued; renderAudio carries out its actions, which start, stop
 * or mute voices in the mixer. Most checks read the mixer's voice count or the kit's log, which
 * keeps calls, posts and actions in separate lists. Objects must be registered and banks loaded
 * before a post can succeed, except that the global object needs no registration. The last test
 * starts the plain kit with no usable audio device.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/files_test_support.h"
#include "platform/sound/BankSoundKit.h"
#include "platform/sound/NullAudioOutput.h"
#include "platform/sound/RecordingSoundKit.h"
#include "sound_test_support.h"

using namespace kitchen::sound;

namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line ends. The stream is a
// temporary, so the file is flushed and closed before the function returns and a bank can read it
// at once.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// The steps depend on each other in this order. The && chain ends at the first failure, so the
// failed step is also the last call in the log, which ScriptedFailures relies on.
bool startUp(SoundKit& kit, const std::string& base)
{
    return kit.initMemory({}) && kit.createStreamManager() && kit.initLowLevelIO() && kit.initSoundEngine({})
        && kit.setBasePath(base) && kit.setCurrentLanguage("English(US)");
}

// A folder with two small banks and their sounds:
//   Main.bnk: 1 plays a.wav (loop), 2 stops a.wav on all objects, 3 plays b.wav, 4 mutes sfx
//   Other.bnk: 3 plays a.wav (defined again: the bank loaded last wins)
class SoundKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At 44100 Hz, 4410 frames last 100 ms and the 441 frames of b.wav last 10 ms. Tests use
        // the difference to have one sound outlast a render and the other not.
        writeBytes(tmp / "a.wav", makeWav(44100, 1, 16, 4410));
        writeBytes(tmp / "b.wav", makeWav(44100, 1, 16, 441));
        tmp.write("Main.bnk", R"({ "format": "kitchen-bank", "version": 1, "bank": "Main", "events": [
            { "id": 1, "name": "loop", "actions": [ { "type": "play", "sound": "a.wav", "loop": true } ] },
            { "id": 2, "name": "stop", "actions": [ { "type": "stop", "target": "all", "sound": "a.wav", "fade": 0 } ] },
            { "id": 3, "name": "short", "actions": [ { "type": "play", "sound": "b.wav" } ] },
            { "id": 4, "name": "mute", "actions": [ { "type": "mute", "bus": "sfx" } ] } ] })");
        tmp.write("Other.bnk", R"({ "format": "kitchen-bank", "version": 1, "events": [
            { "id": 3, "actions": [ { "type": "play", "sound": "a.wav", "gain": 0.5 } ] } ] })");
        ASSERT_TRUE(startUp(kit, tmp.path()));
        // Drops the start-up calls, so a test can compare the whole call list with only what it
        // did itself.
        kit.log().clear();
    }

    // Declared before the kit, so it is destroyed after it and the folder outlives its user.
    TempDir tmp;
    RecordingSoundKit kit;
};

} // namespace

TEST(SoundKitStartTest, StepsCheckTheirOrderAndInput)
{
    RecordingSoundKit kit;
    EXPECT_FALSE(kit.createStreamManager());
    // A refused size must not count as the one allowed initialization, since the next call has to
    // succeed. The zero size given to initSoundEngine below works the same way.
    EXPECT_FALSE(kit.initMemory({0}));
    EXPECT_TRUE(kit.initMemory({}));
    EXPECT_FALSE(kit.initMemory({})); // once
    EXPECT_FALSE(kit.initSoundEngine({}));
    EXPECT_TRUE(kit.createStreamManager());
    EXPECT_TRUE(kit.initLowLevelIO());
    EXPECT_FALSE(kit.initSoundEngine({0, 0x100000}));
    EXPECT_TRUE(kit.initSoundEngine({}));
    // Empty values are refused, but the engine stays initialized.
    EXPECT_FALSE(kit.setBasePath(""));
    EXPECT_FALSE(kit.setCurrentLanguage(""));
    EXPECT_TRUE(kit.isInitialized());

    // Shutdown runs in the reverse order of the start, and a later post must return the invalid id
    // even for the global object.
    kit.terminateSoundEngine();
    kit.terminateLowLevelIO();
    kit.destroyStreamManager();
    kit.terminateMemory();
    EXPECT_FALSE(kit.isMemoryReady() || kit.isStreamManagerReady() || kit.isLowLevelIOReady() || kit.isInitialized());
    EXPECT_EQ(kit.postEvent(1, kGlobalObject), kInvalidPlayingId);
}

TEST(SoundKitStartTest, ScriptedFailures)
{
    for (const char* step : {"initMemory", "createStreamManager", "initLowLevelIO", "initSoundEngine", "setBasePath",
                             "setCurrentLanguage"}) {
        RecordingSoundKit kit;
        kit.failStep(step);
        EXPECT_FALSE(startUp(kit, "/tmp")) << step;
        std::string last = kit.log().calls().back();
        // rfind with position 0 is a starts-with test. The 7 below is the length of " failed",
        // including its space.
        EXPECT_EQ(last.rfind(step, 0), 0u) << last;
        EXPECT_EQ(last.substr(last.size() - 7), " failed") << last;
    }
}

TEST(SoundKitStartTest, BuiltBanksLoad)
{
    std::string folder = builtSoundFolder();
    ASSERT_FALSE(folder.empty()) << "no built sound banks at KITCHEN_RESOURCES (target content)";
    RecordingSoundKit kit;
    ASSERT_TRUE(startUp(kit, folder));
    EXPECT_TRUE(kit.loadBank("Init.bnk"));
    EXPECT_TRUE(kit.loadBank("game_public.bnk"));
    EXPECT_FALSE(kit.loadBank("no_such_bank.bnk"));
    EXPECT_FALSE(kit.loadBank("../sound_ios/Init.bnk"));
    kit.registerGameObject(91001, "ak_object_public_button", 1);
    // Both ids and the expected action texts come from the built game_public content, so they have
    // to change together with it. One render runs both posts, in the order they were made.
    EXPECT_NE(kit.postEvent(2053560592u, 91001), kInvalidPlayingId);
    EXPECT_NE(kit.postEvent(1874212937u, kGlobalObject), kInvalidPlayingId);
    kit.renderAudio();
    EXPECT_EQ(kit.log().actions(), (std::vector<std::string> {"play button_click.wav 91001", "mute sfx fade=0.1"}));
}

TEST_F(SoundKitTest, PostsAreCheckedQueuedAndRunAtRender)
{
    ASSERT_TRUE(kit.loadBank("Main.bnk"));
    ASSERT_TRUE(kit.registerGameObject(7, "obj", 1));
    EXPECT_EQ(kit.postEvent(1, 8), kInvalidPlayingId);  // object not registered
    EXPECT_EQ(kit.postEvent(99, 7), kInvalidPlayingId); // no bank knows it
    PlayingId id = kit.postEvent(1, 7);
    EXPECT_NE(id, kInvalidPlayingId);
    EXPECT_EQ(kit.mixer().voiceCount(), 0u); // nothing before the render
    EXPECT_EQ(kit.pendingEventCount(), 1u);
    kit.renderAudio();
    EXPECT_EQ(kit.mixer().voiceCount(), 1u);
    EXPECT_NE(kit.postEvent(2, kGlobalObject), kInvalidPlayingId);
    kit.renderAudio();
    EXPECT_EQ(kit.mixer().voiceCount(), 0u);

    // Refused posts are logged too, so all four appear here, while the action list has only the
    // two that ran. Action texts leave out a zero fade.
    EXPECT_EQ(kit.log().posts(),
              (std::vector<std::pair<EventId, GameObjectId>> {{1, 8}, {99, 7}, {1, 7}, {2, kGlobalObject}}));
    EXPECT_EQ(kit.log().actions(), (std::vector<std::string> {"play a.wav 7 loop", "stop all sound=a.wav"}));
    EXPECT_NE(kit.log().text().find("post 2 global\n"), std::string::npos);
}

TEST_F(SoundKitTest, SilentKitMovesVoicesOnByFrameTime)
{
    ASSERT_TRUE(kit.loadBank("Main.bnk"));
    kit.registerGameObject(7, "obj", 1);
    kit.postEvent(3, 7); // b.wav: 441 frames = 10 ms, less than one frame
    // No device pulls audio here, so the render itself moves the mixer on. The voice starts and
    // ends within this one call.
    kit.renderAudio();
    EXPECT_EQ(kit.mixer().voiceCount(), 0u);
}

TEST_F(SoundKitTest, SuspendHoldsEventsUntilWakeUp)
{
    ASSERT_TRUE(kit.loadBank("Main.bnk"));
    kit.registerGameObject(7, "obj", 1);
    kit.suspend();
    EXPECT_TRUE(kit.isSuspended());
    // The post is accepted while suspended and stays queued; the first render after wakeUp runs
    // it. Posts and renders do not appear in calls(), which is why the list below has four
    // entries.
    kit.postEvent(1, 7);
    kit.renderAudio();
    EXPECT_EQ(kit.mixer().voiceCount(), 0u);
    kit.wakeUp();
    kit.renderAudio();
    EXPECT_EQ(kit.mixer().voiceCount(), 1u);
    EXPECT_EQ(
        kit.log().calls(),
        (std::vector<std::string> {"loadBank Main.bnk ok", "registerGameObject 7 obj ok", "suspend ok", "wakeUp ok"}));
}

TEST_F(SoundKitTest, BanksAreCountedAndTheLastLoadedWins)
{
    ASSERT_TRUE(kit.loadBank("Main.bnk"));
    // The second load raises the bank's count to two, so it takes two unloads to remove it.
    ASSERT_TRUE(kit.loadBank("Main.bnk"));
    ASSERT_TRUE(kit.loadBank("Other.bnk"));
    kit.registerGameObject(7, "obj", 1);
    kit.postEvent(3, 7);
    kit.renderAudio();
    // Main.bnk's event 3 would play b.wav, so a.wav at half gain proves that Other.bnk's
    // definition was used.
    EXPECT_EQ(kit.log().actions().back(), "play a.wav 7 gain=0.5");

    // Unloading Other.bnk brings Main.bnk's event 3 back and stops what only Other played
    // (here a.wav is still in Main.bnk, so the voice stays).
    EXPECT_TRUE(kit.unloadBank("Other.bnk"));
    kit.postEvent(3, 7);
    kit.renderAudio();
    EXPECT_EQ(kit.log().actions().back(), "play b.wav 7");

    kit.postEvent(1, 7);
    kit.renderAudio();
    // The earlier a.wav voice may still be running beside the new loop, so only a minimum is
    // certain.
    EXPECT_GE(kit.mixer().voiceCount(), 1u);
    EXPECT_TRUE(kit.unloadBank("Main.bnk"));
    EXPECT_TRUE(kit.isBankLoaded("Main.bnk")); // loaded twice
    EXPECT_TRUE(kit.unloadBank("Main.bnk"));
    EXPECT_FALSE(kit.isBankLoaded("Main.bnk"));
    EXPECT_EQ(kit.mixer().voiceCount(), 0u); // its sounds stopped with it
    EXPECT_FALSE(kit.unloadBank("Main.bnk"));
    EXPECT_EQ(kit.postEvent(1, 7), kInvalidPlayingId);
}

TEST_F(SoundKitTest, LanguageFolderFirstAndBrokenBanks)
{
    std::filesystem::create_directories(tmp / "English(US)");
    tmp.write("English(US)/Main.bnk", R"({ "format": "kitchen-bank", "version": 1, "events": [
        { "id": 5, "actions": [] } ] })");
    tmp.write("Broken.bnk", "{ \"format\": \"kitchen-bank\", ");
    tmp.write("Missing.bnk", R"({ "format": "kitchen-bank", "version": 1, "events": [
        { "id": 6, "actions": [ { "type": "play", "sound": "gone.wav" } ] } ] })");
    // The language copy holds only event 5 and the base copy events 1 to 4. Finding 5 but not 1
    // shows that the language file replaces the base file and is not merged with it.
    EXPECT_TRUE(kit.loadBank("Main.bnk"));
    kit.registerGameObject(7, "obj", 1);
    EXPECT_NE(kit.postEvent(5, 7), kInvalidPlayingId);
    EXPECT_EQ(kit.postEvent(1, 7), kInvalidPlayingId);

    EXPECT_FALSE(kit.loadBank("Broken.bnk"));
    // A bank whose sound is missing still loads; the event plays nothing.
    EXPECT_TRUE(kit.loadBank("Missing.bnk"));
    kit.postEvent(6, 7);
    kit.renderAudio();
    EXPECT_EQ(kit.mixer().voiceCount(), 0u);
}

TEST_F(SoundKitTest, UnregisteringAnObjectStopsItsVoices)
{
    ASSERT_TRUE(kit.loadBank("Main.bnk"));
    kit.registerGameObject(7, "a", 1);
    kit.registerGameObject(8, "b", 1);
    // The global object's id is reserved: it cannot be registered, though events can be posted to
    // it.
    EXPECT_FALSE(kit.registerGameObject(kGlobalObject, "global", 1));
    kit.postEvent(1, 7);
    kit.postEvent(1, 8);
    kit.renderAudio();
    EXPECT_TRUE(kit.unregisterGameObject(7));
    EXPECT_FALSE(kit.unregisterGameObject(7));
    // No render comes between unregistering and this check, so the voice has to go at once. The
    // survivor must belong to object 8.
    ASSERT_EQ(kit.mixer().voiceCount(), 1u);
    EXPECT_EQ(kit.mixer().voices()[0].object, 8u);
}

TEST(BankSoundKitTest, RealKitWithoutADeviceIsSilentNotBroken)
{
    // SDL's dummy driver, like a machine without a device: the kit still starts.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    BankSoundKit kit;
    TempDir tmp;
    ASSERT_TRUE(startUp(kit, tmp.path()));
    EXPECT_FALSE(kit.isAudible());
    kit.terminateSoundEngine();

    BankSoundKit::Options o;
    // The kit takes ownership of the output through a unique_ptr, so the options can only be moved
    // into it, not copied.
    o.output = std::make_unique<NullAudioOutput>();
    BankSoundKit silent(std::move(o));
    ASSERT_TRUE(startUp(silent, tmp.path()));
    EXPECT_FALSE(silent.isAudible());
    EXPECT_TRUE(silent.log().entries().empty()); // no logging unless asked
}
