/*
 * Collects calls, posts and actions in one list, so their order relative to each other is kept.
 * The posts, actions and calls methods each copy out one kind, while text walks the whole list and
 * writes a line per entry.
 */
#include "platform/sound/SoundLog.h"

#include "platform/CCFileUtils.h"

namespace kitchen::sound {

// A call belongs to no event, so both ids are 0.
void SoundLog::call(const std::string& what) { m_entries.push_back({Kind::Call, 0, 0, what}); }

void SoundLog::post(EventId event, GameObjectId object) { m_entries.push_back({Kind::Post, event, object, {}}); }

void SoundLog::action(EventId event, GameObjectId object, const std::string& what)
{
    m_entries.push_back({Kind::Action, event, object, what});
}

std::vector<std::pair<EventId, GameObjectId>> SoundLog::posts() const
{
    std::vector<std::pair<EventId, GameObjectId>> out;
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Post) out.emplace_back(e.event, e.object);
    return out;
}

std::vector<std::string> SoundLog::actions() const
{
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Action) out.push_back(e.what);
    return out;
}

std::vector<std::string> SoundLog::calls() const
{
    std::vector<std::string> out;
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Call) out.push_back(e.what);
    return out;
}

std::string SoundLog::objectName(GameObjectId object)
{
    // As a number the global object would read 18446744073709551615.
    return object == kGlobalObject ? std::string("global") : std::to_string(object);
}

std::string SoundLog::text() const
{
    std::string out;
    for (const Entry& e : m_entries) {
        switch (e.kind) {
        case Kind::Call: out += "call " + e.what; break;
        case Kind::Post: out += "post " + std::to_string(e.event) + " " + objectName(e.object); break;
        // Only the action line is written; the event id stays in the entry.
        case Kind::Action: out += "action " + e.what; break;
        }
        out += '\n';
    }
    return out;
}

bool SoundLog::writeTo(const std::string& path) const
{
    // Writes the whole log each time and keeps the entries.
    return cocos2d::CCFileUtils::sharedFileUtils()->writeFileAtomically(path, text());
}

} // namespace kitchen::sound
