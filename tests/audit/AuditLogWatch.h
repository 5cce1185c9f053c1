#pragma once

#include <SDL_log.h>

#include <mutex>
#include <string>
#include <vector>

#include "AuditFinding.h"

// Watches the program's log while the walk runs for what a player would miss without a word
// on screen: a picture asked for by a frame name that no loaded sheet holds ("frame 'x.png'
// not found", from the frame cache, an armature's display or a layout's widget). Every line
// goes on to the log as before. The lines are told per screen: those logged since the
// last screen was audited belong to the next one (it is being built meanwhile).
class AuditLogWatch {
public:
    AuditLogWatch();
    ~AuditLogWatch();
    AuditLogWatch(const AuditLogWatch&) = delete;
    AuditLogWatch& operator=(const AuditLogWatch&) = delete;

    // The frames missed since the last call, as findings of the screen ("frame-missing", the
    // frame's name as the node path).
    std::vector<AuditFinding> take(const std::string& screen);

    // The frame name in a log line that says a frame was not found; empty for any other line.
    static std::string missingFrame(const std::string& line);

private:
    static void output(void* self, int category, SDL_LogPriority priority, const char* message);

    SDL_LogOutputFunction m_previous = nullptr;
    void* m_previousData = nullptr;
    std::mutex m_mutex; // loading threads log too
    std::vector<std::string> m_lines;
};
