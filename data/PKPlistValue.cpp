/*
 * Converts property-list values between XML text, a typed tree and engine objects. parseXml checks
 * the outer document and hands the value element to parseElement, which builds the tree
 * recursively; toXml walks the tree back through appendValue. The type tag decides which member
 * counts: scalars sit in plain fields, containers behind owning pointers that a copy clones. The
 * typed getters convert on reading and leave the stored value alone. The XML path keeps integers,
 * reals, booleans and strings apart, while the engine path turns booleans and reals into integers
 * and drops dictionaries.
 */
#include "data/PKPlistValue.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "support/XmlText.h"

using namespace cocos2d;

namespace {

// Deeper nesting than any record needs; it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

// The const items() returns a reference, so it needs an empty array that outlives the call; one
// static object serves for this.
const PKPlistValue::Array& emptyArray()
{
    static const PKPlistValue::Array empty;
    return empty;
}

const PKPlistValue::Dictionary& emptyDictionary()
{
    static const PKPlistValue::Dictionary empty;
    return empty;
}

// Like the C library's number prefix readers: leading blanks, then as much as parses.
int64_t leadingInteger(const std::string& text) { return (int64_t)std::strtoll(text.c_str(), nullptr, 10); }

// Text without a leading number gives 0.
double leadingReal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// tinyxml2 gives null text for an empty element; it becomes an empty string here, which both
// number parsers reject.
std::string trimmed(const char* text)
{
    if (!text) return "";
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
    // The end pointer never moves below begin, so text made of blanks alone gives an empty range.
    const char* end = begin + std::strlen(begin);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
    return std::string(begin, end);
}

// Strict, unlike leadingInteger: the whole text must be a base-10 number. "12abc" fails because
// end stops at the "a", and out is then left alone.
bool parseIntegerText(const std::string& text, int64_t& out)
{
    if (text.empty()) return false;
    const char* s = text.c_str();
    char* end = nullptr;
    // The C readers set errno on overflow but do not clear it on success, so an old ERANGE would
    // make a good number fail.
    errno = 0;
    if (s[0] == '-') {
        long long v = std::strtoll(s, &end, 10);
        if (errno == ERANGE || *end != '\0' || end == s) return false;
        out = (int64_t)v;
        return true;
    }
    // The unsigned reader takes values up to 18446744073709551615, and that largest one becomes -1
    // in the signed result.
    unsigned long long v = std::strtoull(s[0] == '+' ? s + 1 : s, &end, 10);
    if (errno == ERANGE || *end != '\0' || end == s) return false;
    // Unsigned values above the signed range keep their bits, as the platform reads them.
    out = (int64_t)v;
    return true;
}

// Handles the named forms first and otherwise requires strtod to use the text to its last
// character. The three non-finite spellings that formatReal writes are among the names, so such
// values survive a save and reload.
bool parseRealText(const std::string& text, double& out)
{
    if (text.empty()) return false;
    if (text == "nan" || text == "NaN") {
        out = std::nan("");
        return true;
    }
    if (text == "+infinity" || text == "infinity" || text == "inf") {
        out = HUGE_VAL;
        return true;
    }
    if (text == "-infinity" || text == "-inf") {
        out = -HUGE_VAL;
        return true;
    }
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return false;
    out = v;
    return true;
}

std::string formatReal(double v)
{
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "+infinity" : "-infinity";
    char buf[40];
    // 17 significant digits are enough to read back the same double: 0.1 is written as
    // 0.10000000000000001. A whole value such as 3.0 becomes "3" and stays a real through its
    // element name.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Turns one element and its children into a value. On failure it returns false with the reason in
// error, and out is assigned only once the element has parsed completely, so a half-built
// container is never handed back.
bool parseElement(const tinyxml2::XMLElement* e, PKPlistValue& out, int depth, std::string& error)
{
    // The outermost value has depth 0, so values down to depth 64 pass and one at depth 65 fails.
    if (depth > kMaxDepth) {
        error = "nesting too deep";
        return false;
    }
    const char* name = e->Name();
    if (std::strcmp(name, "dict") == 0) {
        PKPlistValue dict = PKPlistValue::dictionary();
        PKPlistValue::Dictionary& entries = dict.entries();
        for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) {
                error = std::string("<") + k->Name() + "> where a <key> was expected (line "
                    + std::to_string(k->GetLineNum()) + ")";
                return false;
            }
            // Children come in pairs of key and value. If a value is missing between two keys, the
            // second key is taken as the value and fails below as an unknown element.
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (!v) {
                error = "a <key> without a value (line " + std::to_string(k->GetLineNum()) + ")";
                return false;
            }
            PKPlistValue value;
            if (!parseElement(v, value, depth + 1, error)) return false;
            // An empty key element gives the key "". A key that occurs twice keeps the later
            // value.
            entries[k->GetText() ? k->GetText() : ""] = std::move(value);
            // Steps onto the value, so the loop's own advance lands on the next key instead of
            // reading the value as one.
            k = v;
        }
        out = std::move(dict);
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        PKPlistValue array = PKPlistValue::array();
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PKPlistValue value;
            if (!parseElement(c, value, depth + 1, error)) return false;
            array.items().push_back(std::move(value));
        }
        out = std::move(array);
        return true;
    }
    if (std::strcmp(name, "string") == 0) {
        // Strings are not trimmed, since blanks are part of their content; the number elements
        // below are.
        out = PKPlistValue::string(e->GetText() ? e->GetText() : "");
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        int64_t v = 0;
        if (!parseIntegerText(trimmed(e->GetText()), v)) {
            error = "bad <integer> (line " + std::to_string(e->GetLineNum()) + ")";
            return false;
        }
        out = PKPlistValue::integer(v);
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        double v = 0;
        if (!parseRealText(trimmed(e->GetText()), v)) {
            error = "bad <real> (line " + std::to_string(e->GetLineNum()) + ")";
            return false;
        }
        out = PKPlistValue::real(v);
        return true;
    }
    if (std::strcmp(name, "true") == 0) {
        out = PKPlistValue::boolean(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        out = PKPlistValue::boolean(false);
        return true;
    }
    // Records never hold dates or data; should one appear, its text is kept.
    if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        out = PKPlistValue::string(trimmed(e->GetText()));
        return true;
    }
    error = std::string("unknown element <") + name + "> (line " + std::to_string(e->GetLineNum()) + ")";
    return false;
}

// The caller has already written the indentation of the first line; this adds the value and its
// closing newline. A dictionary with "a" holding the array [1] at depth 0 puts the key and the
// array tags behind one tab, the integer behind two and the closing dictionary tag behind none.
void appendValue(std::string& out, const PKPlistValue& v, int depth)
{
    auto indent = [&out](int n) { out.append((size_t)n, '\t'); };
    switch (v.type()) {
    case PKPlistValue::Type::Null:
        // Not representable; callers never store null, an empty string keeps the document valid.
        out += "<string></string>\n";
        break;
    case PKPlistValue::Type::Boolean: out += v.toBool() ? "<true/>\n" : "<false/>\n"; break;
    case PKPlistValue::Type::Integer: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%" PRId64, v.toInt64());
        out += "<integer>";
        out += buf;
        out += "</integer>\n";
        break;
    }
    case PKPlistValue::Type::Real:
        out += "<real>";
        out += formatReal(v.toDouble());
        out += "</real>\n";
        break;
    case PKPlistValue::Type::String:
        out += "<string>";
        XmlText::append(out, v.stringValue());
        out += "</string>\n";
        break;
    case PKPlistValue::Type::Array:
        // An empty container is one self-closing tag, which parseElement reads back as an empty
        // container because it finds no children.
        if (v.items().empty()) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (const PKPlistValue& item : v.items()) {
            indent(depth + 1);
            appendValue(out, item, depth + 1);
        }
        indent(depth);
        out += "</array>\n";
        break;
    case PKPlistValue::Type::Dictionary:
        if (v.entries().empty()) {
            out += "<dict/>\n";
            break;
        }
        out += "<dict>\n";
        for (const auto& [key, value] : v.entries()) {
            indent(depth + 1);
            out += "<key>";
            XmlText::append(out, key);
            out += "</key>\n";
            indent(depth + 1);
            appendValue(out, value, depth + 1);
        }
        indent(depth);
        out += "</dict>\n";
        break;
    }
}

// Engine integers are int, so larger values stop at the limits: 3000000000 becomes 2147483647.
int clampedToInt(int64_t v)
{
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

int clampedToInt(double v)
{
    // NaN fails both comparisons below and would reach the cast, where converting it to int is
    // undefined.
    if (std::isnan(v)) return 0;
    if (v >= (double)INT_MAX) return INT_MAX;
    if (v <= (double)INT_MIN) return INT_MIN;
    return (int)v;
}

} // namespace

PKPlistValue::PKPlistValue(const PKPlistValue& other) { copyFrom(other); }

PKPlistValue::PKPlistValue(PKPlistValue&& other) noexcept :
    m_type(other.m_type), m_bool(other.m_bool), m_int(other.m_int), m_real(other.m_real),
    m_string(std::move(other.m_string)), m_array(std::move(other.m_array)), m_dict(std::move(other.m_dict))
{
    // The scalars stay behind in the source, but as a null value it no longer shows them through
    // the converting getters.
    other.m_type = Type::Null;
}

PKPlistValue& PKPlistValue::operator=(const PKPlistValue& other)
{
    if (this != &other) {
        // The copy is finished before this value changes, so assigning one of its own elements to
        // it works, and a failed allocation leaves it as it was.
        PKPlistValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PKPlistValue& PKPlistValue::operator=(PKPlistValue&& other) noexcept
{
    if (this != &other) {
        m_type = other.m_type;
        m_bool = other.m_bool;
        m_int = other.m_int;
        m_real = other.m_real;
        m_string = std::move(other.m_string);
        m_array = std::move(other.m_array);
        m_dict = std::move(other.m_dict);
        other.m_type = Type::Null;
    }
    return *this;
}

PKPlistValue::~PKPlistValue() = default;

void PKPlistValue::copyFrom(const PKPlistValue& other)
{
    m_type = other.m_type;
    m_bool = other.m_bool;
    m_int = other.m_int;
    m_real = other.m_real;
    m_string = other.m_string;
    // Copying the vector runs the copy constructor of each element, which comes back here, so the
    // whole tree is cloned and the two values share nothing.
    m_array = other.m_array ? std::make_unique<Array>(*other.m_array) : nullptr;
    m_dict = other.m_dict ? std::make_unique<Dictionary>(*other.m_dict) : nullptr;
}

PKPlistValue PKPlistValue::boolean(bool value)
{
    PKPlistValue v;
    v.m_type = Type::Boolean;
    v.m_bool = value;
    return v;
}

PKPlistValue PKPlistValue::integer(int64_t value)
{
    PKPlistValue v;
    v.m_type = Type::Integer;
    v.m_int = value;
    return v;
}

PKPlistValue PKPlistValue::real(double value)
{
    PKPlistValue v;
    v.m_type = Type::Real;
    v.m_real = value;
    return v;
}

PKPlistValue PKPlistValue::string(std::string value)
{
    PKPlistValue v;
    v.m_type = Type::String;
    v.m_string = std::move(value);
    return v;
}

PKPlistValue PKPlistValue::array(Array items)
{
    PKPlistValue v;
    v.m_type = Type::Array;
    // The vector is allocated even when empty, so a fresh array has storage that items() can
    // return at once.
    v.m_array = std::make_unique<Array>(std::move(items));
    return v;
}

PKPlistValue PKPlistValue::dictionary(Dictionary entries)
{
    PKPlistValue v;
    v.m_type = Type::Dictionary;
    v.m_dict = std::make_unique<Dictionary>(std::move(entries));
    return v;
}

// The fallback serves null and containers alone: a string without leading digits gives 0, and so
// does a NaN real.
int64_t PKPlistValue::toInt64(int64_t fallback) const
{
    switch (m_type) {
    case Type::Boolean: return m_bool ? 1 : 0;
    case Type::Integer: return m_int;
    case Type::Real:
        if (std::isnan(m_real)) return 0;
        // The bounds lie just inside the 64-bit range of about 9.223e18. Reals at or beyond them
        // saturate, because casting a value that does not fit is undefined.
        if (m_real >= 9.2e18) return INT64_MAX;
        if (m_real <= -9.2e18) return INT64_MIN;
        return (int64_t)m_real;
    case Type::String: return leadingInteger(m_string);
    default: return fallback;
    }
}

double PKPlistValue::toDouble(double fallback) const
{
    switch (m_type) {
    case Type::Boolean: return m_bool ? 1.0 : 0.0;
    case Type::Integer: return (double)m_int;
    case Type::Real: return m_real;
    case Type::String: return leadingReal(m_string);
    default: return fallback;
    }
}

bool PKPlistValue::toBool(bool fallback) const
{
    switch (m_type) {
    case Type::Boolean: return m_bool;
    case Type::Integer: return m_int != 0;
    // NaN differs from 0.0 and therefore counts as true.
    case Type::Real: return m_real != 0.0;
    case Type::String: {
        // The platform's string-to-boolean rule: Y, y, T, t or a non-zero digit after blanks,
        // a sign and leading zeros.
        const char* s = m_string.c_str();
        while (*s == ' ' || *s == '\t' || *s == '\n') ++s;
        // For " -007" the blank, the sign and both zeros are skipped and the 7 gives true; "00"
        // runs to the end of the text and gives false.
        if (*s == '+' || *s == '-') ++s;
        while (*s == '0') ++s;
        return *s == 'Y' || *s == 'y' || *s == 'T' || *s == 't' || (*s >= '1' && *s <= '9');
    }
    default: return fallback;
    }
}

// Booleans become "1" and "0", not words, and reals take the same 17-digit form as in the XML.
std::string PKPlistValue::toString() const
{
    switch (m_type) {
    case Type::Boolean: return m_bool ? "1" : "0";
    case Type::Integer: return std::to_string(m_int);
    case Type::Real: return formatReal(m_real);
    case Type::String: return m_string;
    default: return "";
    }
}

const PKPlistValue::Array& PKPlistValue::items() const
{
    return (m_type == Type::Array && m_array) ? *m_array : emptyArray();
}

PKPlistValue::Array& PKPlistValue::items()
{
    // Whatever the value held before is lost here: calling this on the integer 5 leaves an empty
    // array. Use a const value for reading alone.
    if (m_type != Type::Array || !m_array) *this = array();
    return *m_array;
}

const PKPlistValue::Dictionary& PKPlistValue::entries() const
{
    return (m_type == Type::Dictionary && m_dict) ? *m_dict : emptyDictionary();
}

PKPlistValue::Dictionary& PKPlistValue::entries()
{
    if (m_type != Type::Dictionary || !m_dict) *this = dictionary();
    return *m_dict;
}

const PKPlistValue* PKPlistValue::find(const std::string& key) const
{
    if (m_type != Type::Dictionary || !m_dict) return nullptr;
    auto it = m_dict->find(key);
    return it == m_dict->end() ? nullptr : &it->second;
}

PKPlistValue* PKPlistValue::find(const std::string& key)
{
    // Unlike the mutable entries(), a search does not turn another type into a dictionary. The
    // pointer found allows editing in place and stays valid while other keys are added, until its
    // entry is erased or the dictionary is replaced.
    if (m_type != Type::Dictionary || !m_dict) return nullptr;
    auto it = m_dict->find(key);
    return it == m_dict->end() ? nullptr : &it->second;
}

bool PKPlistValue::operator==(const PKPlistValue& other) const
{
    bool numeric = (m_type == Type::Integer || m_type == Type::Real);
    bool otherNumeric = (other.m_type == Type::Integer || other.m_type == Type::Real);
    if (numeric && otherNumeric) {
        // Two integers are compared as 64-bit values, because a double cannot tell large
        // neighbours apart: 9007199254740993 would round to 9007199254740992 and equal it.
        if (m_type == Type::Integer && other.m_type == Type::Integer) return m_int == other.m_int;
        // A pair with at least one real is compared as doubles, so 1 equals 1.0, and NaN equals
        // nothing, itself included.
        return toDouble() == other.toDouble();
    }
    if (m_type != other.m_type) return false;
    switch (m_type) {
    case Type::Null: return true;
    case Type::Boolean: return m_bool == other.m_bool;
    case Type::String: return m_string == other.m_string;
    // The vectors compare length and then elements through this operator, so the numeric rule
    // holds at depth too: [1] equals [1.0].
    case Type::Array: return items() == other.items();
    case Type::Dictionary: return entries() == other.entries();
    default: return false;
    }
}

bool PKPlistValue::parseXml(const char* data, size_t length, PKPlistValue& out, std::string* error)
{
    std::string reason;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!data || length == 0) return fail("no data");
    // Whitespace must be preserved for string values and keys; parseElement trims the number texts
    // itself.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(data, length) != tinyxml2::XML_SUCCESS) {
        return fail(std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "parse error"));
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return fail("empty document");
    const tinyxml2::XMLElement* valueElement = root;
    // The plist wrapper is optional: a document whose root is itself a value element, such as
    // dict, is parsed from that root. Inside a wrapper exactly one value is allowed.
    if (std::strcmp(root->Name(), "plist") == 0) {
        valueElement = root->FirstChildElement();
        if (!valueElement) return fail("empty plist");
        if (valueElement->NextSiblingElement()) return fail("more than one value in the plist");
    }
    // Parsing goes into a local value, so the caller's object keeps its old content when anything
    // fails.
    PKPlistValue value;
    if (!parseElement(valueElement, value, 0, reason)) return fail(reason);
    out = std::move(value);
    return true;
}

std::string PKPlistValue::toXml() const
{
    std::string out;
    out.reserve(256);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
    // The value starts at depth 0, level with the plist tag, so its first line needs no
    // indentation.
    appendValue(out, *this, 0);
    out += "</plist>\n";
    return out;
}

// The way back is not exact: true becomes the integer 1, and a real 2.7 becomes 2, so a value
// passed through the engine can return with another type.
CCObject* PKPlistValue::toEngineValue() const
{
    switch (m_type) {
    case Type::Boolean: return CCInteger::create(m_bool ? 1 : 0);
    case Type::Integer: return CCInteger::create(clampedToInt(m_int));
    case Type::Real: return CCInteger::create(clampedToInt(m_real));
    case Type::String: return CCString::create(m_string);
    case Type::Array: {
        if (items().empty()) return nullptr;
        CCArray* array = CCArray::createWithCapacity((unsigned int)items().size());
        for (const PKPlistValue& item : items()) {
            // Left-out elements shift the later ones: [1, empty dictionary, 3] gives two objects,
            // with 3 at index 1. Positions in the result need not match those in items().
            if (CCObject* converted = item.toEngineValue()) array->addObject(converted);
        }
        return array->count() ? array : nullptr;
    }
    default: return nullptr;
    }
}

// Tries the known engine classes in turn and builds containers in a local value, so out changes
// only when the result is true.
bool PKPlistValue::fromEngineValue(const CCObject* object, PKPlistValue& out)
{
    if (!object) return false;
    if (auto* i = dynamic_cast<const CCInteger*>(object)) {
        out = integer(i->getValue());
        return true;
    }
    if (auto* b = dynamic_cast<const CCBool*>(object)) {
        out = boolean(b->getValue());
        return true;
    }
    if (auto* d = dynamic_cast<const CCDouble*>(object)) {
        out = real(d->getValue());
        return true;
    }
    if (auto* f = dynamic_cast<const CCFloat*>(object)) {
        // A float is widened without rounding to its short decimal form, so 0.1f is stored as
        // about 0.10000000149.
        out = real(f->getValue());
        return true;
    }
    if (auto* s = dynamic_cast<const CCString*>(object)) {
        out = string(s->m_sString);
        return true;
    }
    if (auto* a = dynamic_cast<const CCArray*>(object)) {
        PKPlistValue result = array();
        for (unsigned int i = 0; i < a->count(); ++i) {
            PKPlistValue item;
            // An element that cannot be converted is skipped rather than failing the array, so
            // later elements move down.
            if (fromEngineValue(a->objectAtIndex(i), item)) result.items().push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    }
    if (auto* d = dynamic_cast<const CCDictionary*>(object)) {
        PKPlistValue result = dictionary();
        for (CCDictElement* e : d->elements()) {
            PKPlistValue item;
            if (!fromEngineValue(e->getObject(), item)) continue;
            // Dictionaries here have string keys only, so an engine dictionary with integer keys
            // gets their decimal text: key 7 becomes "7".
            std::string key
                = d->getType() == CCDictionary::kCCDictInt ? std::to_string(e->getIntKey()) : e->getStrKey();
            result.entries()[key] = std::move(item);
        }
        out = std::move(result);
        return true;
    }
    return false;
}
