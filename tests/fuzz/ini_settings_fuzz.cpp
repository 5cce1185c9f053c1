// kitchen.ini: every line read or reported, never a crash.
#include "FuzzSupport.h"
#include "platform/settings/IniSettings.h"

// Builds settings from the input, then looks up one dotted key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Answers every name with nothing, so no real variable reaches the settings through it.
    auto noEnvironment = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    std::unique_ptr<kitchen::IniSettings> settings
        = kitchen::IniSettings::fromText(std::string(fuzz::text(data, size)), noEnvironment);
    fuzz::check(settings != nullptr);
    settings->find("cloud.server");
    return 0;
}
