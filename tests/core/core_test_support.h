#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/CCLanguage.h"
#include "platform/shell/ScriptedShell.h"

// The device's preferred languages for a test. They come from the shell, which also feeds
// the engine's language query, so both views of the device language agree.
inline void setDeviceLanguages(std::vector<std::string> tags)
{
    auto shell = std::make_unique<kitchen::ScriptedShell>();
    shell->languages = std::move(tags);
    kitchen::Shell::setShared(std::move(shell));
}

inline void restoreDeviceLanguages()
{
    kitchen::Shell::setShared(nullptr);
    cocos2d::setPreferredLanguagesProvider(nullptr);
}
