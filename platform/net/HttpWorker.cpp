/*
 * Runs queued HTTP jobs on one thread and brings their results back to the main loop. send puts a
 * job in the shared queue and wakes run, which takes one job at a time, calls the transport with
 * no lock held and posts the outcome as a closure. The mutex guards the queue, busy and stopping;
 * alive and abort are atomics read without it. Thread and closures hold this state by shared_ptr,
 * so a closure that runs after the worker object is gone can still see that alive is false.
 */
#include "platform/net/HttpWorker.h"

#include <algorithm>
#include <chrono>

#include "loop/MainQueue.h"
#include "network/CurlTransfer.h"
#include "platform/net/UploadRefusal.h"

namespace kitchen {

HttpWorker::Transport HttpWorker::curlTransport()
{
    return [](const Request& request, size_t maxReplyBytes, const std::atomic<bool>& abort) {
        cocos2d::extension::CurlTransfer::Request transfer;
        transfer.method = request.method;
        transfer.url = request.url;
        transfer.headers = request.headers;
        transfer.body.assign(request.body.begin(), request.body.end());
        transfer.connectTimeout = kConnectTimeout;
        transfer.timeout = kTransferTimeout;
        transfer.maxResponseBytes = maxReplyBytes;
        transfer.uploadProgress = request.uploadProgress;
        cocos2d::extension::CurlTransfer::Result done = cocos2d::extension::CurlTransfer::perform(transfer, &abort);
        Response response;
        response.completed = done.completed;
        response.status = done.status;
        response.body.assign(done.body.begin(), done.body.end());
        response.error = done.error;
        response.tooLarge = done.tooLarge;
        response.retryAfter = UploadRefusal::retryAfterIn(std::string(done.header.begin(), done.header.end()));
        return response;
    };
}

HttpWorker::HttpWorker(cocos2d::MainQueue& loop, Transport transport) :
    m_loop(loop), m_transport(transport ? std::move(transport) : curlTransport()), m_shared(std::make_shared<Shared>())
{
}

HttpWorker::~HttpWorker() { shutdown(0); }

void HttpWorker::send(Request request, Callback done)
{
    if (m_shutDown) return;
    // The thread gets its own handle on the shared state but only a bare pointer to the loop, so
    // the loop must outlive the join in shutdown.
    if (!m_thread.joinable()) m_thread = std::thread(run, m_shared, &m_loop, m_transport);
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->jobs.push_back(Job {std::move(request), std::move(done)});
    }
    m_shared->wake.notify_one();
}

size_t HttpWorker::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // A job leaves the queue and sets busy under one lock, so it is never missed between the two.
    return m_shared->jobs.size() + (m_shared->busy ? 1 : 0);
}

void HttpWorker::shutdown(double flushSeconds)
{
    if (m_shutDown) return;
    m_shutDown = true;
    // Cleared before the flush, so requests that finish while it waits are sent but their
    // callbacks stay uncalled.
    m_shared->alive = false;
    {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        if (flushSeconds > 0) {
            // The wait frees the mutex so run can go on taking jobs; an empty queue is not enough,
            // since the last job may still be in transfer.
            m_shared->idle.wait_for(lock, std::chrono::duration<double>(flushSeconds),
                                    [this] { return m_shared->jobs.empty() && !m_shared->busy; });
        }
        // Set under the mutex, or run could test its condition, miss the wake-up and sleep on
        // while join waits for ever.
        m_shared->stopping = true;
        m_shared->jobs.clear();
    }
    // Comes after the flush, or it would cut off the very transfer being waited for; join then
    // lasts until the transport returns.
    m_shared->abort = true;
    m_shared->wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void HttpWorker::run(std::shared_ptr<Shared> shared, cocos2d::MainQueue* loop, Transport transport)
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
            if (shared->stopping) return;
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            shared->busy = true;
        }
        size_t limit = replyLimit(job.request.kind);
        if (job.request.uploadProgress) {
            // libcurl reports many times a second: the main loop hears each new percent once.
            auto onMain
                = std::make_shared<std::function<void(uint64_t, uint64_t)>>(std::move(job.request.uploadProgress));
            job.request.uploadProgress
                = [shared, loop, onMain, lastPercent = -1](uint64_t sent, uint64_t total) mutable {
                      if (total == 0 || !shared->alive) return;
                      // Integer division: 50 of 200 and 51 of 200 both give 25, so the second is
                      // dropped; lastPercent starts at -1 so that 0 is reported too.
                      int percent = (int)(std::min(sent, total) * 100 / total);
                      if (percent <= lastPercent) return;
                      lastPercent = percent;
                      loop->post([shared, onMain, sent, total] {
                          if (shared->alive) (*onMain)(sent, total);
                      });
                  };
        }
        Response response = transport(job.request, limit, shared->abort);
        // A body of exactly the limit passes: for Time, 4096 bytes are delivered and 4097 are not.
        if (response.tooLarge || response.body.size() > limit) {
            // Whatever the transport did, nothing past the limit reaches a reader.
            response = Response {};
            response.tooLarge = true;
            response.error = "response too large";
        }
        // After shutdown the main loop may be gone too: deliver nothing.
        if (shared->alive) {
            loop->post([shared, callback = std::move(job.done), response = std::move(response)] {
                if (shared->alive && callback) callback(response);
            });
        }
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->busy = false;
            if (shared->jobs.empty()) shared->idle.notify_all();
        }
    }
}

} // namespace kitchen
