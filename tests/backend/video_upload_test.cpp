// Gameplay videos against the live local backend: the desktop recorder's upload of the last
// recording with its metadata reaches the video service through the game's front ("cvplay_
// recorder_uploaded"), the community list shows it and it comes back byte for byte; the
// service refuses strangers, other players' uploads, wrong types and bad metadata.
#include "backend/backend_test_support.h"

#if KITCHEN_HAVE_FFMPEG

#include <cstring>
#include <filesystem>

#include "base/CCString.h"
#include "events/CCNotificationCenter.h"
#include "online/CVPlayRecorder.h"
#include "platform/video/RecordingLibrary.h"
#include "platform/video/VideoClientEvents.h"
#include "platform/video/ffmpeg/FfmpegVideoClient.h"
#include "platform/video/ffmpeg/VideoEncoder.h"
#include "support/EncoderWait.h"

namespace {

using backend_test::BackendTest;
using cocos2d::extension::CurlTransfer;

// Collects the ids posted when an upload is done. The tests keep it on the stack, so the
// destructor has to take it out of the notification centre before its memory goes.
class UploadHeard : public cocos2d::CCObject {
public:
    UploadHeard()
    {
        cocos2d::CCNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(UploadHeard::on), CVPlayRecorder::kUploadedNotification, nullptr);
    }
    ~UploadHeard() override { cocos2d::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    void on(cocos2d::CCObject* o)
    {
        auto* id = dynamic_cast<cocos2d::CCInteger*>(o);
        // An object that isn't a CCInteger is kept as -1, so an odd notification still counts and
        // then fails the id checks.
        ids.push_back(id ? id->getValue() : -1);
    }
    std::vector<int> ids;
};

// What a test recording is made of: a moving pattern, noise (megabytes of real video at a
// high bit rate), or a screen that stays black (frames of a few bytes).
struct Shape {
    enum Content { Pattern, Noise, Black };
    // This is the size of the encoded video; record() feeds frames twice as wide and high. Tests
    // fill the struct with a braced list, so the order of the members matters.
    int width = 32, height = 24, frames = 6;
    int64_t bitRate = 2000000;
    Content content = Pattern;
};

// Two ways lead to the service here: call() sends plain requests and shows the raw status, while
// the client tests upload a file made by record() through the game's own code. Both use the
// address that SetUp reads from backend.json.
class VideoUpload : public BackendTest {
protected:
    struct Answer {
        int status = 0;
        std::string body;
        rapidjson::Document json;
    };

    void SetUp() override
    {
        BackendTest::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so the failure
        // has to be asked for before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(kitchen::VideoEncoder::isAvailable()) << "this FFmpeg has no VP8 encoder (libavcodec with libvpx)";
        const char* dir = std::getenv("KITCHEN_BACKEND_DIR");
        // A std::string can't be built from a null pointer, hence the empty fallback when the
        // variable is not set.
        std::ifstream in(std::string(dir ? dir : "") + "/backend.json");
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document json;
        json.Parse(text.str().c_str());
        m_video = backend_test::memberText(json, "video");
        ASSERT_FALSE(m_video.empty()) << "backend.json names no video service";
    }
    void TearDown() override
    {
        // The order runs from user to used: the recorder, then the client it uploads through, and
        // last the base class, whose loop that client was built on.
        CVPlayRecorder::purge();
        kitchen::VideoClient::setShared(nullptr);
        BackendTest::TearDown();
    }

    Answer call(const std::string& method, const std::string& path, const std::string& token,
                const std::string& type = "", const std::string& body = "")
    {
        CurlTransfer::Request r;
        r.method = method;
        r.url = m_video + path;
        if (!type.empty()) r.headers.push_back("Content-Type: " + type);
        // An empty token sends no Authorization header at all, which is how the tests act as a
        // stranger.
        if (!token.empty()) r.headers.push_back("Authorization: Bearer " + token);
        r.body.assign(body.begin(), body.end());
        r.timeout = 20;
        CurlTransfer::Result result = CurlTransfer::perform(r);
        Answer a;
        a.status = result.status;
        a.body.assign(result.body.begin(), result.body.end());
        a.json.Parse(a.body.c_str());
        // A video body is not JSON. An empty object takes its place because rapidjson's member
        // lookups assert on anything but an object; the bytes themselves stay complete in body.
        if (a.json.HasParseError()) a.json.SetObject();
        return a;
    }

    // A real recording of that shape, with metadata, in Documents/Videos.
    std::string record(const std::string& documents, const Shape& shape = {})
    {
        kitchen::RecordingLibrary library(documents, 5, 1 << 30);
        EXPECT_TRUE(library.ensureFolder());
        std::string path = library.newVideoPath(1767225600.0);
        kitchen::VideoEncoder encoder;
        kitchen::VideoEncoder::Options o;
        o.path = path;
        // The frames go in at twice the video's size, 64 by 48 for the default 32 by 24, so the
        // encoder has to scale them too.
        o.sourceWidth = shape.width * 2;
        o.sourceHeight = shape.height * 2;
        o.width = shape.width;
        o.height = shape.height;
        o.bitRate = shape.bitRate;
        std::string error;
        EXPECT_TRUE(encoder.open(o, error)) << error;
        // The fixed seed gives the same noise on each run; the standard lays down the sequence of
        // mt19937.
        std::mt19937 noise(7);
        for (int i = 0; i < shape.frames; ++i) {
            uint8_t* buffer = encoder.acquire(true);
            EXPECT_NE(buffer, nullptr);
            // ASSERT can't be used in a function that returns a value, so failures are reported
            // with EXPECT and end in an empty path.
            if (!buffer) return "";
            const int bytes = o.sourceWidth * o.sourceHeight * 4;
            for (int p = 0; p < bytes; p += 4) {
                // Four bytes a pixel. The fixed value is black with its top byte at 255; memcpy
                // writes it without asking for an aligned buffer.
                uint32_t pixel = shape.content == Shape::Noise ? (uint32_t)noise() : 0xff000000u;
                std::memcpy(buffer + p, &pixel, 4);
            }
            // The cast keeps the value modulo 256: byte 40 is 280, stored as 24, in frame 0, and
            // 310, stored as 54, in frame 1. The shift of 30 a frame is what makes the pattern
            // move.
            for (int p = 0; p < bytes && shape.content == Shape::Pattern; ++p) buffer[p] = (uint8_t)(p * 7 + i * 30);
            encoder.submit(i);
        }
        // The file may be read only after this: until the encoder has finished, the recording is
        // not complete.
        const bool finished = kitchen_test::finishEncoding(encoder).first;
        EXPECT_TRUE(finished) << "the test recording was not finished";
        if (!finished) return "";
        // The temporary stream is closed at the end of the statement, so the metadata is on disk
        // before the path is returned. The upload test expects these same values back in the
        // community list.
        std::ofstream(kitchen::RecordingLibrary::metadataPath(path))
            << "{\"gamename\":\"Kitchen\",\"level\":3,\"score\":120,\"star\":2}";
        return path;
    }

    std::string m_video;
};

TEST_F(VideoUpload, TheLastRecordingReachesTheServiceAndComesBack)
{
    backend_test::Player player = newPlayer();
    std::string documents = m_dir + "/Documents";
    std::string video = record(documents);
    std::string bytes;
    {
        std::ifstream in(video, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        bytes = s.str();
    }
    // record() reports its failures without stopping the test, so an empty or missing file is
    // caught here.
    ASSERT_GT(bytes.size(), 100u);

    kitchen::FfmpegVideoClient::Options options;
    options.documents = documents;
    options.serviceAddress = m_video;
    // The token is asked for through a function; the capture holds its own copy and doesn't depend
    // on player.
    options.accessToken = [token = player.token] { return token; };
    auto client = std::make_unique<kitchen::FfmpegVideoClient>(m_loop, options);
    // The client is new and recorded nothing itself, so it must have found the file in the
    // documents folder.
    ASSERT_EQ(video, client->lastRecording());
    kitchen::VideoClient::setShared(std::move(client));
    CVPlayRecorder* recorder = CVPlayRecorder::getInstance();
    recorder->setParentViewController(nullptr);
    // Has to exist before the upload starts, or the notification could be missed.
    UploadHeard heard;
    recorder->uploadLastRecording();
    ASSERT_TRUE(waitFor([&] { return recorder->isUploaded() || !heard.ids.empty(); }));
    ASSERT_EQ(1u, heard.ids.size());
    EXPECT_FALSE(recorder->isUploading());
    int id = heard.ids[0];

    Answer list = call("GET", "/list", player.token);
    ASSERT_EQ(200, list.status) << list.body;
    bool listed = false;
    for (const auto& v : list.json["data"].GetArray()) {
        // The list may hold videos of other players and tests, so only the entry with the
        // announced id is compared.
        if (!v["id"].IsInt() || v["id"].GetInt() != id) continue;
        listed = true;
        EXPECT_EQ(player.socialId, backend_test::memberText(v, "owner"));
        EXPECT_EQ(3, v["level"].GetInt());
        EXPECT_EQ(120, v["score"].GetInt());
        EXPECT_EQ(2, v["star"].GetInt());
        EXPECT_EQ("Kitchen", backend_test::memberText(v, "gamename"));
        EXPECT_EQ((int)bytes.size(), v["bytes"].GetInt());
    }
    EXPECT_TRUE(listed) << list.body;
    Answer back = call("GET", "/uploads/" + std::to_string(id), player.token);
    EXPECT_EQ(200, back.status);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary videos on a failure.
    EXPECT_TRUE(back.body == bytes) << "the stored video differs from the recording";
}

// The client's own events, as the game's front hears them.
class UploadEvents : public kitchen::VideoClientEvents {
public:
    void onReadyForRecording() override {}
    void onShown() override {}
    void onHidden() override {}
    void onRecordingStarted() override {}
    void onRecordingStopped() override {}
    void onFaceCamStarted() override {}
    void onFaceCamStopped() override {}
    void onFaceCamPermission(bool) override {}
    void onUploadStarted(int id) override { started = id; }
    void onUploadProgress(int, float progress) override { progresses.push_back(progress); }
    void onUploadCompleted(int id) override { completed = id; }
    void onThumbnailReadyAtPath(const std::string&) override {}
    void onThumbnailReadyAtTexture(int, bool) override {}
    // -1 means not heard yet; the test waits until completed is 0 or more.
    int started = -1;
    int completed = -1;
    std::vector<float> progresses;
};

TEST_F(VideoUpload, ABigUploadReportsItsProgressAsItGoes)
{
    backend_test::Player player = newPlayer();
    std::string documents = m_dir + "/Documents";
    // Megabytes of real video: the service decodes every frame of it.
    std::string video = record(documents, {640, 360, 30, 60000000, Shape::Noise});
    // More than 3145728 bytes. Noise hardly compresses, which makes the file big enough for the
    // upload to pass through several steps.
    ASSERT_GT(std::filesystem::file_size(video), 3u << 20);
    kitchen::FfmpegVideoClient::Options options;
    options.documents = documents;
    options.serviceAddress = m_video;
    options.accessToken = [token = player.token] { return token; };
    kitchen::FfmpegVideoClient client(m_loop, options);
    UploadEvents events;
    // This client is not the shared one: its events come straight to the test, without the
    // recorder between.
    client.start(&events);
    client.uploadLastRecording();
    ASSERT_TRUE(waitFor([&] { return events.completed >= 0; }, 60));
    EXPECT_EQ(events.started, events.completed);
    ASSERT_GE(events.progresses.size(), 4u) << "0, some steps on the way, 1";
    EXPECT_EQ(0.f, events.progresses.front());
    EXPECT_EQ(1.f, events.progresses.back());
    int between = 0;
    // Each value must be greater than the one before, so a repeated one fails too. Steps of 0,
    // 0.3, 0.7 and 1 would give between = 2, the least that passes.
    for (size_t i = 1; i < events.progresses.size(); ++i) {
        EXPECT_GT(events.progresses[i], events.progresses[i - 1]) << "at " << i;
        between += events.progresses[i] > 0.f && events.progresses[i] < 1.f;
    }
    EXPECT_GE(between, 2) << "the progress moves while the bytes go";
    // events is declared after client and so is destroyed before it; the client is stopped while
    // its listener still exists.
    client.stop();
}

TEST_F(VideoUpload, TheServiceRefusesWhatItMustNotStore)
{
    backend_test::Player owner = newPlayer();
    // Logged in like the owner, so the 403 answers below are about ownership and not about a
    // missing login.
    backend_test::Player other = newPlayer();
    std::string webm;
    {
        std::ifstream in(record(m_dir + "/Documents"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        webm = s.str();
    }
    // The EBML magic and "webm" alone used to pass for a video.
    std::string magicOnly = "\x1a\x45\xdf\xa3" + std::string(20, '\0') + "webm" + std::string(100, '\x01');

    EXPECT_EQ(401, call("GET", "/list", "").status);
    EXPECT_EQ(401, call("POST", "/uploads", "not-a-token", "application/json", "{}").status);
    EXPECT_EQ(400, call("POST", "/uploads", owner.token, "application/json", "{\"star\":9}").status);
    EXPECT_EQ(400, call("POST", "/uploads", owner.token, "application/json", "{\"level\":\"3\"}").status);
    EXPECT_EQ(415, call("POST", "/uploads", owner.token, "text/plain", "{}").status);
    // An upload takes two steps: the POST checks the metadata and gives an id, the PUT sends the
    // bytes to that id. In between, a GET finds nothing.
    Answer made = call("POST", "/uploads", owner.token, "application/json", "{\"level\":4,\"score\":10,\"star\":1}");
    ASSERT_EQ(201, made.status) << made.body;
    std::string path = "/uploads/" + std::to_string(made.json["id"].GetInt());
    EXPECT_EQ(404, call("GET", path, owner.token).status) << "nothing uploaded yet";
    // The refused PUTs all come before the good one on the same path. That it still answers 200
    // afterwards shows that none of them filled the place or spoilt it.
    EXPECT_EQ(403, call("PUT", path, other.token, "video/webm", webm).status);
    EXPECT_EQ(415, call("PUT", path, owner.token, "image/png", webm).status);
    EXPECT_EQ(400, call("PUT", path, owner.token, "video/webm", std::string(200, 'x')).status);
    Answer fake = call("PUT", path, owner.token, "video/webm", magicOnly);
    EXPECT_EQ(400, fake.status);
    EXPECT_NE(fake.body.find("not a WebM video the game can play"), std::string::npos) << fake.body;
    // The id must be a number as a whole; "1x" is not read as 1.
    EXPECT_EQ(400, call("PUT", "/uploads/1x", owner.token, "video/webm", webm).status);
    EXPECT_EQ(200, call("PUT", path, owner.token, "video/webm", webm).status);
    // A screen that stays black, as a level's fade begins: its frames are a few bytes each,
    // and every one is picture.
    std::string black;
    {
        // A folder of its own keeps this recording apart from the first, as record() passes the
        // same fixed time for both.
        std::ifstream in(record(m_dir + "/Black", {640, 360, 10, 2000000, Shape::Black}), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        black = bytes.str();
    }
    // Only the level is given: score and star may be left out.
    Answer still = call("POST", "/uploads", owner.token, "application/json", "{\"level\":4}");
    ASSERT_EQ(201, still.status) << still.body;
    Answer stillPut
        = call("PUT", "/uploads/" + std::to_string(still.json["id"].GetInt()), owner.token, "video/webm", black);
    EXPECT_EQ(200, stillPut.status) << stillPut.body;
    // A filled upload can't be overwritten, not even by its owner with the same bytes.
    EXPECT_EQ(409, call("PUT", path, owner.token, "video/webm", webm).status);
    EXPECT_EQ(200, call("GET", path, other.token).status) << "the community sees uploaded videos";
    EXPECT_EQ(403, call("DELETE", path, other.token).status);
    EXPECT_EQ(200, call("DELETE", path, owner.token).status) << "the owner deletes their video";
    EXPECT_EQ(404, call("GET", path, other.token).status);
}

} // namespace

#endif
