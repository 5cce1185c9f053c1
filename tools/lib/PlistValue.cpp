/*
 * Models a property list as a tree of values, writes it as XML and reads it back. Scalars are kept
 * as text along with their type, so write() can print them without formatting; dictionaries keep
 * their entries in the order they were added. Trees are built with the static factories and set()
 * or append(). Reading goes through tinyxml2: parse() finds the plist element and convert()
 * descends from its first child, carrying the error text and line back up.
 */
#include "PlistValue.h"

#include <cstdio>
#include <cstring>

#include <tinyxml2.h>

namespace tools {

PlistValue PlistValue::string(const std::string& s)
{
    PlistValue v;
    v.m_type = Type::String;
    v.m_text = s;
    return v;
}

PlistValue PlistValue::integer(long long value)
{
    PlistValue v;
    v.m_type = Type::Integer;
    v.m_text = std::to_string(value);
    return v;
}

PlistValue PlistValue::real(double value)
{
    PlistValue v;
    v.m_type = Type::Real;
    char buffer[64];
    // Seventeen significant digits are enough for any double to be read back as the same value;
    // 0.1 is written as 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    v.m_text = buffer;
    return v;
}

PlistValue PlistValue::boolean(bool value)
{
    PlistValue v;
    v.m_type = Type::Bool;
    // write() compares with "1" to choose the element, so these two texts must stay in step with
    // it.
    v.m_text = value ? "1" : "0";
    return v;
}

PlistValue PlistValue::dict()
{
    PlistValue v;
    v.m_type = Type::Dict;
    return v;
}

PlistValue PlistValue::array()
{
    PlistValue v;
    v.m_type = Type::Array;
    return v;
}

// Replacing a value keeps the key's place in the output; a new key goes to the end. The search is
// linear, so filling a dictionary takes time quadratic in its number of keys.
PlistValue& PlistValue::set(const std::string& key, PlistValue value)
{
    for (auto& entry : m_entries)
        if (entry.first == key) {
            entry.second = std::move(value);
            return entry.second;
        }
    m_entries.emplace_back(key, std::move(value));
    return m_entries.back().second;
}

// The pointer refers to the value inside this dictionary, which keeps ownership; null means the
// key is absent.
const PlistValue* PlistValue::find(const std::string& key) const
{
    for (const auto& entry : m_entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

// Works in one pass over the source characters, so the ampersand of an entity just written is not
// escaped again. Apostrophes may stay, as the result is placed between tags and not in an
// attribute.
std::string PlistValue::escapeXml(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void PlistValue::write(std::string& out, int indent) const
{
    std::string pad(indent, '\t');
    switch (m_type) {
    case Type::String: out += pad + "<string>" + escapeXml(m_text) + "</string>\n"; break;
    // Numbers go out unescaped because the factories fill them with formatted digits; strings and
    // keys can hold any text and are escaped.
    case Type::Integer: out += pad + "<integer>" + m_text + "</integer>\n"; break;
    case Type::Real: out += pad + "<real>" + m_text + "</real>\n"; break;
    case Type::Bool: out += pad + (m_text == "1" ? "<true/>\n" : "<false/>\n"); break;
    case Type::Dict:
        if (m_entries.empty()) {
            out += pad + "<dict/>\n";
            break;
        }
        out += pad + "<dict>\n";
        for (const auto& [key, value] : m_entries) {
            out += pad + "\t<key>" + escapeXml(key) + "</key>\n";
            // Each level adds one tab, so a value lines up with its key.
            value.write(out, indent + 1);
        }
        out += pad + "</dict>\n";
        break;
    case Type::Array:
        if (m_items.empty()) {
            out += pad + "<array/>\n";
            break;
        }
        out += pad + "<array>\n";
        for (const auto& item : m_items) item.write(out, indent + 1);
        out += pad + "</array>\n";
        break;
    }
}

std::string PlistValue::toXml() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    write(out, 0);
    out += "</plist>\n";
    return out;
}

namespace {

// Converts one element and, by recursion, its children. line is set on entry to each element, so
// after a failure it still holds the place where the descent stopped; after success it is just the
// last line visited.
bool convert(const tinyxml2::XMLElement* e, PlistValue& out, std::string& error, int& line)
{
    const char* name = e->Name();
    line = e->GetLineNum();
    const char* text = e->GetText();
    // GetText() returns null for an element without text, and a std::string must not be built from
    // null.
    std::string t = text ? text : "";
    // Dates and data blocks come in as plain strings, so writing them out again gives string
    // elements.
    if (!std::strcmp(name, "string") || !std::strcmp(name, "date") || !std::strcmp(name, "data")) {
        out = PlistValue::string(t);
    } else if (!std::strcmp(name, "integer")) {
        PlistValue v = PlistValue::string(t);
        char* end = nullptr;
        long long n = std::strtoll(t.c_str(), &end, 10);
        // strtoll stops at the first character it cannot use, so "12a" leaves end on the 'a'.
        // Empty text needs its own test, since there end already points at the terminator.
        if (t.empty() || *end) {
            error = "<integer> holds \"" + t + "\"";
            return false;
        }
        out = PlistValue::integer(n);
    } else if (!std::strcmp(name, "real")) {
        char* end = nullptr;
        std::strtod(t.c_str(), &end);
        if (t.empty() || *end) {
            error = "<real> holds \"" + t + "\"";
            return false;
        }
        out = PlistValue::string(t);
    } else if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
        out = PlistValue::boolean(name[0] == 't');
    } else if (!std::strcmp(name, "array")) {
        out = PlistValue::array();
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PlistValue item;
            if (!convert(c, item, error, line)) return false;
            out.append(std::move(item));
        }
    } else if (!std::strcmp(name, "dict")) {
        out = PlistValue::dict();
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            // Errors about the pair itself are reported at the key; converting the value moves
            // line on to the value.
            line = c->GetLineNum();
            if (std::strcmp(c->Name(), "key") != 0) {
                error = std::string("expected <key> in <dict>, found <") + c->Name() + ">";
                return false;
            }
            std::string key = c->GetText() ? c->GetText() : "";
            auto* v = c->NextSiblingElement();
            if (!v) {
                error = "<key>" + key + "</key> has no value";
                return false;
            }
            // Checked before set(), which would silently replace the earlier value.
            if (out.find(key)) {
                error = "duplicate key \"" + key + "\"";
                return false;
            }
            PlistValue value;
            if (!convert(v, value, error, line)) return false;
            out.set(key, std::move(value));
            // Keys and values are siblings, so the loop goes in pairs: this steps to the value,
            // and the loop's own step goes on to the next key.
            c = v;
        }
    } else {
        error = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

} // namespace

// Only the first element inside plist is read. After a failure out may hold the part converted so
// far, so use it only when this returns true. errorLine stays 0 when there is no usable plist
// element.
bool PlistValue::parse(const std::string& text, PlistValue& out, std::string& error, int& errorLine)
{
    errorLine = 0;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("XML error: ") + (doc.ErrorStr() ? doc.ErrorStr() : "unknown");
        errorLine = doc.ErrorLineNum();
        return false;
    }
    auto* plist = doc.FirstChildElement("plist");
    if (!plist || !plist->FirstChildElement()) {
        error = "no <plist> element with a value";
        return false;
    }
    // The XML document dies with this call, which is fine because the values keep their own copies
    // of the text.
    return convert(plist->FirstChildElement(), out, error, errorLine);
}

} // namespace tools
