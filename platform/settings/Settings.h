#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kitchen {

// Read access to the game's settings: every identifier, address and key of an outside
// service, plus a few switches of the device stand-ins. Keys are dotted lower-case names
// ("store.id"); each known key has a default (see SettingKeys.h), so code never carries
// such a value as a literal.
//
// The process-wide settings are IniSettings (kitchen.ini overridden by KITCHEN_*
// environment variables) unless a test installs ScriptedSettings.
class Settings {
public:
    virtual ~Settings() = default;

    // The configured value, or nothing when no layer sets the key (defaults not applied).
    virtual std::optional<std::string> find(const std::string& key) const = 0;

    // The configured value, else the key's registered default, else "".
    std::string get(const std::string& key) const;
    // The configured value, else fallback.
    std::string get(const std::string& key, const std::string& fallback) const;
    // "1", "true", "yes", "on" (any case) are true; "0", "false", "no", "off" false; anything
    // else gives the registered default's reading, else fallback.
    bool getBool(const std::string& key, bool fallback = false) const;
    // A whole-number setting (registered with its range): the configured value when it is a
    // whole number within the range; otherwise the registered default, with a warning that
    // names the key, the value and the range (once per key and value). Nothing the game does
    // with a setting may follow from a value it did not understand. An empty value is the
    // default without a warning (that is how a value is cleared).
    long long getNumber(const std::string& key) const;

    // The shared settings; made from the default config folder on first use.
    static Settings& shared();
    // Replaces the shared settings (null restores the default on next use).
    static void setShared(std::unique_ptr<Settings> settings);

    // "store.id" -> "KITCHEN_STORE_ID" ('.' and '-' become '_').
    static std::string environmentName(const std::string& key);
    // Keys whose values must never reach a log: registered as secret, or named like one
    // (a component containing "key", "secret", "token" or "password").
    static bool isSecretKey(const std::string& key);
    // What may be logged for a key's value: the value, or "(hidden)" for secrets.
    static std::string printable(const std::string& key, const std::string& value);

    static std::optional<bool> parseBool(const std::string& text);
    // Decimal digits with an optional sign and blanks around them, within long long.
    static std::optional<long long> parseWholeNumber(const std::string& text);
};

} // namespace kitchen
