// The gameplay-video front over a scripted video client: readiness, the cover of the
// service's screens (director and sound), metadata, uploads, the thumbnail callback, the
// face camera and the unsupported machine.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "core/PKGameSound.h"
#include "core/PKSoundStateStore.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "online/CVEveryplay.h"
#include "online/CVPlayRecorder.h"
#include "platform/sound/RecordingSoundKit.h"
#include "platform/video/ScriptedVideoClient.h"

using namespace cocos2d;
using kitchen::ScriptedVideoClient;
using Calls = std::vector<std::string>;

namespace {

// Keeps the stored sound settings in memory, so a test can tell what was saved from what the game
// sound is doing at the moment.
class StateStore : public PKSoundStateStore {
public:
    bool getSoundState() override { return sound; }
    bool getMusicState() override { return music; }
    void setSoundState(bool on) override { sound = on; }
    void setMusicState(bool on) override { music = on; }
    bool sound = true;
    bool music = true;
};

// Listens for the upload notification and keeps the ids in the order they arrive.
class Uploaded : public CCObject {
public:
    Uploaded()
    {
        CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(Uploaded::on),
                                                                      CVPlayRecorder::kUploadedNotification, nullptr);
    }
    // The notification center does not retain its observers, so an object on a test's stack has to
    // sign off before it goes.
    ~Uploaded() override { CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    void on(CCObject* object)
    {
        auto* id = dynamic_cast<CCInteger*>(object);
        // -1 marks a notification whose object is not an integer, so a wrong payload shows up in
        // the list instead of vanishing.
        ids.push_back(id ? id->getValue() : -1);
    }
    std::vector<int> ids;
};

class PlayRecorderTest : public ::testing::Test {
protected:
    // The sound kit and the settings store go in before anything can ask for the game sound.
    void SetUp() override
    {
        kitchen::sound::SoundKit::setShared(std::make_unique<kitchen::sound::RecordingSoundKit>());
        PKSoundStateStore::setShared(&store);
        install(true);
    }
    // Users go before what they use: the recorder before the video client, the game sound before
    // its store and kit. The store is a member of this fixture, so the shared pointer to it must
    // be cleared here.
    void TearDown() override
    {
        CVPlayRecorder::purge();
        kitchen::VideoClient::setShared(nullptr);
        PKGameSound::purge();
        PKSoundStateStore::setShared(nullptr);
        kitchen::sound::SoundKit::setShared(nullptr);
        // The director is shared by the whole process; a test that stopped while the service's
        // screen was up would leave it paused for the next one.
        CCDirector::sharedDirector()->resume();
    }
    // Replaces the client and the recorder together. The old recorder is purged while its client
    // still exists, and the new one is created once the new client is in place.
    void install(bool supported)
    {
        CVPlayRecorder::purge();
        auto c = std::make_unique<ScriptedVideoClient>(supported);
        // A borrowed pointer: the shared slot owns the client, and this is valid until the next
        // setShared.
        client = c.get();
        kitchen::VideoClient::setShared(std::move(c));
        recorder = CVPlayRecorder::getInstance();
        recorder->setParentViewController(nullptr);
        // Forgets what the setup itself asked of the client, so the tests can compare the whole
        // list.
        client->calls.clear();
    }

    StateStore store;
    ScriptedVideoClient* client = nullptr;
    CVPlayRecorder* recorder = nullptr;
};

TEST_F(PlayRecorderTest, RecordingStartsOnlyOnceTheClientIsReady)
{
    // Before the ready event a start is refused by the recorder itself, and the client hears
    // nothing of it.
    EXPECT_FALSE(recorder->startRecording());
    EXPECT_TRUE(client->calls.empty());
    client->events()->onReadyForRecording();
    EXPECT_TRUE(recorder->startRecording());
    EXPECT_TRUE(recorder->isRecording());
    recorder->pauseRecording();
    recorder->resumeRecording();
    recorder->stopRecording();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(client->calls, (Calls {"record", "pause", "resume", "record stop"}));
}

TEST_F(PlayRecorderTest, TheServiceScreenPausesTheGameAndSilencesItUntilItHides)
{
    PKGameSound* sound = PKGameSound::getInstance();
    // Music on and sound off, deliberately unequal: hiding the screen must bring back each former
    // state, which switching both on would not do.
    sound->setMusicOn(true);
    sound->setSoundOn(false);
    CCDirector* director = CCDirector::sharedDirector();
    director->resume();

    recorder->playVideo(nullptr);
    // Nothing follows the space because no video was given. The request alone pauses nothing; the
    // pause comes with onShown.
    EXPECT_EQ(client->calls, (Calls {"play "}));
    client->events()->onShown();
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(sound->isMusicOn());
    EXPECT_FALSE(sound->isSoundOn());
    client->events()->onHidden();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(sound->isMusicOn());
    EXPECT_FALSE(sound->isSoundOn());
    // The silence must not be kept as the player's choice, so the store still has to hold the
    // settings made above.
    EXPECT_TRUE(store.music);
    EXPECT_FALSE(store.sound);
}

TEST_F(PlayRecorderTest, MetadataSetBeforeTheStopIsMergedIntoThatRecording)
{
    client->events()->onReadyForRecording();
    recorder->startRecording();
    recorder->stopRecording();
    EXPECT_EQ(client->calls, (Calls {"record", "record stop"})) << "no metadata, nothing merged";

    client->calls.clear();
    recorder->startRecording();
    CCDictionary* meta = CCDictionary::create();
    meta->setObject(CCString::create("Kitchen"), "gamename");
    meta->setObject(CCInteger::create(12), "level");
    meta->setObject(CCInteger::create(1530), "score");
    meta->setObject(CCInteger::create(2), "star");
    recorder->setMetaData(meta);
    recorder->stopRecording();
    // Three calls: record, record stop, then the merge, so the metadata set during the recording
    // is sent after the stop.
    ASSERT_EQ(3u, client->calls.size());
    EXPECT_EQ("record stop", client->calls[1]);
    const std::string& merged = client->calls[2];
    // Looked up piece by piece, so the order of the keys in the JSON does not matter. Numbers must
    // arrive unquoted.
    for (const char* part : {"\"gamename\":\"Kitchen\"", "\"level\":12", "\"score\":1530", "\"star\":2"})
        EXPECT_NE(std::string::npos, merged.find(part)) << merged;

    // A later recording (a demo level left through the pause dialog) is not filed under it.
    client->calls.clear();
    // The metadata is used up by the stop it was merged at; kept, it would label this recording
    // with level 12 and its score.
    recorder->startRecording();
    recorder->stopRecording();
    EXPECT_EQ(client->calls, (Calls {"record", "record stop"}));
}

TEST_F(PlayRecorderTest, AFinishedUploadIsAnnouncedWithItsVideoId)
{
    Uploaded heard;
    recorder->uploadLastRecording();
    EXPECT_EQ(client->calls, (Calls {"upload"}));
    client->events()->onUploadStarted(42);
    EXPECT_TRUE(recorder->isUploading());
    // Progress announces nothing; the id goes out once, on completion, when the state also changes
    // from uploading to uploaded.
    client->events()->onUploadProgress(42, 0.5f);
    EXPECT_TRUE(heard.ids.empty());
    client->events()->onUploadCompleted(42);
    EXPECT_EQ(heard.ids, (std::vector<int> {42}));
    EXPECT_FALSE(recorder->isUploading());
    EXPECT_TRUE(recorder->isUploaded());
}

TEST_F(PlayRecorderTest, TheThumbnailCallbackRunsOnceForTheNextThumbnail)
{
    std::vector<std::string> paths;
    client->events()->onThumbnailReadyAtPath("/before.png"); // no callback yet: nothing
    // The callback is dropped after its first use, so /a.png arrives and /b.png does not. A
    // thumbnail from before it was set is not handed over later.
    recorder->setThumbnailCallback([&](const char* path) { paths.emplace_back(path); });
    client->events()->onThumbnailReadyAtPath("/a.png");
    client->events()->onThumbnailReadyAtPath("/b.png");
    EXPECT_EQ(paths, (std::vector<std::string> {"/a.png"}));
}

TEST_F(PlayRecorderTest, TheFaceCameraFollowsItsModeAndIsOffByDefault)
{
    CVEveryplay* bridge = recorder->getBridge();
    ASSERT_NE(nullptr, bridge);
    EXPECT_EQ(CVEveryplay::kFaceCamOff, bridge->getFaceCamMode());
    client->events()->onReadyForRecording();

    bridge->setFaceCamMode(CVEveryplay::kFaceCamVideo);
    recorder->startRecording();
    recorder->stopRecording();
    // The camera is set up after the recording has started: permission, then mode, then start. At
    // the end the recording stops first and the camera after it.
    EXPECT_EQ(client->calls, (Calls {"record", "facecam permission", "facecam video", "facecam start", "record stop",
                                     "facecam stop"}));
    // The stop puts the mode back to off, so each recording with a camera has to choose its mode
    // again.
    EXPECT_EQ(CVEveryplay::kFaceCamOff, bridge->getFaceCamMode());

    client->calls.clear();
    bridge->setFaceCamMode(CVEveryplay::kFaceCamAudio);
    recorder->startRecording();
    // In audio mode on this second recording no permission request is made.
    EXPECT_EQ(client->calls, (Calls {"record", "facecam audio", "facecam start"}));
}

TEST_F(PlayRecorderTest, WithoutASupportingClientEveryCallDoesNothing)
{
    install(false);
    EXPECT_FALSE(recorder->isSupported());
    // Even a ready event delivered straight to the recorder must not open the way to a client that
    // lacks support.
    recorder->onReadyForRecording();
    EXPECT_FALSE(recorder->startRecording());
    recorder->pauseRecording();
    recorder->resumeRecording();
    recorder->stopRecording();
    recorder->playVideo(nullptr);
    recorder->openCommunity();
    recorder->uploadLastRecording();
    recorder->setMetaData(CCDictionary::create());
    EXPECT_TRUE(client->calls.empty());

    // No client at all: the same.
    CVPlayRecorder::purge();
    // From here on client points at an object the shared slot has let go, so only the recorder may
    // be asked.
    kitchen::VideoClient::setShared(nullptr);
    recorder = CVPlayRecorder::getInstance();
    recorder->onReadyForRecording();
    EXPECT_FALSE(recorder->startRecording());
}

} // namespace
