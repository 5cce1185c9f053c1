#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kitchen {

// The analytics client of the desktop game: each event is one JSON line appended to a log
// in the documents folder ({"t": wall-clock seconds, "app": the application key, "user":
// the hashed user id, "event": name, then the event's fields}). When the log would grow past
// its size limit it is rotated: log -> log.1 -> log.2 ..., the oldest dropped. The user id
// is never written as it is: only the first 16 hex digits of SHA-256 over the application
// key, a colon and the id.
class AnalyticsLog {
public:
    struct Options {
        std::string path;
        std::string appKey;
        size_t maxBytes = 1 << 20;
        int keptFiles = 3;
        // Seconds since the epoch for the "t" field.
        std::function<double()> now;
        // The player's user id, empty when not signed in.
        std::function<std::string()> userId;
    };
    // A field of an event: text or number.
    struct Field {
        std::string name;
        std::string text;
        double number = 0;
        bool isText = false;
        static Field str(std::string name, std::string value) { return {std::move(name), std::move(value), 0, true}; }
        static Field num(std::string name, double value) { return {std::move(name), "", value, false}; }
    };

    explicit AnalyticsLog(Options options);

    // Appends one event; false when the line could not be written (logged).
    bool write(const std::string& event, const std::vector<Field>& fields);
    // The JSON line of an event, without the line break.
    std::string format(const std::string& event, const std::vector<Field>& fields) const;
    static std::string hashUserId(const std::string& appKey, const std::string& userId);

private:
    void rotate();

    Options m_options;
};

} // namespace kitchen
