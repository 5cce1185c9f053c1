#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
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

// Forgets what the game keeps of the language it last used (texts, fonts, values that depend on
// the language), so that what is built next is in the language the device prefers now.
inline void forgetLanguageCaches()
{
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
    PKLabelFactory::resetFont();
}
