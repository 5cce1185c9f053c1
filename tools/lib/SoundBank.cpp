/*
 * Converts a hand-written JSON list of sound events into a bank file. build loads the source,
 * collects recipe names from the sounds folder, lets readSource validate and convert the events,
 * and writes the text from toJson only if no problem was found. Problems go to the shared
 * Diagnostics, and readSource judges success by whether the message count grew. Defaults are
 * filled in while reading, so toJson can write fixed fields for each action type without checking
 * them again.
 */
#include "SoundBank.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "FileIo.h"

namespace tools {

// An empty knownSounds turns the recipe check off. Reading goes on after most errors so that one
// run reports many of them; on false, events may therefore hold incomplete entries and must not be
// written.
bool SoundBank::readSource(const JsonDocument& doc, const std::vector<std::string>& knownSounds,
                           std::vector<Event>& events, Diagnostics& diag)
{
    size_t before = diag.messages().size();
    const auto& root = doc.root();
    if (!root.IsObject() || !root.HasMember("events") || !root["events"].IsArray()) {
        doc.error(diag, "", "a bank must be an object with an \"events\" array");
        return false;
    }
    doc.checkKeys(diag, "", root, {"events"});
    // Maps each id to the path of the event that first used it; emplace refuses a second
    // insertion, which is how duplicates are found.
    std::map<uint32_t, std::string> seen;
    const auto& list = root["events"];
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        std::string p = JsonDocument::child("/events", i);
        const auto& e = list[i];
        if (!e.IsObject()) {
            doc.error(diag, p, "an event must be an object");
            continue;
        }
        doc.checkKeys(diag, p, e, {"id", "name", "actions"});
        Event event;
        // IsUint refuses negative numbers, fractions and values above 4294967295. An event with a
        // bad id is still read further, so faults in its actions show up in the same run.
        if (!e.HasMember("id") || !e["id"].IsUint()) {
            doc.error(diag, p + "/id", "\"id\" must be an unsigned 32-bit integer (decimal)");
        } else {
            event.id = e["id"].GetUint();
            auto [it, fresh] = seen.emplace(event.id, p);
            if (!fresh) doc.error(diag, p + "/id", "event id " + std::to_string(event.id) + " appears twice");
        }
        if (e.HasMember("name")) {
            if (!e["name"].IsString())
                doc.error(diag, p + "/name", "\"name\" must be a string");
            else
                event.name = e["name"].GetString();
        }
        if (!e.HasMember("actions") || !e["actions"].IsArray()) {
            doc.error(diag, p + "/actions", "an event needs an \"actions\" array (it may be empty)");
            continue;
        }
        const auto& actions = e["actions"];
        for (rapidjson::SizeType k = 0; k < actions.Size(); ++k) {
            std::string ap = JsonDocument::child(p + "/actions", k);
            const auto& a = actions[k];
            if (!a.IsObject()) {
                doc.error(diag, ap, "an action must be an object");
                continue;
            }
            Action action;
            // A missing or non-string type matches none of the names below and ends in the error
            // branch.
            action.type = a.HasMember("type") && a["type"].IsString() ? a["type"].GetString() : "";
            const std::string& t = action.type;
            // The permitted keys depend on the type: gain, loop and delay belong to play, fade to
            // the others. The type is therefore settled before the other fields are read.
            if (t == "play")
                doc.checkKeys(diag, ap, a, {"type", "sound", "gain", "loop", "delay", "bus"});
            else if (t == "stop" || t == "pause" || t == "resume")
                doc.checkKeys(diag, ap, a, {"type", "sound", "target", "fade"});
            else if (t == "stopAll")
                doc.checkKeys(diag, ap, a, {"type", "fade"});
            else if (t == "mute" || t == "unmute")
                doc.checkKeys(diag, ap, a, {"type", "bus", "fade"});
            else {
                doc.error(diag, ap + "/type", "\"type\" must be play, stop, pause, resume, stopAll, mute or unmute");
                continue;
            }
            // Recipes are named without an extension, while the bank refers to the built sound:
            // "click" must be a known recipe and is stored as "click.wav". Only play requires a
            // sound; other actions may leave it out.
            if (a.HasMember("sound")) {
                std::string s = a["sound"].IsString() ? a["sound"].GetString() : "";
                bool known
                    = knownSounds.empty() || std::find(knownSounds.begin(), knownSounds.end(), s) != knownSounds.end();
                if (s.empty())
                    doc.error(diag, ap + "/sound", "\"sound\" must be a recipe name");
                else if (!known)
                    doc.error(diag, ap + "/sound", "no recipe content/sound/sounds/" + s + ".json for \"" + s + "\"");
                else
                    action.sound = s + ".wav";
            } else if (t == "play") {
                doc.error(diag, ap, "a play action needs \"sound\"");
            }
            if (a.HasMember("target")) {
                std::string target = a["target"].IsString() ? a["target"].GetString() : "";
                if (target != "object" && target != "all")
                    doc.error(diag, ap + "/target", "\"target\" must be \"object\" or \"all\"");
                else
                    action.target = target;
            }
            // These types are not tied to one object, so the target is set here regardless of the
            // source; their key lists have no "target".
            if (t == "stopAll" || t == "mute" || t == "unmute") action.target = "all";
            if (a.HasMember("bus")) {
                std::string bus = a["bus"].IsString() ? a["bus"].GetString() : "";
                if (bus != "sfx" && bus != "music")
                    doc.error(diag, ap + "/bus", "\"bus\" must be \"sfx\" or \"music\"");
                else
                    action.bus = bus;
            }
            // Copies an optional number into v if it lies in the range, both ends included; when
            // the key is absent or wrong, v keeps the default from Action. For gain, 4 is accepted
            // and 4.5 is reported.
            auto num = [&](const char* key, double& v, double lo, double hi) {
                if (!a.HasMember(key)) return;
                if (!a[key].IsNumber() || a[key].GetDouble() < lo || a[key].GetDouble() > hi)
                    doc.error(diag, ap + "/" + key,
                              std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to "
                                  + std::to_string(hi));
                else
                    v = a[key].GetDouble();
            };
            num("gain", action.gain, 0, 4);
            num("delay", action.delay, 0, 60);
            num("fade", action.fade, 0, 60);
            if (a.HasMember("loop")) {
                if (!a["loop"].IsBool())
                    doc.error(diag, ap + "/loop", "\"loop\" must be true or false");
                else
                    action.loop = a["loop"].GetBool();
            }
            event.actions.push_back(action);
        }
        events.push_back(std::move(event));
    }
    // Output follows the id, so reordering events in the source does not change the bank. Events
    // with equal ids have no fixed order among themselves, but those have already made the call
    // fail.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.id < b.id; });
    return diag.messages().size() == before;
}

// Writes events in the order given, so they should come sorted from readSource. Keys are written
// in a fixed order, which keeps the files easy to compare.
std::string SoundBank::toJson(const std::string& bankName, const std::vector<Event>& events)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("format");
    w.String("kitchen-bank");
    w.Key("version");
    w.Int(1);
    w.Key("bank");
    w.String(bankName.c_str());
    w.Key("events");
    w.StartArray();
    for (const auto& e : events) {
        w.StartObject();
        w.Key("id");
        // Written as unsigned: an id above 2147483647 would come out negative through Int.
        w.Uint(e.id);
        w.Key("name");
        w.String(e.name.c_str());
        w.Key("actions");
        w.StartArray();
        for (const auto& a : e.actions) {
            w.StartObject();
            w.Key("type");
            w.String(a.type.c_str());
            // A play action carries gain, loop, delay and bus; the other types carry target and
            // fade instead. Their sound is written even if the source named none, so a reader
            // finds the key on every action.
            if (a.type == "play") {
                w.Key("sound");
                w.String(a.sound.c_str());
                w.Key("gain");
                w.Double(a.gain);
                w.Key("loop");
                w.Bool(a.loop);
                w.Key("delay");
                w.Double(a.delay);
                w.Key("bus");
                w.String(a.bus.c_str());
            } else {
                w.Key("target");
                w.String(a.target.c_str());
                w.Key("sound");
                w.String(a.sound.c_str());
                w.Key("fade");
                w.Double(a.fade);
                // Among the types other than play, only these two act on a bus.
                if (a.type == "mute" || a.type == "unmute") {
                    w.Key("bus");
                    w.String(a.bus.c_str());
                }
            }
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

// The source is checked completely before anything is written, so a faulty one leaves an existing
// bank as it was.
bool SoundBank::build(const std::string& sourcePath, const std::string& soundsDir, const std::string& outPath,
                      Diagnostics& diag)
{
    JsonDocument doc;
    if (!doc.load(sourcePath, diag)) return false;
    std::vector<std::string> sounds;
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the loop does not run, which leaves the list
    // empty for the next step. A recipe is known by its file name without .json.
    for (const auto& entry : std::filesystem::directory_iterator(soundsDir, ec))
        if (entry.path().extension() == ".json") sounds.push_back(entry.path().stem().string());
    // An empty list would switch the check in readSource off, so one entry is added to keep it on.
    if (sounds.empty()) sounds.push_back(""); // no recipes at all: every sound is unknown
    std::vector<Event> events;
    if (!readSource(doc, sounds, events, diag)) return false;
    // The bank is named after the output file, without folder and extension, so renaming the
    // output also changes the "bank" field.
    std::string bankName = FileIo::stripExtension(FileIo::baseName(outPath));
    if (!FileIo::writeAtomic(outPath, toJson(bankName, events))) {
        diag.error(outPath, "cannot write the bank");
        return false;
    }
    return true;
}

} // namespace tools
