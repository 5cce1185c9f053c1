#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/sound/SoundKit.h"

namespace kitchen::sound {

// What a kit was asked and what it did, in order: every call (start-up steps, banks,
// objects, suspend, wake-up), every posted (event, object) and every action an event ran.
// Tests and headless scenario runs read it; text() gives one line per entry:
//   call loadBank game_public.bnk ok
//   post 2053560592 91001
//   action play button_click.wav 91001
//   action stop all sound=sizzle.wav fade=0.5
class SoundLog {
public:
    enum class Kind { Call, Post, Action };
    struct Entry {
        Kind kind;
        EventId event = 0;       // Post, Action: the event
        GameObjectId object = 0; // Post, Action: the event's object
        std::string what;        // Call: "name args result"; Action: the action line
    };

    void call(const std::string& what);
    void post(EventId event, GameObjectId object);
    void action(EventId event, GameObjectId object, const std::string& what);
    void clear() { m_entries.clear(); }

    const std::vector<Entry>& entries() const { return m_entries; }
    // Every post, in order.
    std::vector<std::pair<EventId, GameObjectId>> posts() const;
    // Action lines (without the "action " prefix) in order.
    std::vector<std::string> actions() const;
    // Call lines (without the "call " prefix) in order.
    std::vector<std::string> calls() const;
    std::string text() const;
    bool writeTo(const std::string& path) const;

    // "91001", or "global" for the global object.
    static std::string objectName(GameObjectId object);

private:
    std::vector<Entry> m_entries;
};

} // namespace kitchen::sound
