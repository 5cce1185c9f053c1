/*
 * Gives typed answers about settings on top of one virtual lookup, find(), which the concrete
 * settings classes supply. Most getters ask find() first and turn to the table of registered keys
 * when it has nothing usable, so the layering of sources stays in the subclass and the defaults
 * stay in the table. One shared instance is made lazily under a mutex and can be swapped by
 * setShared(). Warnings pass values through printable(), so a secret never reaches the log.
 */
#include "platform/settings/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <set>

#include "base/ccMacros.h"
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

long long Settings::getNumber(const std::string& key) const
{
    const SettingKey* k = findSettingKey(key);
    long long fallback = 0;
    // A key that is not registered, or whose default is no whole number, falls back to 0.
    if (k) fallback = parseWholeNumber(k->defaultValue).value_or(0);
    std::optional<std::string> value = find(key);
    if (!value || value->find_first_not_of(" \t") == std::string::npos) return fallback;
    std::optional<long long> number = parseWholeNumber(*value);
    // The range is inclusive and holds only for keys registered as numbers; with other keys any
    // whole number is accepted.
    if (number && (!k || !k->number || (*number >= k->min && *number <= k->max))) return *number;
    static std::mutex warnedMutex;
    static std::set<std::string> warned;
    std::lock_guard<std::mutex> lock(warnedMutex);
    // Key and value together form the entry, so a second bad value for the same key is reported
    // too, while repeated reads stay quiet.
    if (warned.insert(key + '\n' + *value).second) {
        if (k && k->number)
            CCLOG("settings: %s = \"%s\" is not a whole number from %lld to %lld; the default %lld is used",
                  key.c_str(), printable(key, *value).c_str(), k->min, k->max, fallback);
        else
            CCLOG("settings: %s = \"%s\" is not a whole number; %lld is used", key.c_str(),
                  printable(key, *value).c_str(), fallback);
    }
    return fallback;
}

std::optional<long long> Settings::parseWholeNumber(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // std::from_chars takes no leading '+', so it is stepped over here. For " +42 " the scan
    // covers just "42"; "12a" stops before the 'a', and ptr != last rejects it.
    if (*first == '+') ++first;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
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
    // The old object is destroyed here, so a reference obtained from shared() must not be kept
    // across this call.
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
    // This is a plain substring test that errs towards hiding: even "monkey.count" would count as
    // secret because it contains "key".
    for (const char* word : {"key", "secret", "token", "password"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

std::string Settings::printable(const std::string& key, const std::string& value)
{
    return isSecretKey(key) ? std::string("(hidden)") : value;
}

} // namespace kitchen
