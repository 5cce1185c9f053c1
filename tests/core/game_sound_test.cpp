/*
 * Drives the PKGameSound front against a RecordingSoundKit and compares what the kit logged with
 * exact expected lists. The fixture installs the kit, the switch store and a fatal handler as
 * shared objects. A test then starts the engine, takes the front, runs its steps and reads the log
 * back as calls, posts or mixer actions. Each expected post pairs an event id with the game object
 * it goes to. The engine must be started before the front is used, and the front purged while its
 * kit is still installed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/PKGameSound.h"
#include "core/PKSoundStateStore.h"
#include "director/CCDirector.h"
#include "engine/files_test_support.h"
#include "events/CCNotificationCenter.h"
#include "platform/sound/RecordingSoundKit.h"
#include "platform/sound_test_support.h"

using namespace kitchen::sound;
using Posts = std::vector<std::pair<EventId, GameObjectId>>;

namespace {

const GameObjectId kGlobal = kGlobalObject;
// The object registered as ak_object_music when the front starts. The expected music events go to
// it, while stop all, pause all and the sound switch go to kGlobal.
const GameObjectId kMusic = 90001;

// Music of the map and of the play screen, with their event ids.
const unsigned kMapPlay = 2059874193u, kMapPause = 2611869775u, kMapResume = 1213262654u, kMapStop = 1369663895u;
// The eight ids differ from each other, so a single logged post tells both which music and which
// action was meant.
const unsigned kBgPlay = 18400970u, kBgPause = 358449616u, kBgResume = 1102651711u, kBgStop = 1914966984u;

std::string soundFolder() { return builtSoundFolder(); }

// The player's switches, counting the writes.
class RecordingStateStore : public PKSoundStateStore {
public:
    // Reads leave no trace; only the setters add to writes.
    bool getSoundState() override { return sound; }
    bool getMusicState() override { return music; }
    // Logs before assigning and does not compare with the old value, so a needless write of an
    // unchanged switch shows up as an extra entry.
    void setSoundState(bool on) override { writes.push_back(on ? "sound on" : "sound off"), sound = on; }
    void setMusicState(bool on) override { writes.push_back(on ? "music on" : "music off"), music = on; }
    // Both switches start on. A test that wants them off sets these fields before start(), as
    // SwitchesReadOnceAndWrittenOnChange does.
    bool sound = true;
    bool music = true;
    std::vector<std::string> writes;
};

// Owns the store and the fatal list and lends them to global hooks, so TearDown has to unhook both
// before the fixture object dies.
class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes gtest skip the test body, so without built banks a test
        // fails here with a clear message. TearDown still runs.
        ASSERT_FALSE(soundFolder().empty()) << "no built sound banks at KITCHEN_RESOURCES (target content)";
        auto k = std::make_unique<RecordingSoundKit>();
        // The raw pointer is taken before the move, because afterwards k is empty and the shared
        // slot owns the kit.
        kit = k.get();
        SoundKit::setShared(std::move(k));
        PKSoundStateStore::setShared(&store);
        // Collects the reason instead of letting the process end, so a failed start can be checked
        // as an ordinary return value. The lambda captures this and must not outlive the fixture.
        setSoundEngineFatalHandler([this](const std::string& reason) { fatal.push_back(reason); });
    }
    void TearDown() override
    {
        // Must come first: the purge unregisters the game objects and unloads a bank through the
        // shared kit, which the next line takes away.
        PKGameSound::purge();
        SoundKit::setShared(nullptr);
        // The store is a member of this fixture, so the shared pointer would dangle in the next
        // test if it stayed.
        PKSoundStateStore::setShared(nullptr);
        setSoundEngineFatalHandler(nullptr);
        // Undoes the path set by StartsTheKitAndTheFront, so that it does not carry over into
        // other tests.
        setSoundBasePath("");
    }

    // Starts the kit and the front; the log starts empty.
    PKGameSound* start()
    {
        // EXPECT rather than ASSERT, since gtest's fatal assertions return without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_TRUE(startSoundEngine(soundFolder().c_str()));
        PKGameSound* sound = PKGameSound::getInstance();
        sound->registerMusic("music_mapbg", kMapPlay, kMapPause, kMapResume, kMapStop);
        sound->registerMusic("music_background", kBgPlay, kBgPause, kBgResume, kBgStop);
        // Drops the calls made by the startup, so that the expected lists hold only what the
        // test's own steps cause.
        kit->log().clear();
        return sound;
    }

    // Does not own the kit. A test that installs another kit has to point this at the new one, as
    // AKitThatCannotStartStopsTheProcess does.
    RecordingSoundKit* kit = nullptr;
    RecordingStateStore store;
    std::vector<std::string> fatal;
};

} // namespace

TEST_F(GameSoundTest, StartsTheKitAndTheFront)
{
    // startEngine() takes no folder, so the base path has to be in place before it; start() passes
    // the folder directly instead.
    setSoundBasePath(soundFolder());
    ASSERT_TRUE(PKGameSound::startEngine());
    EXPECT_TRUE(fatal.empty());
    PKGameSound::getInstance();
    // The whole vector is compared, so order counts too: memory, streams, low-level I/O and engine
    // come up first, then path and language, then the banks, and the game objects last.
    EXPECT_EQ(kit->log().calls(),
              (std::vector<std::string> {
                  "initMemory 20 ok",
                  "createStreamManager ok",
                  "initLowLevelIO ok",
                  "initSoundEngine ok",
                  "setBasePath " + soundFolder() + " ok",
                  "setCurrentLanguage English(US) ok",
                  "loadBank Init.bnk ok",
                  "loadBank game_public.bnk ok",
                  "registerGameObject 91001 ak_object_public_button ok",
                  "registerGameObject 91002 ak_object_dialog_fall ok",
                  "registerGameObject 91003 ak_object_public_invalid ok",
                  "registerGameObject 91005 ak_object_public_common ok",
                  "registerGameObject 90001 ak_object_music ok",
                  "registerGameObject 91004 ak_object_nothing ok",
              }));

    kit->log().clear();
    PKGameSound::purge();
    // Objects leave in the order they were registered. Only game_public.bnk is unloaded, and no
    // terminate call is expected: the purge ends the front and leaves the engine running.
    EXPECT_EQ(kit->log().calls(),
              (std::vector<std::string> {
                  "unregisterGameObject 91001 ok",
                  "unregisterGameObject 91002 ok",
                  "unregisterGameObject 91003 ok",
                  "unregisterGameObject 91005 ok",
                  "unregisterGameObject 90001 ok",
                  "unregisterGameObject 91004 ok",
                  "unloadBank game_public.bnk ok",
              }));
    // No longer rendering: a frame step after the purge reaches nothing.
    cocos2d::CCNotificationCenter::sharedNotificationCenter()->postNotification(cocos2d::kDirectorBeforeUpdateEvent);
}

// Breaks one startup step per case and expects false, exactly one fatal report naming that step,
// and a kit with nothing left running. In the last case no step is forced to fail; the folder
// simply holds no Init.bnk.
TEST_F(GameSoundTest, AKitThatCannotStartStopsTheProcess)
{
    TempDir empty; // no Init.bnk here
    struct Case {
        const char* failStep;
        std::string folder;
        // Only a fragment of the reported message, looked up with find, so the rest of the wording
        // may change.
        const char* reason;
    } cases[] = {
        {"initMemory", soundFolder(), "memory manager"},
        {"createStreamManager", soundFolder(), "stream manager"},
        {"initLowLevelIO", soundFolder(), "low-level I/O"},
        {"initSoundEngine", soundFolder(), "sound engine"},
        {"setBasePath", soundFolder(), "bank path"},
        {"setCurrentLanguage", soundFolder(), "language"},
        {nullptr, empty.path(), "Init.bnk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new kit per case, because a step made to fail stays set on the kit it was set on.
        auto k = std::make_unique<RecordingSoundKit>();
        kit = k.get();
        SoundKit::setShared(std::move(k));
        if (c.failStep) kit->failStep(c.failStep);
        // The handler appends, so without this the size check below would count the reports of
        // earlier cases.
        fatal.clear();
        EXPECT_FALSE(startSoundEngine(c.folder.c_str()));
        ASSERT_EQ(fatal.size(), 1u);
        EXPECT_NE(fatal[0].find(c.reason), std::string::npos) << fatal[0];
        // Everything that was started is taken down again.
        EXPECT_FALSE(kit->isInitialized() || kit->isLowLevelIOReady() || kit->isStreamManagerReady()
                     || kit->isMemoryReady());
    }
}

// Uses plain TEST, since the fixture's handler would record the reason and let the process live
// on. gtest runs suites whose names end in DeathTest before the others.
TEST(GameSoundDeathTest, MissingInitBankAborts)
{
    TempDir empty;
    // The statement runs in a child process, so the kit installed there does not reach the other
    // tests. The text is matched against what the child writes to stderr.
    EXPECT_DEATH(
        {
            SoundKit::setShared(std::make_unique<RecordingSoundKit>());
            startSoundEngine(empty.path().c_str());
        },
        "Init.bnk could not be loaded");
}

// Each case runs its steps on a freshly started front and compares all the posts, in order,
// including the ones that must not appear.
TEST_F(GameSoundTest, MusicSequences)
{
    struct Case {
        const char* name;
        std::function<void(PKGameSound*)> steps;
        Posts posts;
    } cases[] = {
        {"the same music twice plays once",
         [](PKGameSound* s) {
             s->playMusic("music_mapbg");
             s->playMusic("music_mapbg");
         },
         {{kMapPlay, kMusic}}},
        {"music off remembers the request; switching on starts it",
         [](PKGameSound* s) {
             // Nothing plays yet, so switching off posts no pause. The later play call is only
             // remembered, and its event goes out when the switch comes on.
             s->setMusicOn(false);
             s->playMusic("music_background");
             s->setMusicOn(true);
         },
         {{kBgPlay, kMusic}}},
        {"off and on again pauses and resumes",
         [](PKGameSound* s) {
             // Switching on again posts resume and not play, because this music was already
             // started.
             s->playMusic("music_mapbg");
             s->setMusicOn(false);
             s->setMusicOn(true);
         },
         {{kMapPlay, kMusic}, {kMapPause, kMusic}, {kMapResume, kMusic}}},
        {"stop all forgets the music: resume posts nothing",
         [](PKGameSound* s) {
             s->playMusic("music_mapbg");
             s->stopAll();
             s->resumeMusic();
         },
         {{kMapPlay, kMusic}, {PKGameSound::kEventStopAll, kGlobal}}},
        {"the first registration counts",
         [](PKGameSound* s) {
             // start() has already registered this name, so the ids 1 to 4 are ignored and the
             // play event is still kMapPlay.
             s->registerMusic("music_mapbg", 1, 2, 3, 4);
             s->playMusic("music_mapbg");
         },
         {{kMapPlay, kMusic}}},
        {"an unknown music posts nothing and keeps the playing one",
         [](PKGameSound* s) {
             // The failed request does not replace the current name, which is why the pause still
             // uses the map's pause id.
             s->playMusic("music_mapbg");
             s->playMusic("no_such_music");
             s->pauseMusic();
         },
         {{kMapPlay, kMusic}, {kMapPause, kMusic}}},
        {"pause and resume of the same music",
         [](PKGameSound* s) {
             s->playMusic("music_background");
             s->pauseMusic();
             s->resumeMusic();
         },
         {{kBgPlay, kMusic}, {kBgPause, kMusic}, {kBgResume, kMusic}}},
        {"pause goes out whatever the switches",
         [](PKGameSound* s) {
             // Two pauses are expected: one from switching music off, one from pauseMusic()
             // itself. Repeated pauses are not merged.
             s->playMusic("music_background");
             s->setSoundOn(false);
             s->setMusicOn(false);
             s->pauseMusic();
         },
         {{kBgPlay, kMusic}, {PKGameSound::kEventSoundOff, kGlobal}, {kBgPause, kMusic}, {kBgPause, kMusic}}},
        {"resume with music off posts nothing",
         [](PKGameSound* s) {
             // The music is already paused when the switch goes off, yet a second pause is posted.
             // The resume is then held back by the switch.
             s->playMusic("music_mapbg");
             s->pauseMusic();
             s->setMusicOn(false);
             s->resumeMusic();
         },
         {{kMapPlay, kMusic}, {kMapPause, kMusic}, {kMapPause, kMusic}}},
        {"a new request is started by resume",
         [](PKGameSound* s) {
             // The request made while music is off replaces the map music, so switching on posts
             // the play event of the new music and not the resume event of the old.
             s->playMusic("music_mapbg");
             s->setMusicOn(false);
             s->playMusic("music_background");
             s->resumeMusic(); // music is off: nothing
             s->setMusicOn(true);
         },
         {{kMapPlay, kMusic}, {kMapPause, kMusic}, {kBgPlay, kMusic}}},
        {"switching music is just the new play event",
         [](PKGameSound* s) {
             // No stop event is expected for the old music between the two play events.
             s->playMusic("music_mapbg");
             s->playMusic("music_background");
         },
         {{kMapPlay, kMusic}, {kBgPlay, kMusic}}},
        {"stop posts the stop event and forgets both names",
         [](PKGameSound* s) {
             // After the first stop no name is left, so the second stop and the pause post
             // nothing. The last play goes out because it no longer counts as a repeat.
             s->playMusic("music_mapbg");
             s->stopMusic();
             s->stopMusic();
             s->pauseMusic();
             s->playMusic("music_mapbg");
         },
         {{kMapPlay, kMusic}, {kMapStop, kMusic}, {kMapPlay, kMusic}}},
        {"an unregistered music has no events",
         [](PKGameSound* s) {
             // Event ids are looked up at the time of the call, so once the name is gone neither
             // pause nor stop finds an id to post.
             s->playMusic("music_mapbg");
             s->unregisterMusic("music_mapbg");
             s->pauseMusic();
             s->stopMusic();
         },
         {{kMapPlay, kMusic}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigns a new value in place, so the address handed out in SetUp stays valid while
        // switches and writes start over.
        store = RecordingStateStore();
        PKGameSound* sound = start();
        c.steps(sound);
        EXPECT_EQ(kit->log().posts(), c.posts);
        // Ends the front, so the next start() builds one with fresh switches, names and
        // registrations; otherwise a case would inherit the music of the one before.
        PKGameSound::purge();
        // The same kit serves all the cases, so it is taken down by hand in the reverse of the
        // startup order: engine, low-level I/O, streams, memory.
        SoundKit::shared().terminateSoundEngine();
        SoundKit::shared().terminateLowLevelIO();
        SoundKit::shared().destroyStreamManager();
        SoundKit::shared().terminateMemory();
    }
}

TEST_F(GameSoundTest, MusicEventIds)
{
    PKGameSound* sound = start();
    // The ids are given in the order play, pause, resume, stop, so here play is the largest
    // unsigned value and pause is 0. Both must come back as ids.
    sound->registerMusic("max", 0xFFFFFFFFu, 0, 1, 2);
    struct Case {
        const char* name;
        int action;
        // Empty means no such event. An optional is needed because every unsigned value, 0 and
        // 0xFFFFFFFF included, can be a real id.
        std::optional<unsigned int> id;
    } cases[] = {
        {"music_mapbg", kPKMusicPlay, kMapPlay},
        {"music_mapbg", kPKMusicStop, kMapStop},
        {"music_mapbg", kPKMusicResume, kMapResume},
        {"music_mapbg", kPKMusicPause, kMapPause},
        {"music_mapbg", 4, std::nullopt},
        {"music_mapbg", -1, std::nullopt},
        {"nothing", kPKMusicPlay, std::nullopt},
        {nullptr, kPKMusicPlay, std::nullopt},
        // The largest id is a real id, not "none".
        {"max", kPKMusicPlay, 0xFFFFFFFFu},
        {"max", kPKMusicPause, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sound->getMusicEventId(c.name, c.action), c.id) << (c.name ? c.name : "null") << " " << c.action;
    sound->playMusic("max");
    EXPECT_EQ(kit->log().posts(), (Posts {{0xFFFFFFFFu, kMusic}}));
}

// With sound off, the button, the dialog fall and the plain event are dropped, while the stop,
// pause and resume events for all objects still pass. Music passes as well, having a switch of its
// own.
TEST_F(GameSoundTest, SoundOffDropsEventsButTheListedOnes)
{
    PKGameSound* sound = start();
    sound->setSoundOn(false);
    sound->playButtonSound();
    sound->playDialogFallSound();
    sound->postEvent(12345, 93011);
    sound->stopLevelSounds();
    sound->pauseAll();
    sound->resumeAll();
    sound->playMusic("music_mapbg");
    sound->stopAll();
    sound->setSoundOn(true);
    sound->playButtonSound();
    // The same event as the one dropped above, now let through. It appears once in the list, so
    // dropped events are not kept and sent later.
    sound->postEvent(12345, 93011);
    EXPECT_EQ(kit->log().posts(),
              (Posts {
                  {PKGameSound::kEventSoundOff, kGlobal},
                  {PKGameSound::kEventStopLevelSounds, kGlobal},
                  {PKGameSound::kEventPauseAll, kGlobal},
                  {PKGameSound::kEventResumeAll, kGlobal},
                  {kMapPlay, kMusic},
                  {PKGameSound::kEventStopAll, kGlobal},
                  {PKGameSound::kEventSoundOn, kGlobal},
                  {PKGameSound::kEventButtonClick, 91001},
                  {12345, 93011},
              }));
    EXPECT_EQ(store.writes, (std::vector<std::string> {"sound off", "sound on"}));
}

TEST_F(GameSoundTest, SwitchesReadOnceAndWrittenOnChange)
{
    // Set before start(), so the front finds both switches off when it comes up.
    store.sound = false;
    store.music = false;
    PKGameSound* sound = start();
    EXPECT_FALSE(sound->isSoundOn());
    EXPECT_FALSE(sound->isMusicOn());

    // Setting the value a switch already has must cause neither an event nor a write.
    sound->setSoundOn(false);
    sound->setMusicOn(false);
    EXPECT_TRUE(kit->log().posts().empty());
    EXPECT_TRUE(store.writes.empty());

    sound->setMusicOn(true); // nothing requested: nothing to play
    sound->setSoundOn(true);
    // The repeat changes nothing, so one sound event and one write are expected for two calls.
    sound->setSoundOn(true);
    EXPECT_EQ(kit->log().posts(), (Posts {{PKGameSound::kEventSoundOn, kGlobal}}));
    EXPECT_EQ(store.writes, (std::vector<std::string> {"music on", "sound on"}));
    EXPECT_TRUE(sound->isSoundOn() && sound->isMusicOn());
}

TEST_F(GameSoundTest, RendersOncePerFrameStepAndSuspends)
{
    PKGameSound* sound = start();
    // Stands in for one director frame. The front listens for this notification and renders on it;
    // posting alone only queues an event.
    auto frameStep = [] {
        cocos2d::CCNotificationCenter::sharedNotificationCenter()->postNotification(
            cocos2d::kDirectorBeforeUpdateEvent);
    };
    sound->playButtonSound();
    EXPECT_TRUE(kit->log().actions().empty()); // posted, not yet rendered
    frameStep();
    EXPECT_EQ(kit->log().actions(), (std::vector<std::string> {"play button_click.wav 91001"}));

    // An event posted while suspended is not lost: the frame step renders nothing, and the first
    // step after wakeUp() plays it.
    sound->suspend();
    sound->playDialogFallSound();
    frameStep();
    EXPECT_EQ(kit->log().actions().size(), 1u); // suspended: no rendering
    sound->wakeUp();
    frameStep();
    EXPECT_EQ(kit->log().actions().back(), "play dialog_fall.wav 91002 gain=0.9");

    // The sound switch mutes what already plays.
    sound->setSoundOn(false);
    frameStep();
    EXPECT_EQ(kit->log().actions().back(), "mute sfx fade=0.1");
    EXPECT_TRUE(kit->mixer().isBusMuted("sfx"));
}

TEST_F(GameSoundTest, GlobalPauseAndResumeNeedARunningKit)
{
    PKGameSound* sound = start();
    // Stops the engine alone, leaving the front alive. pauseAll() and resumeAll() then post
    // nothing, while both stop calls still hand their events to the kit.
    SoundKit::shared().terminateSoundEngine();
    kit->log().clear();
    sound->pauseAll();
    sound->resumeAll();
    sound->stopAll();
    sound->stopLevelSounds();
    EXPECT_EQ(kit->log().posts(),
              (Posts {{PKGameSound::kEventStopAll, kGlobal}, {PKGameSound::kEventStopLevelSounds, kGlobal}}));
    // Banks need the engine; the failure is reported by the result.
    EXPECT_FALSE(sound->loadBank("map_scenes.bnk"));
    EXPECT_FALSE(sound->loadBank(nullptr));
}
