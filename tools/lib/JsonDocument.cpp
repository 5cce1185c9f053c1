/*
 * Parses JSON into a rapidjson document and keeps, beside it, a map from JSON pointer to source
 * line. parse() lists where the lines start, then lets the reader send its events through
 * LocatingHandler, which notes the line of each value and passes the event on to the document.
 * Later checks on the parsed tree report through error(), which looks the line up with lineOf(). A
 * map entry is made while parsing only, so values added to the tree afterwards have no line of
 * their own.
 */
#include "JsonDocument.h"

#include <algorithm>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "FileIo.h"

namespace tools {

namespace {

int lineAt(const std::vector<size_t>& lineStarts, size_t offset)
{
    auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return (int)(it - lineStarts.begin());
}

// Forwards SAX events to the document while recording the line of each value.
class LocatingHandler {
public:
    LocatingHandler(rapidjson::Document& doc, rapidjson::StringStream& stream, const std::vector<size_t>& lineStarts,
                    std::map<std::string, int>& lines) :
        m_doc(doc),
        m_stream(stream), m_lineStarts(lineStarts), m_lines(lines)
    {
    }

    bool Null() { return value() && m_doc.Null(); }
    bool Bool(bool b) { return value() && m_doc.Bool(b); }
    bool Int(int i) { return value() && m_doc.Int(i); }
    bool Uint(unsigned u) { return value() && m_doc.Uint(u); }
    bool Int64(int64_t i) { return value() && m_doc.Int64(i); }
    bool Uint64(uint64_t u) { return value() && m_doc.Uint64(u); }
    bool Double(double d) { return value() && m_doc.Double(d); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool copy)
    {
        return value() && m_doc.RawNumber(str, length, copy);
    }
    bool String(const char* str, rapidjson::SizeType length, bool copy)
    {
        return value() && m_doc.String(str, length, copy);
    }
    bool StartObject()
    {
        std::string pointer = currentPointer();
        record(pointer);
        // The container's own pointer is kept in its frame, so the pointers of its children are
        // built from it without walking the stack.
        m_stack.push_back({pointer, false, 0, {}});
        return m_doc.StartObject();
    }
    bool Key(const char* str, rapidjson::SizeType length, bool copy)
    {
        // The key is only remembered here; the value event that follows uses it to form its
        // pointer. A key itself gets no entry in the line map.
        m_stack.back().key = escape(std::string(str, length));
        return m_doc.Key(str, length, copy);
    }
    bool EndObject(rapidjson::SizeType count)
    {
        // The container's frame must go first: advance() then moves the index of the array around
        // it, not one of its own.
        m_stack.pop_back();
        advance();
        return m_doc.EndObject(count);
    }
    bool StartArray()
    {
        std::string pointer = currentPointer();
        record(pointer);
        m_stack.push_back({pointer, true, 0, {}});
        return m_doc.StartArray();
    }
    bool EndArray(rapidjson::SizeType count)
    {
        m_stack.pop_back();
        advance();
        return m_doc.EndArray(count);
    }

private:
    // One open object or array. index counts the finished elements and is used for arrays; key is
    // the latest key and is used for objects.
    struct Frame {
        std::string pointer;
        bool isArray;
        size_t index;
        std::string key;
    };

    // A pointer separates its steps with '/', so that character in a key must be encoded, and '~'
    // too because it starts the codes: "a/b~c" becomes "a~1b~0c".
    static std::string escape(const std::string& key)
    {
        std::string out;
        for (char c : key) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
        return out;
    }

    std::string currentPointer() const
    {
        // The root value has the empty pointer. Below it each step adds a slash, so the second
        // element of the root's "events" array is "/events/1".
        if (m_stack.empty()) return "";
        const Frame& f = m_stack.back();
        return f.pointer + "/" + (f.isArray ? std::to_string(f.index) : f.key);
    }

    void record(const std::string& pointer)
    {
        // Tell() is just past the token; good enough for a line number.
        size_t offset = m_stream.Tell();
        // The offset is unsigned, so the test keeps 0 - 1 from wrapping round. A repeated key
        // overwrites the line of the earlier one.
        m_lines[pointer] = lineAt(m_lineStarts, offset > 0 ? offset - 1 : 0);
    }

    bool value()
    {
        // Record before advancing, or an array element would be filed under the index of the next
        // one. The result is constant true, so that the callers can chain the document's own event
        // with &&.
        record(currentPointer());
        advance();
        return true;
    }

    void advance()
    {
        if (!m_stack.empty() && m_stack.back().isArray) m_stack.back().index++;
    }

    rapidjson::Document& m_doc;
    rapidjson::StringStream& m_stream;
    const std::vector<size_t>& m_lineStarts;
    std::map<std::string, int>& m_lines;
    std::vector<Frame> m_stack;
};

} // namespace

bool JsonDocument::parse(const std::string& text, const std::string& name, Diagnostics& diag)
{
    m_name = name;
    m_lines.clear();
    std::vector<size_t> lineStarts {0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') lineStarts.push_back(i + 1);

    rapidjson::StringStream stream(text.c_str());
    rapidjson::Reader reader;
    rapidjson::ParseResult result;
    auto generator = [&](rapidjson::Document& doc) {
        LocatingHandler handler(doc, stream, lineStarts, m_lines);
        // The flag makes the reader stop after the first complete value instead of failing on what
        // follows; the check for trailing text is done below, with its own message.
        result = reader.Parse<rapidjson::kParseStopWhenDoneFlag>(stream, handler);
        // Populate takes over the built value only when this returns true.
        return !result.IsError();
    };
    m_doc.SetNull();
    m_doc.Populate(generator);
    if (result.IsError()) {
        diag.error(name, lineAt(lineStarts, result.Offset()),
                   std::string("JSON syntax error: ") + rapidjson::GetParseError_En(result.Code()));
        m_doc.SetNull();
        return false;
    }
    // Anything but blanks after the value is an error too.
    size_t end = stream.Tell();
    size_t rest = text.find_first_not_of(" \t\r\n", end);
    if (rest != std::string::npos) {
        diag.error(name, lineAt(lineStarts, rest), "JSON syntax error: text after the end of the document");
        m_doc.SetNull();
        return false;
    }
    return true;
}

bool JsonDocument::load(const std::string& path, Diagnostics& diag)
{
    auto text = FileIo::readText(path);
    if (!text) {
        diag.error(path, "cannot read the file");
        m_name = path;
        return false;
    }
    return parse(*text, path, diag);
}

int JsonDocument::lineOf(const std::string& pointer) const
{
    std::string p = pointer;
    while (true) {
        // Each miss cuts off the last step until the empty pointer is reached, so the loop ends. A
        // missing "/events/2/type" is looked up as "/events/2" next, then "/events", then the
        // root.
        auto it = m_lines.find(p);
        if (it != m_lines.end()) return it->second;
        if (p.empty()) return 0;
        auto slash = p.find_last_of('/');
        p = slash == std::string::npos ? std::string() : p.substr(0, slash);
    }
}

void JsonDocument::error(Diagnostics& diag, const std::string& pointer, const std::string& reason) const
{
    diag.error(m_name, lineOf(pointer), reason);
}

bool JsonDocument::checkKeys(Diagnostics& diag, const std::string& pointer, const rapidjson::Value& object,
                             std::initializer_list<const char*> allowed) const
{
    // A value of another type passes without a message, so the caller has to check the type
    // itself. Only the object's own members are looked at, not nested ones.
    if (!object.IsObject()) return true;
    bool ok = true;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        std::string key = it->name.GetString();
        if (!key.empty() && key[0] == '_') continue;
        bool known = false;
        for (const char* a : allowed)
            if (key == a) known = true;
        if (!known) {
            error(diag, child(pointer, key), "unknown key \"" + key + "\"");
            // The loop goes on, so one run reports all the unknown keys.
            ok = false;
        }
    }
    return ok;
}

} // namespace tools
