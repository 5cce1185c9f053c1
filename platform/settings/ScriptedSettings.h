#pragma once

#include <map>
#include <string>

#include "platform/settings/Settings.h"

namespace kitchen {

// Settings held in memory, for tests: only what the test sets is configured; everything
// else falls back to the registered defaults.
class ScriptedSettings : public Settings {
public:
    ScriptedSettings() = default;
    explicit ScriptedSettings(std::map<std::string, std::string> values) : m_values(std::move(values)) {}

    void set(const std::string& key, const std::string& value) { m_values[key] = value; }
    void erase(const std::string& key) { m_values.erase(key); }

    std::optional<std::string> find(const std::string& key) const override
    {
        auto it = m_values.find(key);
        if (it == m_values.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string> m_values;
};

} // namespace kitchen
