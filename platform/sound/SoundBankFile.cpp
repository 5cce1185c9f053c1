/*
 * Turns the JSON text of a sound bank into a map from event id to a list of actions, checking each
 * field it reads on the way. load reads the file and hands its text to parse, which clears the old
 * contents and lets parseInto fill the map event by event. The first fault ends the work with a
 * reason in error, to which load adds the path. After a successful parse, actionsFor and
 * soundFiles only read the map.
 */
#include "platform/sound/SoundBankFile.h"

#include <fstream>
#include <set>
#include <sstream>

#include <rapidjson/document.h>

#include "support/JsonText.h"

namespace kitchen::sound {

// The spellings match those parseType accepts, so a new Type needs an entry in both places.
const char* SoundAction::typeName(Type type)
{
    switch (type) {
    case Type::Play: return "play";
    case Type::Stop: return "stop";
    case Type::Pause: return "pause";
    case Type::Resume: return "resume";
    case Type::StopAll: return "stopAll";
    case Type::Mute: return "mute";
    case Type::Unmute: return "unmute";
    }
    return "?";
}

namespace {

// The match is exact and case-sensitive; when nothing matches, type keeps its old value.
bool parseType(const std::string& s, SoundAction::Type& type)
{
    static const std::pair<const char*, SoundAction::Type> types[] = {
        {"play", SoundAction::Type::Play},       {"stop", SoundAction::Type::Stop},
        {"pause", SoundAction::Type::Pause},     {"resume", SoundAction::Type::Resume},
        {"stopAll", SoundAction::Type::StopAll}, {"mute", SoundAction::Type::Mute},
        {"unmute", SoundAction::Type::Unmute},
    };
    for (const auto& [name, t] : types) {
        if (s == name) {
            type = t;
            return true;
        }
    }
    return false;
}

// Sounds sit next to the bank: a plain file name, nothing that climbs out of the folder.
bool plainFileName(const std::string& s)
{
    return !s.empty() && s.find('/') == std::string::npos && s.find('\\') == std::string::npos && s != "." && s != "..";
}

// A missing key counts as success and leaves out at its default. Both bounds are allowed: with a
// range of 0 to 4, a gain of 4 passes and 4.5 fails. Writing the test as a negated "in range" also
// refuses NaN, which compares false with everything.
bool readNumber(const rapidjson::Value& a, const char* key, double lo, double hi, double& out)
{
    if (!a.HasMember(key)) return true;
    if (!a[key].IsNumber()) return false;
    double v = a[key].GetDouble();
    if (!(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

} // namespace

bool SoundBankFile::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// parseInto stores events as it goes, so a fault in the third event leaves two in the map;
// clearing here keeps callers from seeing half a bank. The contents from before the call are gone
// in either case.
bool SoundBankFile::parse(const std::string& json, std::string& error)
{
    m_events.clear();
    m_name.clear();
    if (!parseInto(json, error)) {
        m_events.clear(); // a bad bank is refused whole
        m_name.clear();
        return false;
    }
    return true;
}

bool SoundBankFile::parseInto(const std::string& json, std::string& error)
{
    rapidjson::Document doc;
    std::string why;
    if (!cocos2d::JsonText::parse(doc, json.data(), json.size(), why)) {
        error = "not JSON: " + why;
        return false;
    }
    // Type checks come before each getter because rapidjson asserts on a getter that does not fit
    // the value. The std::string makes this a comparison of text, not of pointers.
    if (!doc.IsObject() || !doc.HasMember("format") || !doc["format"].IsString()
        || std::string(doc["format"].GetString()) != "kitchen-bank") {
        error = "not a kitchen-bank file";
        return false;
    }
    if (!doc.HasMember("version") || !doc["version"].IsInt() || doc["version"].GetInt() != 1) {
        error = "unsupported bank version";
        return false;
    }
    // The name is optional; without it name() stays empty and the bank still loads.
    if (doc.HasMember("bank") && doc["bank"].IsString()) m_name = doc["bank"].GetString();
    if (!doc.HasMember("events") || !doc["events"].IsArray()) {
        error = "no \"events\" array";
        return false;
    }
    for (const auto& e : doc["events"].GetArray()) {
        // IsUint limits ids to what EventId can hold: -1 and 4294967296 are both refused.
        if (!e.IsObject() || !e.HasMember("id") || !e["id"].IsUint() || !e.HasMember("actions")
            || !e["actions"].IsArray()) {
            error = "an event needs an unsigned \"id\" and an \"actions\" array";
            return false;
        }
        EventId id = e["id"].GetUint();
        // emplace below would keep the first entry and silently drop the second, so a repeated id
        // has to be caught here.
        if (m_events.count(id)) {
            error = "event " + std::to_string(id) + " appears twice";
            return false;
        }
        std::vector<SoundAction> actions;
        for (const auto& a : e["actions"].GetArray()) {
            SoundAction action;
            std::string where = "event " + std::to_string(id) + ": ";
            if (!a.IsObject() || !a.HasMember("type") || !a["type"].IsString()
                || !parseType(a["type"].GetString(), action.type)) {
                error = where + "unknown action type";
                return false;
            }
            if (a.HasMember("sound")) {
                if (!a["sound"].IsString()) {
                    error = where + "\"sound\" must be a file name";
                    return false;
                }
                action.sound = a["sound"].GetString();
                // An empty name passes here because only a play action must have one, which is
                // checked next. For a stop, pause or resume, empty means every sound.
                if (!action.sound.empty() && !plainFileName(action.sound)) {
                    error = where + "\"sound\" must be a file next to the bank";
                    return false;
                }
            }
            if (action.type == SoundAction::Type::Play && action.sound.empty()) {
                error = where + "a play action needs a sound";
                return false;
            }
            if (a.HasMember("target")) {
                // A value that is not a string becomes "", which then fails the same test as an
                // unknown word.
                std::string target = a["target"].IsString() ? a["target"].GetString() : "";
                if (target != "object" && target != "all") {
                    error = where + "\"target\" must be object or all";
                    return false;
                }
                action.allObjects = target == "all";
            }
            // Comes after "target" has been read, so a stopAll reaches every object even if the
            // bank says "object".
            if (action.type == SoundAction::Type::StopAll) action.allObjects = true;
            if (a.HasMember("bus")) {
                std::string bus = a["bus"].IsString() ? a["bus"].GetString() : "";
                if (bus != "sfx" && bus != "music") {
                    error = where + "\"bus\" must be sfx or music";
                    return false;
                }
                action.bus = bus;
            }
            // delay and fade are in seconds, at most 60. Each field that is absent keeps the
            // default from SoundAction.
            if (!readNumber(a, "gain", 0, 4, action.gain) || !readNumber(a, "delay", 0, 60, action.delay)
                || !readNumber(a, "fade", 0, 60, action.fade)) {
                error = where + "gain, delay or fade out of range";
                return false;
            }
            if (a.HasMember("loop")) {
                if (!a["loop"].IsBool()) {
                    error = where + "\"loop\" must be true or false";
                    return false;
                }
                action.loop = a["loop"].GetBool();
            }
            actions.push_back(std::move(action));
        }
        m_events.emplace(id, std::move(actions));
    }
    return true;
}

// The pointer leads into m_events and is good until the next parse or the end of this object. An
// event with an empty "actions" array gives an empty list, not null.
const std::vector<SoundAction>* SoundBankFile::actionsFor(EventId event) const
{
    auto it = m_events.find(event);
    return it == m_events.end() ? nullptr : &it->second;
}

// The set gives each file once, in sorted order, however many events play it. Sounds named by
// other actions are left out: those names only pick among voices and need no sample.
std::vector<std::string> SoundBankFile::soundFiles() const
{
    std::set<std::string> files;
    for (const auto& [id, actions] : m_events)
        for (const SoundAction& a : actions)
            if (a.type == SoundAction::Type::Play) files.insert(a.sound);
    return {files.begin(), files.end()};
}

} // namespace kitchen::sound
