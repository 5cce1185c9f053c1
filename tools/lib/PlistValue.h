#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tools {

// A node of an Apple XML property list, enough for the files the game reads: sprite sheets,
// the language file and particle settings. Dictionaries keep their keys in insertion order
// when written, so generated files are stable.
class PlistValue {
public:
    enum class Type { String, Integer, Real, Bool, Dict, Array };

    PlistValue() = default;
    static PlistValue string(const std::string& s);
    static PlistValue integer(long long v);
    static PlistValue real(double v);
    static PlistValue boolean(bool v);
    static PlistValue dict();
    static PlistValue array();

    Type type() const { return m_type; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }
    // Scalar text as the engine reader sees it (true/false as "1"/"0").
    const std::string& text() const { return m_text; }

    // Dictionary access; set() replaces an existing key in place.
    PlistValue& set(const std::string& key, PlistValue value);
    const PlistValue* find(const std::string& key) const;
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return m_entries; }
    // Array access.
    void append(PlistValue value) { m_items.push_back(std::move(value)); }
    const std::vector<PlistValue>& items() const { return m_items; }

    std::string toXml() const;
    // Parses a whole plist document. On failure returns false with a reason (and line when known).
    static bool parse(const std::string& text, PlistValue& out, std::string& error, int& errorLine);

    static std::string escapeXml(const std::string& s);

private:
    void write(std::string& out, int indent) const;

    Type m_type = Type::String;
    std::string m_text;
    std::vector<std::pair<std::string, PlistValue>> m_entries;
    std::vector<PlistValue> m_items;
};

} // namespace tools
