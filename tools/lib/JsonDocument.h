#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Diagnostics.h"

namespace tools {

// A parsed JSON source file that remembers on which line every value starts, so builders can
// report semantic errors ("unknown action type") with the line of the offending value.
// Values are addressed by JSON pointers such as "/events/0/actions/1/type".
class JsonDocument {
public:
    // Parses text; a syntax error is reported to diag as "name:line: reason" and gives false.
    bool parse(const std::string& text, const std::string& name, Diagnostics& diag);
    bool load(const std::string& path, Diagnostics& diag);

    const rapidjson::Document& root() const { return m_doc; }
    rapidjson::Document& root() { return m_doc; }
    const std::string& name() const { return m_name; }

    // Line of the value at pointer (1-based); the nearest enclosing value's line when the
    // pointer is unknown (for example a missing key), 0 for nothing at all.
    int lineOf(const std::string& pointer) const;
    void error(Diagnostics& diag, const std::string& pointer, const std::string& reason) const;

    // Reports every key of the object at pointer that is not in allowed. Keys starting with '_'
    // are comments and always allowed. Returns true when all keys are known.
    bool checkKeys(Diagnostics& diag, const std::string& pointer, const rapidjson::Value& object,
                   std::initializer_list<const char*> allowed) const;

    static std::string child(const std::string& pointer, const std::string& key) { return pointer + "/" + key; }
    static std::string child(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

private:
    rapidjson::Document m_doc;
    std::string m_name;
    std::map<std::string, int> m_lines;
};

} // namespace tools
