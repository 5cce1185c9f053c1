#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "JsonDocument.h"

namespace tools {

// Sound bank files (sound_ios/<Name>.bnk): JSON mapping 32-bit event ids to actions on game
// objects. The source (content/sound/banks/<Name>.json) names sounds by recipe; the built bank
// names WAV files next to it and spells out every default, so the player needs no defaults.
class SoundBank {
public:
    struct Action {
        std::string type;              // play, stop, pause, resume, stopAll, mute, unmute
        std::string sound;             // "<name>.wav" (play: required; others: optional filter)
        std::string target = "object"; // object: the game object of the event; all: every object
        double gain = 1.0;
        bool loop = false;
        double delay = 0.0;
        double fade = 0.0;
        std::string bus = "sfx"; // play: the voice's bus; mute/unmute: the bus switched (sfx, music)
    };
    struct Event {
        uint32_t id = 0;
        std::string name;
        std::vector<Action> actions;
    };

    // knownSounds: recipe names available (without extension); empty skips the check.
    static bool readSource(const JsonDocument& doc, const std::vector<std::string>& knownSounds,
                           std::vector<Event>& events, Diagnostics& diag);
    static std::string toJson(const std::string& bankName, const std::vector<Event>& events);
    static bool build(const std::string& sourcePath, const std::string& soundsDir, const std::string& outPath,
                      Diagnostics& diag);
};

} // namespace tools
