/*
 * Runs HTTP requests one after another on a worker thread and delivers the responses from a
 * scheduler callback. send() copies a request into a job, the worker turns jobs into results, and
 * dispatchResponseCallbacks() passes them to the target. m_mutex guards these two queues; m_sent,
 * which owns a reference per request sent, has no lock, so sending, delivery and shutdown belong
 * on one thread.
 */
#include "network/CCHttpClient.h"

#include <algorithm>

#include "director/CCDirector.h"
#include "network/CurlTransfer.h"
#include "scheduler/CCScheduler.h"

namespace cocos2d::extension {

namespace {

CCHttpClient* s_httpClient = nullptr;

} // namespace

CCHttpClient* CCHttpClient::getInstance()
{
    if (!s_httpClient) s_httpClient = new CCHttpClient();
    return s_httpClient;
}

void CCHttpClient::destroyInstance()
{
    if (!s_httpClient) return;
    CCHttpClient* client = s_httpClient;
    // Cleared first, so a getInstance() call made during shutdown gets a new client rather than
    // the dying one.
    s_httpClient = nullptr;
    client->shutdown();
    client->release();
}

CCHttpClient::CCHttpClient() = default;

CCHttpClient::~CCHttpClient() { shutdown(); }

// Final, as m_quit is never reset. destroyInstance() and the destructor both come here; the second
// pass finds nothing left to do.
void CCHttpClient::shutdown()
{
    m_quit = true;
    m_wake.notify_all();
    // Waits for a running transfer, which was given m_quit to watch. After this no other thread
    // uses the queues.
    if (m_worker.joinable()) m_worker.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.clear();
        m_results.clear();
    }
    unscheduleDelivery();
    std::vector<CCHttpRequest*> sent;
    sent.swap(m_sent);
    for (CCHttpRequest* request : sent) request->release();
}

void CCHttpClient::ensureWorker()
{
    if (m_worker.joinable()) return;
    m_worker = std::thread([this] { workerLoop(); });
}

unsigned int CCHttpClient::getReadyResponseCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return (unsigned int)m_results.size();
}

void CCHttpClient::send(CCHttpRequest* request)
{
    if (!request) {
        CCLOG("CCHttpClient: send() called without a request");
        return;
    }
    if (m_quit) return;
    // Held until forget() or shutdown(). The worker only carries the pointer along and never
    // follows it.
    request->retain();
    m_sent.push_back(request);

    // The worker reads these copies, so changing the request after send() does not affect the
    // transfer.
    Job job {request,
             request->getRequestType(),
             request->getUrl(),
             std::vector<char>(request->getRequestData(), request->getRequestData() + request->getRequestDataSize()),
             request->getHeaders(),
             m_timeoutForConnect,
             m_timeoutForRead,
             request->getMaxResponseBytes()};
    ensureWorker();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    scheduleDelivery();
}

void CCHttpClient::scheduleDelivery()
{
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    if (!scheduler) return;
    // Already registered, so ten sends in a row still give one callback per frame.
    if (m_pScheduler == scheduler) return;
    unscheduleDelivery(); // the director was replaced since
    m_pScheduler = scheduler;
    m_pScheduler->retain();
    m_pScheduler->scheduleSelector(schedule_selector(CCHttpClient::dispatchResponseCallbacks), this, 0, false);
}

void CCHttpClient::unscheduleDelivery()
{
    if (!m_pScheduler) return;
    m_pScheduler->unscheduleSelector(schedule_selector(CCHttpClient::dispatchResponseCallbacks), this);
    m_pScheduler->release();
    m_pScheduler = nullptr;
}

// Removes one entry and its reference; a request sent twice has two of each.
void CCHttpClient::forget(CCHttpRequest* request)
{
    auto it = std::find(m_sent.begin(), m_sent.end(), request);
    if (it == m_sent.end()) return;
    m_sent.erase(it);
    request->release();
}

// One response per frame, like the engine's own client.
void CCHttpClient::dispatchResponseCallbacks(float)
{
    Result result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_results.empty()) return;
        result = std::move(m_results.front());
        m_results.pop_front();
    }
    CCHttpRequest* request = result.request;
    // A result whose request is no longer listed is dropped. The pointer is only compared here, as
    // it may be stale.
    if (std::find(m_sent.begin(), m_sent.end(), request) == m_sent.end()) return;

    // The callback may send more requests or even destroy the client.
    retain();
    auto* response = new CCHttpResponse(request);
    response->setSucceed(result.succeed);
    response->setResponseCode(result.code);
    response->setResponseData(&result.body);
    response->setResponseHeader(&result.header);
    response->setErrorBuffer(result.error.c_str());
    forget(request); // the response holds the request now

    if (CCObject* target = request->getTarget()) {
        // The response selector wins when both kinds are set; without a target the response is
        // simply released.
        if (SEL_HttpResponse selector = request->getSelector()) {
            (target->*selector)(this, response);
        } else if (SEL_CallFuncND selector = request->getCallFuncNDSelector()) {
            (target->*selector)(nullptr, response);
        }
    }
    response->release();
    if (m_sent.empty()) unscheduleDelivery();
    // May delete the client if the callback destroyed it, so no member may be used after this.
    release();
}

void CCHttpClient::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit.load() || !m_jobs.empty(); });
            // Quitting takes precedence over jobs still waiting.
            if (m_quit) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so send() and delivery are not held up by a slow server.
        Result result = perform(job);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_quit) return;
        m_results.push_back(std::move(result));
    }
}

CCHttpClient::Result CCHttpClient::perform(const Job& job)
{
    Result result;
    result.request = job.request;

    CurlTransfer::Request transfer;
    switch (job.type) {
    case CCHttpRequest::kHttpGet: transfer.method = "GET"; break;
    case CCHttpRequest::kHttpPost: transfer.method = "POST"; break;
    case CCHttpRequest::kHttpPut: transfer.method = "PUT"; break;
    case CCHttpRequest::kHttpDelete: transfer.method = "DELETE"; break;
    default: result.error = "unknown request type"; return result;
    }
    transfer.url = job.url;
    transfer.headers = job.headers;
    transfer.body = job.body;
    transfer.connectTimeout = job.connectTimeout;
    transfer.timeout = job.readTimeout;
    transfer.maxResponseBytes = job.maxResponseBytes;

    CurlTransfer::Result done = CurlTransfer::perform(transfer, &m_quit);
    result.code = done.status;
    result.body = std::move(done.body);
    result.header = std::move(done.header);
    // A transfer that did not finish reports its own error. A 404 did finish, but fails with "HTTP
    // status 404" and still delivers its body; only 200 to 299 succeeds.
    if (!done.completed) {
        result.error = done.error;
    } else if (done.status < 200 || done.status > 299) {
        result.error = "HTTP status " + std::to_string(done.status);
    } else {
        result.succeed = true;
    }
    return result;
}

} // namespace cocos2d::extension
