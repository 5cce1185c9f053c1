#include "network/CCHttpClient.h"

#include <curl/curl.h>

#include <algorithm>

#include "director/CCDirector.h"
#include "scheduler/CCScheduler.h"

namespace cocos2d::extension {

namespace {

CCHttpClient* s_instance = nullptr;

// A reply larger than this is cut off and reported as a failure.
constexpr size_t kMaxResponseBytes = 64u * 1024u * 1024u;

struct Transfer {
    std::vector<char>* body;
    std::vector<char>* header;
    const std::atomic<bool>* quit;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body->size() + n > kMaxResponseBytes) {
        t->tooLarge = true;
        return 0; // makes libcurl fail the transfer
    }
    t->body->insert(t->body->end(), data, data + n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->header->size() + n <= kMaxResponseBytes) t->header->insert(t->header->end(), data, data + n);
    return n;
}

// Called by libcurl at least once a second, also while connecting: lets shutdown abort.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    return t->quit->load() ? 1 : 0;
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CCHttpClient* CCHttpClient::getInstance()
{
    if (!s_instance) {
        initCurlOnce();
        s_instance = new CCHttpClient();
    }
    return s_instance;
}

void CCHttpClient::destroyInstance()
{
    if (!s_instance) return;
    CCHttpClient* client = s_instance;
    s_instance = nullptr;
    client->shutdown();
    client->release();
}

CCHttpClient::CCHttpClient() = default;

CCHttpClient::~CCHttpClient() { shutdown(); }

void CCHttpClient::shutdown()
{
    m_quit = true;
    m_wake.notify_all();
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
    request->retain();
    m_sent.push_back(request);

    Job job {request,
             request->getRequestType(),
             request->getUrl(),
             std::vector<char>(request->getRequestData(), request->getRequestData() + request->getRequestDataSize()),
             request->getHeaders(),
             m_timeoutForConnect,
             m_timeoutForRead};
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
        if (SEL_HttpResponse selector = request->getSelector()) {
            (target->*selector)(this, response);
        } else if (SEL_CallFuncND selector = request->getCallFuncNDSelector()) {
            (target->*selector)(nullptr, response);
        }
    }
    response->release();
    if (m_sent.empty()) unscheduleDelivery();
    release();
}

void CCHttpClient::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit.load() || !m_jobs.empty(); });
            if (m_quit) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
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

    const char* method = nullptr;
    switch (job.type) {
    case CCHttpRequest::kHttpGet: method = "GET"; break;
    case CCHttpRequest::kHttpPost: method = "POST"; break;
    case CCHttpRequest::kHttpPut: method = "PUT"; break;
    case CCHttpRequest::kHttpDelete: method = "DELETE"; break;
    default: break;
    }
    if (!method) {
        result.error = "unknown request type";
        return result;
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "libcurl could not start a transfer";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Transfer transfer {&result.body, &result.header, &m_quit};
    curl_slist* headers = nullptr;
    for (const std::string& line : job.headers) headers = curl_slist_append(headers, line.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, (long)std::max(0, job.connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, (long)std::max(0, job.readTimeout));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    if (job.type == CCHttpRequest::kHttpGet) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        if (job.type == CCHttpRequest::kHttpPost) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
        }
        if (job.type != CCHttpRequest::kHttpDelete || !job.body.empty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, (long)job.body.size());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
        }
    }

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.code = (int)status;
    if (code != CURLE_OK) {
        if (transfer.tooLarge) {
            result.error = "response too large";
        } else if (errorBuffer[0]) {
            result.error = errorBuffer;
        } else {
            result.error = curl_easy_strerror(code);
        }
    } else if (status < 200 || status > 299) {
        result.error = "HTTP status " + std::to_string(status);
    } else {
        result.succeed = true;
    }

    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace cocos2d::extension
