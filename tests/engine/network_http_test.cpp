/*
 * Drives CCHttpClient against servers on the loopback address and checks what reaches the callback
 * for good answers, error statuses, timeouts and broken transfers. Responses arrive only while the
 * director runs a frame, so a test sends a request and then pumps frames until the Receiver has
 * recorded an answer. TestServer gives the regular replies; SilentServer and closedPort provide
 * connections that fail. The client, the director and the pool manager are shared singletons, so
 * the fixture takes down the client and director after each case.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "director/CCDirector.h"
#include "network/CCHttpClient.h"
#include "support/LoopbackHttpServer.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace std::chrono_literals;

namespace {

// A loopback server on a free port, answering on its own threads.
class TestServer {
public:
    // The routes are registered before the server starts, so no request can find the table half
    // filled. The handlers run on the server's threads, and the one for "/slow" captures this.
    TestServer()
    {
        httplib::Server& routes = m_server.routes();
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello world", "text/plain");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        routes.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        routes.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        // Sends the request back so that the test can see what went over the wire: the body as it
        // came, and the method and one custom header as response headers.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Echo", req.get_header_value("X-Custom"));
            res.set_header("X-Method", req.method);
            res.set_content(req.body, "application/octet-stream");
        };
        routes.Post("/echo", echo);
        routes.Put("/echo", echo);
        routes.Delete("/echo", echo);
        // Held until the server stops; a client that gives up first never sees the answer.
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Set before the wait, so a test can tell that the request has reached the handler and
            // cut the transfer while it is held.
            m_slowStarted = true;
            if (!m_server.holdUntilStopped(60s)) m_slowAnswered = true;
            res.set_content("late", "text/plain");
        });
        m_server.start();
    }

    std::string url(const std::string& path) const { return m_server.url(path); }
    int port() const { return m_server.port(); }
    bool slowStarted() const { return m_slowStarted; }
    // Whether "/slow" answered before the server stopped (only after a minute).
    bool slowAnswered() const { return m_slowAnswered; }

private:
    // Written by a server thread and read by the test's thread, hence atomic.
    std::atomic<bool> m_slowStarted {false};
    std::atomic<bool> m_slowAnswered {false};
    // Last: its threads stop before the members its handlers use go.
    kitchen_test::LoopbackHttpServer m_server;
};

// Accepts connections and closes them without a word.
class SilentServer {
public:
    // Port 0, left by the zeroed address, makes the system choose a free port, and getsockname
    // reads back which one. The socket listens before the thread starts, so a client can connect
    // as soon as the constructor returns.
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                int c = ::accept(m_fd, nullptr, nullptr);
                // The flag is looked at after accept returns, so a connection that arrives during
                // the shutdown is still closed before the thread ends.
                if (c < 0 || m_stop) {
                    if (c >= 0) ::close(c);
                    return;
                }
                ::close(c);
            }
        });
    }
    // The flag goes up first, so that the thread, once woken, leaves its loop. On Linux shutdown
    // is what wakes a blocked accept; closing the descriptor alone does not. The join is needed
    // because destroying a thread that is still joinable terminates the program.
    ~SilentServer()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort()
{
    // Binds to port 0 to have the system pick a free port, reads the number back and closes the
    // socket without ever listening, so a connection to it is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A copy of what a response said, so the tests can read it after the callback has returned. The
// request pointer is not retained: compare it, but do not follow it after delivery. A code of -1
// means that nothing was recorded, while a failed transfer records 0.
struct Received {
    std::string tag;
    bool succeed = false;
    int code = -1;
    std::string body;
    std::string header;
    std::string error;
    CCHttpRequest* request = nullptr;
    unsigned int frame = 0;
};

// The target of the callbacks; both callback forms end in record. It is a CCObject because the
// client holds a reference to its target, which the tests follow through retainCount.
class Receiver : public CCObject {
public:
    void onResponse(CCHttpClient* client, CCHttpResponse* response)
    {
        EXPECT_EQ(client, CCHttpClient::getInstance());
        record(response);
    }
    void onResponseND(CCNode* node, void* data) { record(static_cast<CCHttpResponse*>(data)); }

    void record(CCHttpResponse* response)
    {
        Received r;
        r.request = response->getHttpRequest();
        r.tag = r.request->getTag();
        r.succeed = response->isSucceed();
        r.code = response->getResponseCode();
        // Body and header are copied by range, not as C strings, so a NUL byte in the body does
        // not cut it short.
        r.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        r.header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
        r.error = response->getErrorBuffer();
        // The frame of delivery lets a test show that two responses came on successive frames.
        r.frame = CCDirector::sharedDirector()->getTotalFrames();
        received.push_back(r);
    }

    std::vector<Received> received;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The receiver starts with one reference, owned by the fixture. TearDown destroys the client,
    // so the timeouts have to be set again for each case.
    void SetUp() override
    {
        receiver = new Receiver();
        CCHttpClient::getInstance()->setTimeoutForConnect(5);
        CCHttpClient::getInstance()->setTimeoutForRead(10);
    }

    // The client goes first, because requests it has not delivered still hold references to the
    // receiver. Only then does the fixture drop its own. The pool is popped last, to release what
    // the steps before it autoreleased.
    void TearDown() override
    {
        CCHttpClient::destroyInstance();
        receiver->release();
        CCDirector::purgeSharedDirector();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // The caller owns the returned request until it passes it to send; a body, headers or another
    // callback can be set in between.
    CCHttpRequest* request(CCHttpRequest::HttpRequestType type, const std::string& url, const char* tag = "")
    {
        auto* r = new CCHttpRequest();
        r->setRequestType(type);
        r->setUrl(url.c_str());
        r->setTag(tag);
        r->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        return r;
    }

    // Gives up the test's reference once the client has the request, so the pointer must not be
    // followed afterwards.
    void send(CCHttpRequest* r)
    {
        CCHttpClient::getInstance()->send(r);
        r->release();
    }

    // One turn of the game's loop: a director frame, in which a response may be delivered, then
    // the pop that releases autoreleased objects. The time step is 1/60 s however long the turn
    // really takes.
    void frame()
    {
        CCDirector::sharedDirector()->mainLoop(1.0f / 60);
        CCPoolManager::sharedPoolManager()->pop();
    }

    // Runs frames (with a short real pause between them) until done() or the deadline, which
    // only bounds a hang.
    template <class Done>
    bool pumpUntil(Done done, std::chrono::milliseconds limit = 60s)
    {
        // The condition is tested after every frame, so a response that has arrived ends the wait
        // without a further pause. The pause leaves the processor to the client's and the server's
        // threads.
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Counts everything in the list, not just what is new, so a test that sends again clears the
    // list first.
    bool waitForResponses(size_t n)
    {
        return pumpUntil([&] { return receiver->received.size() >= n; });
    }

    // One request, start to end.
    Received fetch(CCHttpRequest::HttpRequestType type, const std::string& url)
    {
        send(request(type, url));
        EXPECT_TRUE(waitForResponses(1));
        // On a timeout the list is empty and front() would be undefined; an empty record lets the
        // caller's checks fail instead.
        return receiver->received.empty() ? Received {} : receiver->received.front();
    }

    Receiver* receiver = nullptr;
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndHeaders)
{
    TestServer server;
    CCHttpRequest* r = request(CCHttpRequest::kHttpGet, server.url("/hello"), "greeting");
    // Kept for comparing addresses only, since send gives up the test's reference.
    CCHttpRequest* sent = r;
    send(r);
    ASSERT_TRUE(waitForResponses(1));
    const Received& got = receiver->received[0];
    EXPECT_TRUE(got.succeed);
    EXPECT_EQ(got.code, 200);
    EXPECT_EQ(got.body, "hello world");
    EXPECT_NE(got.header.find("X-Test: yes"), std::string::npos);
    EXPECT_EQ(got.tag, "greeting");
    EXPECT_EQ(got.request, sent);
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(CCHttpClient::getInstance()->getPendingRequestCount(), 0u);
}

TEST_F(HttpClientTest, StatusesOutsideTwoHundredsFailButKeepCodeAndBody)
{
    TestServer server;
    struct Case {
        const char* path;
        int code;
        const char* body;
    };
    // The transfer itself worked here, so the code and the body come through although the response
    // counts as failed. A failure in transport gives code 0 instead.
    for (const Case& c : {Case {"/missing", 404, "nope"}, Case {"/broken", 500, "oops"}}) {
        receiver->received.clear();
        Received got = fetch(CCHttpRequest::kHttpGet, server.url(c.path));
        EXPECT_FALSE(got.succeed) << c.path;
        EXPECT_EQ(got.code, c.code) << c.path;
        EXPECT_EQ(got.body, c.body) << c.path;
        EXPECT_EQ(got.error, "HTTP status " + std::to_string(c.code));
    }
}

TEST_F(HttpClientTest, EmptyBodyWithOkStatusSucceeds)
{
    TestServer server;
    Received got = fetch(CCHttpRequest::kHttpGet, server.url("/empty"));
    EXPECT_TRUE(got.succeed);
    EXPECT_EQ(got.code, 200);
    EXPECT_TRUE(got.body.empty());
}

TEST_F(HttpClientTest, PostPutAndDeleteSendBodyAndHeaders)
{
    TestServer server;
    // The length has to be given: built from the literal alone, the string would stop at the NUL
    // after one byte. The = and & would show up changed if the body were encoded as a form.
    const std::string body("a\0b=c&d", 7); // any bytes, a NUL included
    struct Case {
        CCHttpRequest::HttpRequestType type;
        const char* method;
    };
    for (const Case& c : {Case {CCHttpRequest::kHttpPost, "POST"}, Case {CCHttpRequest::kHttpPut, "PUT"},
                          Case {CCHttpRequest::kHttpDelete, "DELETE"}}) {
        receiver->received.clear();
        CCHttpRequest* r = request(c.type, server.url("/echo"), c.method);
        r->setRequestData(body.data(), (unsigned int)body.size());
        // The server returns the value of X-Custom as X-Echo, which proves that the header was
        // sent.
        r->setHeaders({"X-Custom: abc", "Content-Type: application/octet-stream"});
        send(r);
        ASSERT_TRUE(waitForResponses(1)) << c.method;
        const Received& got = receiver->received[0];
        EXPECT_TRUE(got.succeed) << c.method << ": " << got.error;
        EXPECT_EQ(got.body, body) << c.method;
        EXPECT_NE(got.header.find("X-Echo: abc"), std::string::npos) << c.method;
        EXPECT_NE(got.header.find(std::string("X-Method: ") + c.method), std::string::npos);
    }
}

TEST_F(HttpClientTest, ReadTimeoutGivesAFailure)
{
    TestServer server;
    // One second instead of the fixture's ten; "/slow" holds its answer for up to a minute, so the
    // client's limit is reached first.
    CCHttpClient::getInstance()->setTimeoutForRead(1);
    Received got = fetch(CCHttpRequest::kHttpGet, server.url("/slow"));
    EXPECT_FALSE(got.succeed);
    EXPECT_FALSE(got.error.empty());
    EXPECT_FALSE(server.slowAnswered()) << "the client gave up while the server still held the answer";
}

TEST_F(HttpClientTest, TransportFailuresAreUnsuccessfulResponsesWithText)
{
    TestServer server;
    SilentServer silent;
    const std::vector<std::string> urls = {
        "http://127.0.0.1:" + std::to_string(closedPort()) + "/",        // refused
        "http://127.0.0.1:" + std::to_string(silent.port()) + "/",       // closed without a reply
        "https://127.0.0.1:" + std::to_string(server.port()) + "/hello", // TLS to a plain server
        "file:///etc/hostname",                                          // not http
        "",
    };
    for (const std::string& url : urls) {
        receiver->received.clear();
        Received got = fetch(CCHttpRequest::kHttpGet, url);
        EXPECT_FALSE(got.succeed) << url;
        EXPECT_FALSE(got.error.empty()) << url;
        // No HTTP status was received in any of these cases, so the code stays 0 and the error
        // text is all that explains the failure.
        EXPECT_EQ(got.code, 0) << url;
    }
}

TEST_F(HttpClientTest, UnknownRequestTypeFails)
{
    TestServer server;
    // The URL is one that works, so the failure can come only from the request type.
    Received got = fetch(CCHttpRequest::kHttpUnkown, server.url("/hello"));
    EXPECT_FALSE(got.succeed);
    EXPECT_EQ(got.error, "unknown request type");
}

TEST_F(HttpClientTest, DeliversOneResponsePerFrameInSendOrder)
{
    TestServer server;
    send(request(CCHttpRequest::kHttpGet, server.url("/hello"), "a"));
    send(request(CCHttpRequest::kHttpGet, server.url("/missing"), "b"));
    send(request(CCHttpRequest::kHttpGet, server.url("/empty"), "c"));
    CCHttpClient* client = CCHttpClient::getInstance();
    auto deadline = std::chrono::steady_clock::now() + 60s;
    // Waits without running a frame, so all three responses pile up in the client. Only then can
    // the test tell one delivery per frame from responses that merely arrived one by one.
    while (client->getReadyResponseCount() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(client->getReadyResponseCount(), 3u);
    EXPECT_TRUE(receiver->received.empty()) << "nothing arrives between frames";
    int frames = 0;
    // The first delivery may take up to three frames; from then on each frame has to bring exactly
    // one more.
    while (receiver->received.empty() && frames < 3) {
        frame();
        ++frames;
    }
    ASSERT_EQ(receiver->received.size(), 1u);
    frame();
    ASSERT_EQ(receiver->received.size(), 2u);
    frame();
    ASSERT_EQ(receiver->received.size(), 3u);
    frame();
    EXPECT_EQ(client->getPendingRequestCount(), 0u);
    EXPECT_EQ(receiver->received[0].tag, "a");
    EXPECT_EQ(receiver->received[1].tag, "b");
    EXPECT_EQ(receiver->received[2].tag, "c");
    // If "a" comes on frame n, "b" has to come on n + 1 and "c" on n + 2. The 404 for "b" does not
    // change its place.
    EXPECT_EQ(receiver->received[1].frame, receiver->received[0].frame + 1);
    EXPECT_EQ(receiver->received[2].frame, receiver->received[1].frame + 1);
}

TEST_F(HttpClientTest, TargetIsRetainedUntilDelivery)
{
    TestServer server;
    unsigned int before = receiver->retainCount();
    send(request(CCHttpRequest::kHttpGet, server.url("/hello")));
    // The extra reference keeps the receiver alive while the request is under way, even if its
    // owner lets go; the count goes 1, 2 and back to 1 after the callback.
    EXPECT_EQ(receiver->retainCount(), before + 1);
    ASSERT_TRUE(waitForResponses(1));
    EXPECT_EQ(receiver->retainCount(), before);
}

TEST_F(HttpClientTest, OlderCallbackFormGetsTheResponseAsData)
{
    TestServer server;
    CCHttpRequest* r = request(CCHttpRequest::kHttpGet, server.url("/hello"));
    // Replaces the callback that request() set with the node-and-data form, where the response
    // arrives as an untyped pointer.
    r->setResponseCallback(receiver, callfuncND_selector(Receiver::onResponseND));
    send(r);
    ASSERT_TRUE(waitForResponses(1));
    EXPECT_EQ(receiver->received[0].body, "hello world");
}

TEST_F(HttpClientTest, DestroyInstanceAbortsTheTransferAndDropsCallbacks)
{
    TestServer server;
    unsigned int before = receiver->retainCount();
    // Two requests cover both states: the first is held by the server in mid-transfer, the second
    // waits behind it.
    send(request(CCHttpRequest::kHttpGet, server.url("/slow")));
    send(request(CCHttpRequest::kHttpGet, server.url("/hello")));
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!server.slowStarted() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    // Without this the client could be destroyed before the transfer began, and the case would
    // pass without having aborted anything.
    ASSERT_TRUE(server.slowStarted());

    CCHttpClient::destroyInstance();
    EXPECT_FALSE(server.slowAnswered()) << "the transfer was aborted, not waited out";
    EXPECT_EQ(receiver->retainCount(), before) << "queued requests were released";
    // A leftover callback would need a frame to be delivered, so a few are run before checking
    // that none came.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(receiver->received.empty());
}

TEST_F(HttpClientTest, NullRequestIsIgnored)
{
    // A null request must neither crash nor be counted as pending, since no response would ever
    // take it off the count.
    CCHttpClient::getInstance()->send(nullptr);
    EXPECT_EQ(CCHttpClient::getInstance()->getPendingRequestCount(), 0u);
}

} // namespace
