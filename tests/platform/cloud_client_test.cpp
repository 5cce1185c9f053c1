/*
 * Checks the network code from its text helpers up to the cloud client. Escaping, address and
 * error-code rules are tables of input and expected output. The worker tests send requests to a
 * loopback server, or to a scripted transport function that stands in for the network, and the
 * transfer runs on another thread. Answers come back only while the test runs frames of the main
 * loop, so a test waits by running frames, not by blocking. The server's handlers note what
 * arrived under a mutex, and the tests compare that with what was sent.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loop/MainLoop.h"
#include "loop/VirtualClock.h"
#include "platform/cloud/ParseClient.h"
#include "platform/net/HttpWorker.h"
#include "platform/net/ServiceAddress.h"
#include "platform/net/UrlEncoding.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopWait.h"

using namespace kitchen;
using namespace std::chrono_literals;

namespace {

// Escaping works on bytes, not characters, with uppercase hex digits: the two UTF-8 bytes C3 A9 of
// one letter become %C3%A9. A slash is escaped too, so a value put into a path cannot add segments
// to it.
TEST(UrlEncodingTest, EveryByteButTheUnreservedIsEscaped)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"{\"owner\":\"fb1\"}", "%7B%22owner%22%3A%22fb1%22%7D"},
        {"../x?y#z/", "..%2Fx%3Fy%23z%2F"},
        {"\xC3\xA9\n", "%C3%A9%0A"},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlEncoding::component(c.in), c.out) << c.in;
}

TEST(ServiceAddressTest, HttpsUnlessTheServiceRunsOnThisMachine)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"  ", ""},
        {"ws.example.com", "https://ws.example.com"},
        {"https://ws.example.com/", "https://ws.example.com"},
        {"HTTPS://ws.example.com:8443/base//", "https://ws.example.com:8443/base"},
        {"http://127.0.0.1:5000", "http://127.0.0.1:5000"},
        {"http://localhost:5000/", "http://localhost:5000"},
        {"http://[::1]:80", "http://[::1]:80"},
        // refused
        {"http://ws.example.com", ""},
        {"http://127.0.0.1.example.com", ""},
        {"ftp://ws.example.com", ""},
        {"https://user@ws.example.com", ""},
        {"https://ws.example.com/?x=1", ""},
        {"https://ws.example.com#f", ""},
        {"https://", ""},
        {"https://-oProxy=x", ""},
        {"https://[::1", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ServiceAddress::normalise(c.in), c.out) << c.in;
}

// The rows fix an order of precedence. An oversized reply gives 116 even though it did not
// complete, and status 429 gives 155 even when the body has code 100. After that a usable code in
// the body decides; a code of 0 or one that is a string does not count and gives 1. Without a
// usable code, 502 and 503 read as a failed connection, 100, while a 500 gives 1.
TEST(ParseClientTest, ServerAnswersMapToParseErrorCodes)
{
    struct Case {
        bool completed;
        int status;
        std::string body;
        int error;
        bool tooLarge = false;
    } cases[] = {
        {false, 0, "", 100}, // no connection
        {false, 200, "", 116, true}, // a reply larger than its kind's limit
        {true, 200, "{}", 0},
        {true, 201, "{\"objectId\":\"a\"}", 0},
        {true, 429, "{\"code\":100,\"error\":\"Too many\"}", 155}, // the rate limit wins over the body
        {true, 400, "{\"code\":209,\"error\":\"Invalid session token\"}", 209},
        {true, 404, "{\"code\":101,\"error\":\"Object not found.\"}", 101},
        {true, 403, "{\"code\":119}", 119},
        {true, 502, "<html>bad gateway</html>", 100},
        {true, 503, "", 100},
        {true, 500, "oops", 1},
        {true, 400, "{\"code\":0}", 1},
        {true, 400, "{\"code\":\"x\"}", 1},
    };
    for (const Case& c : cases) {
        HttpWorker::Response r;
        r.completed = c.completed;
        r.status = c.status;
        r.body = c.body;
        r.tooLarge = c.tooLarge;
        EXPECT_EQ(ParseClient::errorOf(r), c.error) << c.status << " " << c.body;
    }
}

// A loopback server that notes the order of the requests it receives; "/slow" holds its
// answer until the server stops.
class RecordingServer {
public:
    RecordingServer()
    {
        m_server.routes().Post("/note", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads the list from its own, so
            // both sides take the lock.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bodies.push_back(req.body);
            res.set_content("{}", "application/json");
        });
        // "/bytes?n=N[&chunked=1]": N bytes, with their length announced or sent in chunks.
        m_server.routes().Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            size_t n = std::stoul(req.get_param_value("n"));
            if (req.get_param_value("chunked") != "1") {
                res.set_content(std::string(n, 'x'), "text/plain");
                return;
            }
            // Called again and again with the number of bytes sent so far until it reports done.
            // For n = 102400 it sends 65536 bytes, then 36864, then ends. No length is announced,
            // so the receiver learns the size only by counting.
            res.set_chunked_content_provider("text/plain", [n](size_t offset, httplib::DataSink& sink) {
                if (offset >= n) {
                    sink.done();
                    return true;
                }
                std::string chunk(std::min<size_t>(64 * 1024, n - offset), 'x');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        m_server.routes().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            if (!m_server.holdUntilStopped(60s)) m_slowAnswered = true;
            res.set_content("late", "text/plain");
        });
        // Started after the routes are in place, so no request can meet a half-filled route table.
        m_server.start();
    }
    std::string url(const std::string& path) const { return m_server.url(path); }
    std::vector<std::string> bodies()
    {
        // Returns a copy made under the lock, so the caller can compare it while requests still
        // arrive.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bodies;
    }
    // Whether "/slow" answered before the server stopped (only after a minute).
    bool slowAnswered() const { return m_slowAnswered; }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
    std::atomic<bool> m_slowAnswered {false};
    // Last: its threads stop before the members its handlers use go.
    kitchen_test::LoopbackHttpServer m_server;
};

class HttpWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { m_loop.setDirectorEnabled(false); }

    HttpWorker::Request note(const std::string& body)
    {
        HttpWorker::Request r;
        r.method = "POST";
        r.url = m_server.url("/note");
        r.body = body;
        return r;
    }
    // Answers are delivered by frames of the loop, so waiting means running them; a false result
    // means the condition was not met.
    bool runUntil(const std::function<bool()>& done) { return kitchen_test::runFramesUntil(m_loop, done); }

    // The loop is constructed with this clock, so the clock must be declared first.
    cocos2d::VirtualClock m_clock;
    cocos2d::MainLoop m_loop {m_clock};
    RecordingServer m_server;
};

TEST_F(HttpWorkerTest, RequestsGoOutInOrderAndAnswerOnTheMainLoop)
{
    HttpWorker worker(m_loop);
    std::vector<int> answered;
    for (int i = 0; i < 3; ++i) {
        worker.send(note(std::to_string(i)), [&answered, i](const HttpWorker::Response& r) {
            EXPECT_TRUE(r.completed);
            EXPECT_EQ(r.status, 200);
            answered.push_back(i);
        });
    }
    // No frame has run since the sends, so an answer here could only have come from inside send or
    // from another thread.
    EXPECT_TRUE(answered.empty()) << "never from inside the call";
    ASSERT_TRUE(runUntil([&] { return answered.size() == 3; }));
    EXPECT_EQ(answered, (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(m_server.bodies(), (std::vector<std::string> {"0", "1", "2"}));
    EXPECT_EQ(worker.pendingCount(), 0u);
}

TEST_F(HttpWorkerTest, RepliesPastTheirKindsLimitFail)
{
    HttpWorker worker(m_loop);
    struct Case {
        ReplyKind kind;
        size_t bytes;
        bool chunked;
        bool completed;
    };
    // The limit itself is accepted and one byte more is refused. The chunked rows carry no
    // announced length, so there the limit has to be applied to the bytes as they come in. Records
    // takes 3 MiB but not 50 MiB, which shows that each kind has its own limit.
    const Case cases[] = {
        {ReplyKind::Ack, replyLimit(ReplyKind::Ack), false, true},
        {ReplyKind::Ack, replyLimit(ReplyKind::Ack) + 1, false, false},
        {ReplyKind::Ack, 1024 * 1024, true, false},
        {ReplyKind::Time, 100 * 1024, true, false},
        {ReplyKind::Picture, replyLimit(ReplyKind::Picture) + 1, true, false},
        {ReplyKind::Records, 3 * 1024 * 1024, true, true},
        {ReplyKind::Records, 50 * 1024 * 1024, true, false},
    };
    for (const Case& c : cases) {
        HttpWorker::Request request;
        request.url = m_server.url("/bytes?n=" + std::to_string(c.bytes) + (c.chunked ? "&chunked=1" : ""));
        request.kind = c.kind;
        bool answered = false;
        HttpWorker::Response got;
        worker.send(request, [&](const HttpWorker::Response& r) {
            got = r;
            answered = true;
        });
        // Waits before the next pass, because the callback writes to locals of this one.
        ASSERT_TRUE(runUntil([&] { return answered; }));
        SCOPED_TRACE(std::to_string(c.bytes) + (c.chunked ? " chunked" : ""));
        EXPECT_EQ(got.completed, c.completed);
        EXPECT_EQ(got.tooLarge, !c.completed);
        // A refused reply must not hand over the part already received, hence size 0.
        EXPECT_EQ(got.body.size(), c.completed ? c.bytes : 0u);
    }
}

TEST_F(HttpWorkerTest, AnUploadsProgressReachesTheMainLoopStepByStepBeforeItsAnswer)
{
    // Through libcurl: a body of a few megabytes to the loopback server.
    HttpWorker worker(m_loop);
    HttpWorker::Request big = note(std::string(4 * 1024 * 1024, 'k'));
    std::vector<std::pair<uint64_t, uint64_t>> steps;
    std::thread::id mainThread = std::this_thread::get_id();
    big.uploadProgress = [&](uint64_t sent, uint64_t total) {
        // The transfer runs elsewhere, but progress must arrive on the thread that runs the loop,
        // so callbacks can touch game state without locks.
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        steps.emplace_back(sent, total);
    };
    bool answered = false;
    size_t stepsAtAnswer = 0;
    worker.send(big, [&](const HttpWorker::Response& r) {
        EXPECT_TRUE(r.completed); // the loopback server may refuse so big a note: it was sent
        answered = true;
        // Notes how many steps had arrived by the answer; a step delivered after it would make the
        // final count larger.
        stepsAtAnswer = steps.size();
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(stepsAtAnswer, steps.size()) << "every step comes before the answer";
    const uint64_t bytes = 4 * 1024 * 1024;
    EXPECT_EQ(steps.back().first, bytes);
    EXPECT_EQ(steps.back().second, bytes);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_GT(steps[i].first, steps[i - 1].first) << "at " << i;

    // A transport's reports, however many, come as one per new percent; none after shutdown.
    HttpWorker scripted(m_loop, [](const HttpWorker::Request& request, size_t, const std::atomic<bool>& abort) {
        // Sends 501 reports from 0 to 500 of 1000. Ten reports share each percent, so 0 to 50
        // percent should give 51 calls, the last at 500, the first report of percent 50.
        for (uint64_t sent = 0; sent <= 500; ++sent) request.uploadProgress(sent, 1000);
        while (!abort) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Reached only once the worker has raised the abort flag; these reports cross new percents
        // and still must not be delivered.
        for (uint64_t sent = 501; sent <= 1000; ++sent) request.uploadProgress(sent, 1000);
        return HttpWorker::Response {};
    });
    std::vector<uint64_t> reported;
    HttpWorker::Request request = note("x");
    request.uploadProgress = [&](uint64_t sent, uint64_t) { reported.push_back(sent); };
    scripted.send(request, [](const HttpWorker::Response&) {});
    ASSERT_TRUE(runUntil([&] { return reported.size() == 51; }));
    EXPECT_EQ(reported.front(), 0u);
    EXPECT_EQ(reported.back(), 500u);
    scripted.shutdown(0);
    // Runs frames so that any report wrongly left in the queue would show up in the count.
    for (int i = 0; i < 5; ++i) m_loop.runFrame();
    EXPECT_EQ(reported.size(), 51u);
}

TEST_F(HttpWorkerTest, ShutdownSendsWhatIsQueuedButAnswersNothing)
{
    HttpWorker worker(m_loop);
    int answers = 0;
    for (int i = 0; i < 3; ++i)
        worker.send(note("flush" + std::to_string(i)), [&](const HttpWorker::Response&) { ++answers; });
    // Allows time for the queue to go out, so all three notes reach the server, but their
    // callbacks are dropped even when frames run afterwards.
    worker.shutdown(10);
    EXPECT_EQ(m_server.bodies().size(), 3u);
    for (int i = 0; i < 5; ++i) m_loop.runFrame();
    EXPECT_EQ(answers, 0);
    worker.send(note("late"), [&](const HttpWorker::Response&) { ++answers; });
    EXPECT_EQ(worker.pendingCount(), 0u) << "nothing is taken after shutdown";
}

TEST_F(HttpWorkerTest, ShutdownAbortsTheTransferInFlight)
{
    HttpWorker worker(m_loop);
    HttpWorker::Request slow;
    slow.url = m_server.url("/slow");
    worker.send(slow, [](const HttpWorker::Response&) {});
    // Waits its turn behind the held request, since the worker sends in order, and so must never
    // reach the server.
    worker.send(note("behind"), [](const HttpWorker::Response&) {});
    // The allowance is far shorter than the server's hold of 60 s, so shutdown has to cut the
    // transfer to return.
    worker.shutdown(0.2);
    EXPECT_FALSE(m_server.slowAnswered()) << "the transfer in flight is aborted, not waited out";
    EXPECT_TRUE(m_server.bodies().empty()) << "what waited behind it is dropped";
}

// A record the backend would refuse for its size is not sent: it answers 116 on a later frame.
TEST_F(HttpWorkerTest, ABodyLargerThanTheBackendTakesIsNotSent)
{
    // Atomic because the transport function runs on the worker's thread while the test reads the
    // count.
    std::atomic<int> sent {0};
    // This function takes the place of the network, so the address given to initialize is not
    // contacted.
    ParseClient client(m_loop, "", [&](const HttpWorker::Request&, size_t, const std::atomic<bool>&) {
        ++sent;
        HttpWorker::Response answer;
        answer.completed = true;
        answer.status = 201;
        answer.body = "{\"objectId\":\"o1\"}";
        return answer;
    });
    client.initialize({"app", "key", "http://127.0.0.1:1/parse/"});
    rapidjson::Document fields(rapidjson::kObjectType);
    // The blob alone is as long as the largest body; its key, quotes and braces push the JSON over
    // the limit.
    std::string big(ParseClient::kMaxBodyBytes, 'x');
    fields.AddMember("blob", rapidjson::Value(big.c_str(), fields.GetAllocator()), fields.GetAllocator());
    int error = -1;
    client.createObject("GameDataRecord", fields, [&](int e, const std::string&) { error = e; });
    EXPECT_TRUE(runUntil([&] { return error != -1; }));
    EXPECT_EQ(error, ParseClient::kErrorObjectTooLarge);
    // The same document with a short blob goes through, so the refusal came from the size and left
    // the client usable.
    fields["blob"].SetString("small");
    error = -1;
    client.createObject("GameDataRecord", fields, [&](int e, const std::string&) { error = e; });
    EXPECT_TRUE(runUntil([&] { return error != -1; }));
    EXPECT_EQ(error, 0);
    // Only the small record reached the transport.
    EXPECT_EQ(sent, 1);
}

TEST_F(HttpWorkerTest, AnOfflineClientAnswersConnectionFailedLater)
{
    ParseClient client(m_loop, "");
    // An empty configuration leaves the client offline, yet calls on it must still be answered.
    client.initialize({});
    EXPECT_FALSE(client.isConfigured());
    int error = -1;
    client.deleteObject("HighScore", "x", [&](int e) { error = e; });
    // Still the starting value: the failure must not be reported from inside the call, where the
    // caller may not be ready for it. One frame later it is there.
    EXPECT_EQ(error, -1);
    m_loop.runFrame();
    EXPECT_EQ(error, CloudClient::kErrorConnectionFailed);
}

} // namespace
