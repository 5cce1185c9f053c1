/*
 * Holds the one process-wide shell, made on first use, and keeps the engine's language query
 * pointed at it.
 */
#include "platform/shell/Shell.h"

#include <charconv>

#include "platform/CCLanguage.h"
#include "platform/shell/DesktopShell.h"

namespace kitchen {

namespace {

std::unique_ptr<Shell> g_shell;

void installLanguageProvider()
{
    // Asks shared() at each call instead of capturing a shell, so the provider stays valid after
    // setShared replaces the old one.
    cocos2d::setPreferredLanguagesProvider([] { return Shell::shared().preferredLanguages(); });
}

} // namespace

Shell& Shell::shared()
{
    if (!g_shell) {
        g_shell = std::make_unique<DesktopShell>();
        installLanguageProvider();
    }
    return *g_shell;
}

void Shell::setShared(std::unique_ptr<Shell> shell)
{
    g_shell = std::move(shell);
    if (g_shell)
        installLanguageProvider();
    else
        cocos2d::setPreferredLanguagesProvider(nullptr);
}

float Shell::versionNumber(const std::string& version)
{
    // Digits, one dot, digits: "8.1.2" reads as 8.1, like a float conversion of the text.
    size_t i = 0;
    while (i < version.size() && version[i] >= '0' && version[i] <= '9') ++i;
    // Without a leading digit the answer is 0, so ".5" does not read as 0.5.
    if (i == 0) return 0.f;
    if (i < version.size() && version[i] == '.') {
        ++i;
        while (i < version.size() && version[i] >= '0' && version[i] <= '9') ++i;
    }
    float value = 0.f;
    std::from_chars(version.data(), version.data() + i, value); // locale independent
    return value;
}

} // namespace kitchen
