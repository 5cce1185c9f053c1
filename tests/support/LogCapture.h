#pragma once

#include <SDL_log.h>

#include <string>
#include <utility>
#include <vector>

namespace kitchen_test {

// Every line the program logs while it lives, with its priority, down to info (what
// --verbose shows); the log's output and level are restored afterwards.
class LogCapture {
public:
    LogCapture()
    {
        SDL_LogGetOutputFunction(&m_previous, &m_previousData);
        m_previousPriority = SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION);
        SDL_LogSetOutputFunction(&LogCapture::collect, this);
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO);
    }
    ~LogCapture()
    {
        SDL_LogSetOutputFunction(m_previous, m_previousData);
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, m_previousPriority);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines at the priority or above, each as "PRIORITY: message".
    std::vector<std::string> atLeast(SDL_LogPriority priority) const
    {
        std::vector<std::string> out;
        for (const auto& [p, message] : m_lines)
            if (p >= priority) out.push_back(std::string(name(p)) + ": " + message);
        return out;
    }
    // Whether a line of exactly this priority holds the text.
    bool has(SDL_LogPriority priority, const std::string& text) const
    {
        for (const auto& [p, message] : m_lines)
            if (p == priority && message.find(text) != std::string::npos) return true;
        return false;
    }

private:
    static void collect(void* self, int, SDL_LogPriority priority, const char* message)
    {
        static_cast<LogCapture*>(self)->m_lines.emplace_back(priority, message ? message : "");
    }
    static const char* name(SDL_LogPriority p)
    {
        switch (p) {
        case SDL_LOG_PRIORITY_INFO: return "INFO";
        case SDL_LOG_PRIORITY_WARN: return "WARN";
        case SDL_LOG_PRIORITY_ERROR: return "ERROR";
        case SDL_LOG_PRIORITY_CRITICAL: return "CRITICAL";
        default: return "DEBUG";
        }
    }

    SDL_LogOutputFunction m_previous = nullptr;
    void* m_previousData = nullptr;
    SDL_LogPriority m_previousPriority = SDL_LOG_PRIORITY_WARN;
    std::vector<std::pair<SDL_LogPriority, std::string>> m_lines;
};

} // namespace kitchen_test
