#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"

namespace kitchen {

// The real settings: kitchen.ini in the config folder, each key overridable by its
// KITCHEN_* environment variable (environment > file > registered default).
//
// kitchen.ini:
//   # comment (also ';')
//   platform.name = ios          -> key "platform.name"
//   [store]
//   id = 1234567                 -> key "store.id"
//   host = "itunes.apple.com"    -> quotes around a value are dropped
// Keys and section names are case-insensitive. A line that is none of these is logged
// with its line number (never its value) and skipped; a missing file is no error.
class IniSettings : public Settings {
public:
    // Returns the variable's value, or nothing when it is not set.
    using EnvironmentReader = std::function<std::optional<std::string>(const std::string& name)>;

    // The process environment.
    static std::optional<std::string> processEnvironment(const std::string& name);
    // $XDG_CONFIG_HOME/kitchen/, else $HOME/.config/kitchen/, else "" (no config folder).
    static std::string defaultConfigDir(const EnvironmentReader& env);
    // kitchen.ini of the default config folder with the process environment.
    static std::unique_ptr<IniSettings> loadDefault();
    // The file at iniPath ("" for none) with the given environment.
    static std::unique_ptr<IniSettings> load(const std::string& iniPath, EnvironmentReader env);
    // Settings from ini text (file name only used in log lines).
    static std::unique_ptr<IniSettings> fromText(const std::string& text, EnvironmentReader env,
                                                 const std::string& sourceName = "kitchen.ini");

    std::optional<std::string> find(const std::string& key) const override;

    enum class Source { Default, File, Environment };
    Source sourceOf(const std::string& key) const;
    const std::string& path() const { return m_path; }
    // Lines of the file that could not be read (1-based).
    const std::vector<int>& badLines() const { return m_badLines; }

    // Logs every known key with where its value came from; secret values are hidden.
    void logSummary() const;

private:
    IniSettings() = default;
    void parse(const std::string& text, const std::string& sourceName);

    std::string m_path;
    std::map<std::string, std::string> m_file;
    EnvironmentReader m_env;
    std::vector<int> m_badLines;
};

} // namespace kitchen
