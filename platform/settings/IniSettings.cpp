/*
 * Reads an ini text into a map of lower-case "section.key" names and answers lookups from the
 * environment first, then from that map. load and fromText build the object, install the
 * environment reader and run parse at most once; after that only the reader's answers can change,
 * as find asks it afresh on each call. A key set in neither place comes back from find as nothing,
 * not as its default.
 */
#include "platform/settings/IniSettings.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/ccMacros.h"
#include "platform/settings/SettingKeys.h"

namespace kitchen {

namespace {

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string lowerKey(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

// Also refuses the byte \x01, so the marker parse uses for a bad section can never be a real name.
bool validKey(const std::string& key)
{
    if (key.empty()) return false;
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

} // namespace

std::optional<std::string> IniSettings::processEnvironment(const std::string& name)
{
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string IniSettings::defaultConfigDir(const EnvironmentReader& env)
{
    // A relative XDG_CONFIG_HOME is passed over, as the XDG specification asks; the result ends in
    // a slash because loadDefault appends the file name to it directly.
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
        return (std::filesystem::path(*xdg) / "kitchen").string() + "/";
    if (auto home = env("HOME"); home && !home->empty())
        return (std::filesystem::path(*home) / ".config" / "kitchen").string() + "/";
    return {};
}

std::unique_ptr<IniSettings> IniSettings::loadDefault()
{
    std::string dir = defaultConfigDir(processEnvironment);
    // Without a folder the path stays empty, so no kitchen.ini from the working directory is
    // picked up.
    return load(dir.empty() ? std::string() : dir + "kitchen.ini", processEnvironment);
}

std::unique_ptr<IniSettings> IniSettings::load(const std::string& iniPath, EnvironmentReader env)
{
    std::unique_ptr<IniSettings> s(new IniSettings());
    s->m_env = std::move(env);
    s->m_path = iniPath;
    if (iniPath.empty()) return s;
    std::error_code ec;
    // With ec the check reports no error by exception; a path that cannot be examined counts as a
    // missing file.
    if (!std::filesystem::exists(iniPath, ec)) return s;
    std::ifstream in(iniPath, std::ios::binary);
    if (!in) {
        CCLOG("settings: cannot read %s; using defaults", iniPath.c_str());
        return s;
    }
    std::ostringstream text;
    text << in.rdbuf();
    s->parse(text.str(), iniPath);
    return s;
}

std::unique_ptr<IniSettings> IniSettings::fromText(const std::string& text, EnvironmentReader env,
                                                   const std::string& sourceName)
{
    std::unique_ptr<IniSettings> s(new IniSettings());
    s->m_env = std::move(env);
    s->parse(text, sourceName);
    return s;
}

void IniSettings::parse(const std::string& text, const std::string& sourceName)
{
    std::istringstream in(text);
    std::string line, section;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (t.front() == '[') {
            // "[ Store ]" gives "store"; a lone "[" does not end in "]", so the substr with size()
            // - 2 is never reached for it.
            std::string name = t.back() == ']' ? lowerKey(trim(t.substr(1, t.size() - 2))) : std::string();
            if (!validKey(name)) {
                CCLOG("settings: %s:%d: bad section header; its keys are skipped", sourceName.c_str(), number);
                m_badLines.push_back(number);
                section = "\x01"; // keys under a bad header never match a real key
            } else {
                section = name;
            }
            continue;
        }
        // Only the first "=" splits, so a value may hold more of them.
        size_t eq = t.find('=');
        std::string key = eq == std::string::npos ? std::string() : lowerKey(trim(t.substr(0, eq)));
        if (!validKey(key)) {
            // The value may be a secret: only the line number goes to the log.
            CCLOG("settings: %s:%d: expected key = value; line skipped", sourceName.c_str(), number);
            m_badLines.push_back(number);
            continue;
        }
        // Tested after the key check, so malformed lines under a bad header are still logged and
        // recorded.
        if (section == "\x01") continue;
        std::string value = trim(t.substr(eq + 1));
        // Quotes come off after trimming, which keeps the spaces inside them; a single quote mark
        // alone is left as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // A later line replaces an earlier one, and "store.id" before any section is the same key
        // as "id" under [store].
        m_file[section.empty() ? key : section + "." + key] = value;
    }
}

std::optional<std::string> IniSettings::find(const std::string& key) const
{
    std::string k = lowerKey(key);
    if (m_env) {
        // A variable set to an empty text still counts, and hides the file's value.
        if (auto v = m_env(environmentName(k))) return v;
    }
    auto it = m_file.find(k);
    if (it != m_file.end()) return it->second;
    return std::nullopt;
}

IniSettings::Source IniSettings::sourceOf(const std::string& key) const
{
    std::string k = lowerKey(key);
    if (m_env && m_env(environmentName(k))) return Source::Environment;
    if (m_file.count(k)) return Source::File;
    return Source::Default;
}

void IniSettings::logSummary() const
{
    cocos2d::CCLogInfo("settings: file %s", m_path.empty() ? "(none)" : m_path.c_str());
    for (const SettingKey& k : knownSettings()) {
        Source src = sourceOf(k.key);
        // Keys left at their default are not listed.
        if (src == Source::Default) continue;
        cocos2d::CCLogInfo("settings: %s = %s (%s)", k.key, printable(k.key, get(k.key)).c_str(),
              src == Source::Environment ? "environment" : "file");
    }
    // Keys of later services, or typing mistakes.
    for (const auto& [key, value] : m_file) {
        if (findSettingKey(key)) continue;
        CCLOG("settings: %s = %s (file; not a key of the device stand-ins)", key.c_str(),
              printable(key, get(key)).c_str());
    }
}

} // namespace kitchen
