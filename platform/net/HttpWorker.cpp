#include "platform/net/HttpWorker.h"

#include <chrono>

#include "loop/MainLoop.h"
#include "network/CurlTransfer.h"

namespace kitchen {

HttpWorker::HttpWorker(cocos2d::MainLoop& loop) : m_loop(loop), m_shared(std::make_shared<Shared>()) {}

HttpWorker::~HttpWorker() { shutdown(0); }

void HttpWorker::send(Request request, Callback done)
{
    if (m_shutDown) return;
    if (!m_thread.joinable()) m_thread = std::thread(run, m_shared, &m_loop);
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->jobs.push_back(Job {std::move(request), std::move(done)});
    }
    m_shared->wake.notify_one();
}

size_t HttpWorker::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->jobs.size() + (m_shared->busy ? 1 : 0);
}

void HttpWorker::shutdown(double flushSeconds)
{
    if (m_shutDown) return;
    m_shutDown = true;
    m_shared->alive = false;
    {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        if (flushSeconds > 0) {
            m_shared->idle.wait_for(lock, std::chrono::duration<double>(flushSeconds),
                                    [this] { return m_shared->jobs.empty() && !m_shared->busy; });
        }
        m_shared->stopping = true;
        m_shared->jobs.clear();
    }
    m_shared->abort = true;
    m_shared->wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void HttpWorker::run(std::shared_ptr<Shared> shared, cocos2d::MainLoop* loop)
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
        cocos2d::extension::CurlTransfer::Request transfer;
        transfer.method = job.request.method;
        transfer.url = job.request.url;
        transfer.headers = job.request.headers;
        transfer.body.assign(job.request.body.begin(), job.request.body.end());
        transfer.connectTimeout = kConnectTimeout;
        transfer.timeout = kTransferTimeout;
        cocos2d::extension::CurlTransfer::Result done
            = cocos2d::extension::CurlTransfer::perform(transfer, &shared->abort);

        Response response;
        response.completed = done.completed;
        response.status = done.status;
        response.body.assign(done.body.begin(), done.body.end());
        response.error = done.error;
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
