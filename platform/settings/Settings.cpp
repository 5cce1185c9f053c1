#include "platform/settings/Settings.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/settings/IniSettings.h"
#include "platform/settings/SettingKeys.h"

namespace kitchen {

namespace {

std::mutex g_sharedMutex;
std::unique_ptr<Settings> g_shared;

std::string lowerName(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

} // namespace

std::string Settings::get(const std::string& key) const
{
    if (auto v = find(key)) return *v;
    if (const SettingKey* k = findSettingKey(key)) return k->defaultValue;
    return {};
}

std::string Settings::get(const std::string& key, const std::string& fallback) const
{
    if (auto v = find(key)) return *v;
    return fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const
{
    if (auto v = find(key)) {
        if (auto b = parseBool(*v)) return *b;
    }
    if (const SettingKey* k = findSettingKey(key)) {
        if (auto b = parseBool(k->defaultValue)) return *b;
    }
    return fallback;
}

std::optional<bool> Settings::parseBool(const std::string& text)
{
    std::string t = lowerName(text);
    if (t == "1" || t == "true" || t == "yes" || t == "on") return true;
    if (t == "0" || t == "false" || t == "no" || t == "off") return false;
    return std::nullopt;
}

Settings& Settings::shared()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    if (!g_shared) g_shared = IniSettings::loadDefault();
    return *g_shared;
}

void Settings::setShared(std::unique_ptr<Settings> settings)
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    g_shared = std::move(settings);
}

std::string Settings::environmentName(const std::string& key)
{
    std::string name = "KITCHEN_";
    for (unsigned char c : key) name += (c == '.' || c == '-') ? '_' : (char)std::toupper(c);
    return name;
}

bool Settings::isSecretKey(const std::string& key)
{
    if (const SettingKey* k = findSettingKey(key); k && k->secret) return true;
    std::string k = lowerName(key);
    for (const char* word : {"key", "secret", "token", "password"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

std::string Settings::printable(const std::string& key, const std::string& value)
{
    return isSecretKey(key) ? std::string("(hidden)") : value;
}

} // namespace kitchen
