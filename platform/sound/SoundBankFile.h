#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sound/SoundKit.h"

namespace kitchen::sound {

// What an event does, one step of it.
struct SoundAction {
    enum class Type { Play, Stop, Pause, Resume, StopAll, Mute, Unmute };
    Type type = Type::Play;
    std::string sound;       // WAV file name next to the bank; "" on stop/pause/resume = every sound
    bool allObjects = false; // target "all": every object instead of the event's object
    double gain = 1.0;
    bool loop = false;
    double delay = 0.0;
    double fade = 0.0;
    std::string bus = "sfx"; // play: the bus the voice plays on; mute/unmute: the bus switched

    static const char* typeName(Type type);
};

// A built sound bank (sound_ios/<Name>.bnk): JSON of format "kitchen-bank", version 1,
// mapping event ids to their actions. Produced by the content pipeline, which spells out
// every default; a bank that is not in this form is refused as a whole.
class SoundBankFile {
public:
    // False, with the reason in error, for unreadable text or a wrong form.
    bool parse(const std::string& json, std::string& error);
    bool load(const std::string& path, std::string& error);

    const std::string& name() const { return m_name; }
    // Null when the bank does not define the event.
    const std::vector<SoundAction>* actionsFor(EventId event) const;
    const std::map<EventId, std::vector<SoundAction>>& events() const { return m_events; }
    // Every sound file the bank plays.
    std::vector<std::string> soundFiles() const;

private:
    bool parseInto(const std::string& json, std::string& error);

    std::string m_name;
    std::map<EventId, std::vector<SoundAction>> m_events;
};

} // namespace kitchen::sound
