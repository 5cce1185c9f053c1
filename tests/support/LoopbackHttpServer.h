#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kitchen_test {

// An HTTP server on a free loopback port for network tests, answering on its own threads.
// Set the routes (routes()) before start(). Handlers that wait may wait on holdUntilStopped,
// which returns when the server is being destroyed, so a test never hangs on them.
class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    ~LoopbackHttpServer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }

    httplib::Server& routes() { return m_server; }

    void start()
    {
        using namespace std::chrono_literals;
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop() that comes before the listen loop starts is lost and the join hangs. The
        // limit only bounds a hang (a loaded sanitizer run starts threads slowly).
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }

    // Blocks a handler until the server stops (at most the given time); whether it stopped.
    bool holdUntilStopped(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_wake.wait_for(lock, limit, [this] { return m_stopping; });
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace kitchen_test
