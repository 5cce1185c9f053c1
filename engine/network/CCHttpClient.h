#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "network/CCHttpRequest.h"
#include "network/CCHttpResponse.h"

namespace cocos2d {
class CCScheduler;
}

namespace cocos2d::extension {

// The shared HTTP client (libcurl with OpenSSL; certificates are verified). Requests are
// performed one after another on a single worker thread; finished responses wait in a
// queue and are delivered on the main thread, at most one per frame, by a selector on the
// director's scheduler — so nothing arrives while the director is paused. A request (and
// through it the callback target) stays retained until its response is delivered.
//
// Only http and https URLs are fetched. Failures (refused or timed-out connections, TLS
// errors, a server that closes without answering, non-2xx statuses) arrive as responses
// whose isSucceed() is false, with the reason in getErrorBuffer().
//
// Main thread only. destroyInstance() stops the worker (aborting a transfer in progress)
// and drops undelivered requests without calling their callbacks.
class CCHttpClient : public CCObject {
public:
    static CCHttpClient* getInstance();
    static void destroyInstance();

    // Queues the request (retained). A null request is ignored.
    void send(CCHttpRequest* request);

    // Seconds; 0 means no limit. Apply to requests sent afterwards.
    void setTimeoutForConnect(int value) { m_timeoutForConnect = value; }
    int getTimeoutForConnect() const { return m_timeoutForConnect; }
    // Limit for the whole transfer after the request was handed to libcurl.
    void setTimeoutForRead(int value) { m_timeoutForRead = value; }
    int getTimeoutForRead() const { return m_timeoutForRead; }

    // Requests sent whose response has not been delivered yet.
    unsigned int getPendingRequestCount() const { return (unsigned int)m_sent.size(); }
    // Responses that are finished and wait for a frame to be delivered (any thread).
    unsigned int getReadyResponseCount() const;

private:
    struct Job {
        CCHttpRequest* request; // identity only; the reference is held in m_sent
        CCHttpRequest::HttpRequestType type;
        std::string url;
        std::vector<char> body;
        std::vector<std::string> headers;
        int connectTimeout;
        int readTimeout;
        size_t maxResponseBytes;
    };
    struct Result {
        CCHttpRequest* request;
        bool succeed = false;
        int code = 0;
        std::vector<char> body;
        std::vector<char> header;
        std::string error;
    };

    CCHttpClient();
    ~CCHttpClient() override;

    void dispatchResponseCallbacks(float delta);
    void ensureWorker();
    void shutdown();
    void workerLoop();
    Result perform(const Job& job);
    void scheduleDelivery();
    void unscheduleDelivery();
    void forget(CCHttpRequest* request);

    int m_timeoutForConnect = 30;
    int m_timeoutForRead = 60;

    std::vector<CCHttpRequest*> m_sent;  // retained; main thread
    CCScheduler* m_pScheduler = nullptr; // retained while delivery is scheduled

    std::thread m_worker;
    mutable std::mutex m_mutex; // guards m_jobs and m_results
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::deque<Result> m_results;
    std::atomic<bool> m_quit {false};
};

} // namespace cocos2d::extension
