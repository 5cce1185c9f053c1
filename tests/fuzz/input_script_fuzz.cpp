// Input scripts for headless runs: accepted scripts schedule a bounded number of events at
// finite positions.
#include <cmath>

#include "FuzzSupport.h"
#include "loop/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::InputScript script;
    if (!script.parse(std::string(fuzz::text(data, size)), "fuzz")) {
        fuzz::check(script.entries().empty() && !script.errors().empty());
        return 0;
    }
    fuzz::check(script.entries().size() <= 100000);
    for (const cocos2d::InputScript::Entry& e : script.entries())
        fuzz::check(std::isfinite(e.event.x) && std::isfinite(e.event.y) && e.frame >= 1);
    return 0;
}
