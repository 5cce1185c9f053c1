/*
 * Holds one loosely typed value, a scalar or a nested array or dictionary, and turns the whole
 * tree into JSON. The factories set a kind and the one field that goes with it; append and set
 * then grow containers, and toJson walks them recursively.
 */
#include "platform/shell/PlatformValue.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kitchen {

PlatformValue PlatformValue::boolean(bool v)
{
    PlatformValue p;
    p.m_kind = Kind::Bool;
    p.m_bool = v;
    return p;
}

PlatformValue PlatformValue::integer(long long v)
{
    PlatformValue p;
    p.m_kind = Kind::Integer;
    p.m_int = v;
    return p;
}

// Widened into the field shared with real, while the kind remembers the narrower type. The
// widening is exact, so 0.1f is written as 0.10000000149011612, not 0.1.
PlatformValue PlatformValue::floating(float v)
{
    PlatformValue p;
    p.m_kind = Kind::Float;
    p.m_double = v;
    return p;
}

PlatformValue PlatformValue::real(double v)
{
    PlatformValue p;
    p.m_kind = Kind::Double;
    p.m_double = v;
    return p;
}

PlatformValue PlatformValue::string(std::string v)
{
    PlatformValue p;
    p.m_kind = Kind::String;
    p.m_string = std::move(v);
    return p;
}

PlatformValue PlatformValue::array()
{
    PlatformValue p;
    p.m_kind = Kind::Array;
    return p;
}

PlatformValue PlatformValue::dictionary()
{
    PlatformValue p;
    p.m_kind = Kind::Dictionary;
    return p;
}

void PlatformValue::append(PlatformValue v)
{
    // A null value becomes an array at its first append; other kinds keep theirs.
    if (m_kind == Kind::Null) m_kind = Kind::Array;
    m_array.push_back(std::move(v));
}

void PlatformValue::set(const std::string& key, PlatformValue v)
{
    if (m_kind == Kind::Null) m_kind = Kind::Dictionary;
    // A key already present has its value replaced in place, so keys stay unique and keep their
    // first position in the output. The search is linear.
    for (auto& entry : m_dict) {
        if (entry.first == key) {
            entry.second = std::move(v);
            return;
        }
    }
    m_dict.emplace_back(key, std::move(v));
}

// The pointer leads into this value's own entries, so it must not outlive the value. Null means
// the key is absent, whereas a key stored with a null value gives a pointer to a Null kind.
const PlatformValue* PlatformValue::find(const std::string& key) const
{
    for (const auto& entry : m_dict)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

namespace {

void write(const PlatformValue& v, rapidjson::Writer<rapidjson::StringBuffer>& w)
{
    switch (v.kind()) {
    case PlatformValue::Kind::Null: w.Null(); break;
    case PlatformValue::Kind::Bool: w.Bool(v.asBool()); break;
    case PlatformValue::Kind::Integer: w.Int64(v.asInteger()); break;
    case PlatformValue::Kind::Float:
    case PlatformValue::Kind::Double: w.Double(v.asDouble()); break;
    // The length is passed along so that a zero byte inside the text does not cut it short.
    case PlatformValue::Kind::String: w.String(v.asString().c_str(), (rapidjson::SizeType)v.asString().size()); break;
    case PlatformValue::Kind::Array:
        w.StartArray();
        for (const auto& item : v.items()) write(item, w);
        w.EndArray();
        break;
    case PlatformValue::Kind::Dictionary:
        w.StartObject();
        for (const auto& [key, item] : v.entries()) {
            w.Key(key.c_str(), (rapidjson::SizeType)key.size());
            write(item, w);
        }
        w.EndObject();
        break;
    }
}

} // namespace

std::string PlatformValue::toJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    write(*this, w);
    return buffer.GetString();
}

} // namespace kitchen
