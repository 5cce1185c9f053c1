#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/ReplyKind.h"

namespace cocos2d {
class MainQueue;
}

namespace kitchen {

// Performs HTTP requests one after another, in the order they were sent, on a worker
// thread of its own, and hands each outcome to its callback on the main loop (which runs
// it even while the director is paused). Used by the online clients, whose requests must
// reach the server in order (an object is created before it is updated).
//
// Every reply is bounded by its request's kind: past the limit the transfer is aborted and
// the request fails (not completed, tooLarge set).
//
// shutdown waits a bounded time for what is queued to finish, then aborts the rest; no
// callback runs after it (nor after destruction). Main thread only, except that transfers
// (and so the transport) run on the worker.
class HttpWorker {
public:
    struct Request {
        std::string method = "GET";
        std::string url;
        std::vector<std::string> headers;
        std::string body;
        ReplyKind kind = ReplyKind::Ack;
        // How far the body's upload is (bytes sent, bytes in all), on the main loop before
        // the request's callback, each time another whole percent has gone; null for none.
        // A transport calls it on the worker; the worker forwards it.
        std::function<void(uint64_t sent, uint64_t total)> uploadProgress;
    };
    struct Response {
        // A status arrived (any status); false for a transport failure.
        bool completed = false;
        int status = 0;
        std::string body;
        std::string error;
        // The reply passed its kind's limit.
        bool tooLarge = false;
        // Seconds the service asks to wait before trying again (its Retry-After), -1 for none.
        int retryAfter = -1;
    };
    using Callback = std::function<void(const Response&)>;
    // Performs one transfer on the worker thread; a reply longer than maxReplyBytes must
    // fail (tooLarge). Aborting must end the transfer soon. The default is libcurl; tests
    // and fuzz targets give stand-ins.
    using Transport
        = std::function<Response(const Request& request, size_t maxReplyBytes, const std::atomic<bool>& abort)>;
    static Transport curlTransport();

    // Seconds allowed to connect and for a whole transfer.
    static constexpr int kConnectTimeout = 10;
    static constexpr int kTransferTimeout = 30;

    explicit HttpWorker(cocos2d::MainQueue& loop, Transport transport = {});
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Queued; ignored after shutdown.
    void send(Request request, Callback done);
    // Waits up to flushSeconds (wall time) for every queued request to be sent, then
    // aborts the one in flight and drops the rest. Callbacks of requests not yet delivered
    // are never called.
    void shutdown(double flushSeconds);
    // Requests queued or in flight.
    size_t pendingCount() const;

private:
    struct Job {
        Request request;
        Callback done;
    };
    // What the worker and the posted deliveries share; outlives the worker.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<Job> jobs;
        bool busy = false;
        bool stopping = false;
        std::atomic<bool> abort {false};
        std::atomic<bool> alive {true};
    };

    static void run(std::shared_ptr<Shared> shared, cocos2d::MainQueue* loop, Transport transport);

    cocos2d::MainQueue& m_loop;
    Transport m_transport;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    bool m_shutDown = false;
};

} // namespace kitchen
