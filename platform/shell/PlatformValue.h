#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kitchen {

// A plain value in the form the platform bridges take (the Foundation objects of the
// original platform): numbers of a kind, strings, arrays and string-keyed dictionaries.
// Bridges serialise it (toJson) for their services.
class PlatformValue {
public:
    enum class Kind { Null, Bool, Integer, Float, Double, String, Array, Dictionary };
    using Array = std::vector<PlatformValue>;
    // Insertion order is kept; setting an existing key replaces its value in place.
    using Dictionary = std::vector<std::pair<std::string, PlatformValue>>;

    PlatformValue() = default;
    static PlatformValue boolean(bool v);
    static PlatformValue integer(long long v);
    static PlatformValue floating(float v);
    static PlatformValue real(double v);
    static PlatformValue string(std::string v);
    static PlatformValue array();
    static PlatformValue dictionary();

    Kind kind() const { return m_kind; }
    bool asBool() const { return m_bool; }
    long long asInteger() const { return m_int; }
    double asDouble() const { return m_double; }
    const std::string& asString() const { return m_string; }
    const Array& items() const { return m_array; }
    Array& items() { return m_array; }
    const Dictionary& entries() const { return m_dict; }

    // A null value becomes an array (append) or a dictionary (set) on first use.
    void append(PlatformValue v);
    void set(const std::string& key, PlatformValue v);
    // Null when absent.
    const PlatformValue* find(const std::string& key) const;
    size_t size() const { return m_kind == Kind::Array ? m_array.size() : m_dict.size(); }

    std::string toJson() const;

private:
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    long long m_int = 0;
    double m_double = 0;
    std::string m_string;
    Array m_array;
    Dictionary m_dict;
};

} // namespace kitchen
