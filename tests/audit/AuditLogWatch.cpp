/*
 * Hooks SDL's log output for the lifetime of the object, keeps the lines that report a missing
 * frame and passes every message on to the previous output. Any logging thread may add lines, so
 * the buffer is guarded by a mutex; take empties it and turns it into findings, one per frame
 * name.
 */
#include "AuditLogWatch.h"

#include <algorithm>

AuditLogWatch::AuditLogWatch()
{
    // Must come before the set call, or m_previous would be this class's own output and each
    // message would call itself without end.
    SDL_LogGetOutputFunction(&m_previous, &m_previousData);
    SDL_LogSetOutputFunction(&AuditLogWatch::output, this);
}

AuditLogWatch::~AuditLogWatch() { SDL_LogSetOutputFunction(m_previous, m_previousData); }

void AuditLogWatch::output(void* self, int category, SDL_LogPriority priority, const char* message)
{
    auto* watch = static_cast<AuditLogWatch*>(self);
    const std::string line = message ? message : "";
    if (!missingFrame(line).empty()) {
        // The lock ends with this block, so the previous output runs without it.
        std::lock_guard<std::mutex> lock(watch->m_mutex);
        watch->m_lines.push_back(line);
    }
    if (watch->m_previous) watch->m_previous(watch->m_previousData, category, priority, message);
}

std::string AuditLogWatch::missingFrame(const std::string& line)
{
    // "CCSpriteFrameCache: frame 'x.png' not found", "... sprite frame 'x.png' not found; ...".
    const std::string opening = "frame '";
    const std::string closing = "' not found";
    const size_t end = line.find(closing);
    if (end == std::string::npos) return "";
    // Searches backwards for the opening nearest the closing. In "frame 'x.png' not found" start
    // is 0, name 7 and end 12, which gives the five characters "x.png".
    const size_t start = line.rfind(opening, end);
    if (start == std::string::npos) return "";
    const size_t name = start + opening.size();
    // In "frame ' not found" both patterns share one quote, so end is 6 and name 7; the unsigned
    // difference would wrap.
    return end > name ? line.substr(name, end - name) : "";
}

std::vector<AuditFinding> AuditLogWatch::take(const std::string& screen)
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lines.swap(m_lines);
    }
    // One finding a frame a screen, with how often it was missed.
    std::vector<std::pair<std::string, int>> frames;
    // Runs parallel to frames: the same index holds the line that first named that frame.
    std::vector<std::string> firstLine;
    for (const std::string& line : lines) {
        const std::string frame = missingFrame(line);
        auto at = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.first == frame; });
        if (at != frames.end()) {
            ++at->second;
            continue;
        }
        frames.emplace_back(frame, 1);
        firstLine.push_back(line);
    }
    std::vector<AuditFinding> out;
    for (size_t i = 0; i < frames.size(); ++i)
        out.push_back({"frame-missing", screen, frames[i].first, "",
                       "asked for " + std::to_string(frames[i].second) + " time(s) before any loaded sheet held it: \""
                           + firstLine[i] + "\""});
    return out;
}
