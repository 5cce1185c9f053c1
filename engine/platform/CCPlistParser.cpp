/*
 * Converts XML property lists to engine containers and back. Reading goes through objectFromData:
 * tinyxml2 builds a document, and a recursive Reader turns its elements into objects, which the
 * typed entry points then check for the expected container. Writing goes through document, where a
 * recursive Writer picks the markup from each object's dynamic type and appends to one string.
 * Both directions share a depth limit but treat it differently: the Reader gives up the whole
 * parse, while the Writer leaves out the value and goes on.
 */
#include "platform/CCPlistParser.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tinyxml2.h>

#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "support/XmlText.h"

namespace cocos2d {

namespace {

// Content can be hostile; deep nesting must not exhaust the stack. Kept below tinyxml2's
// own element depth limit so that whatever the writer produces reads back.
constexpr int kMaxPlistDepth = 90;

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isXmlSpace(s[b])) ++b;
    while (e > b && isXmlSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// All text directly inside the element (GetText stops at the first non-text child).
std::string textOf(const XMLElement* element)
{
    std::string text;
    // Joins the pieces on either side of a comment or child element: ab<!-- x -->cd gives "abcd".
    for (const XMLNode* n = element->FirstChild(); n; n = n->NextSibling()) {
        if (const auto* t = n->ToText()) text += t->Value();
    }
    return text;
}

// Builds the object tree by mutual recursion of parse, parseDict and parseArray. A null result
// means failure at every level, so one bad element discards the containers around it and the whole
// parse yields null.
class Reader {
public:
    explicit Reader(const char* source) : m_source(source ? source : "plist data") {}

    // New reference or null; logs the first problem found.
    CCObject* parse(const XMLElement* e, int depth)
    {
        // The top-level container has depth 0, so an element at depth 90 is still read and one at
        // 91 ends the parse.
        if (depth > kMaxPlistDepth) return fail("nesting deeper than %d levels", kMaxPlistDepth);
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0) return parseDict(e, depth);
        if (std::strcmp(name, "array") == 0) return parseArray(e, depth);
        if (std::strcmp(name, "string") == 0) return new CCString(textOf(e));
        if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0 || std::strcmp(name, "date") == 0) {
            // Layout whitespace around a number or date is cut, so a value of " 42 " becomes "42".
            // A string above is not trimmed, since its spaces may be content.
            return new CCString(trimmed(textOf(e)));
        }
        if (std::strcmp(name, "true") == 0) return new CCString("1");
        if (std::strcmp(name, "false") == 0) return new CCString("0");
        if (std::strcmp(name, "data") == 0) {
            // Base64 is usually wrapped over several lines; keep only the payload.
            std::string text = textOf(e);
            std::string packed;
            for (char c : text) {
                if (!isXmlSpace(c)) packed += c;
            }
            return new CCString(packed);
        }
        return fail("unknown element <%s> on line %d", name, e->GetLineNum());
    }

private:
    // Takes the child elements in pairs: k is the key and v the element after it. Setting k to v
    // at the end, together with the loop's own step, moves on to the next key. The new dictionary
    // belongs to this method until it is returned, so every failing path must release it, which
    // also lets go of the values stored so far.
    CCObject* parseDict(const XMLElement* e, int depth)
    {
        auto* dict = new CCDictionary();
        for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) {
                dict->release();
                return fail("<%s> without a <key> on line %d", k->Name(), k->GetLineNum());
            }
            const XMLElement* v = k->NextSiblingElement();
            if (!v) {
                dict->release();
                return fail("<key> without a value on line %d", k->GetLineNum());
            }
            CCObject* value = parse(v, depth + 1);
            if (!value) {
                dict->release();
                // The nested call has already logged the problem, so null is passed up without a
                // second message.
                return nullptr;
            }
            dict->setObject(value, textOf(k));
            // parse returned a reference of its own and the dictionary has taken another; without
            // this release the value would never be freed.
            value->release();
            k = v;
        }
        return dict;
    }

    // Follows the same ownership rules as parseDict, but each child element is a value by itself,
    // so an empty element gives an empty array.
    CCObject* parseArray(const XMLElement* e, int depth)
    {
        auto* array = new CCArray();
        for (const XMLElement* v = e->FirstChildElement(); v; v = v->NextSiblingElement()) {
            CCObject* value = parse(v, depth + 1);
            if (!value) {
                array->release();
                return nullptr;
            }
            array->addObject(value);
            value->release();
        }
        return array;
    }

    // Returns null so that callers can log and leave in one statement. The format attribute counts
    // the implicit this as argument 1, hence 2 and 3. Messages longer than 511 characters are cut.
    __attribute__((format(printf, 2, 3))) CCObject* fail(const char* format, ...)
    {
        char message[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof(message), format, args);
        va_end(args);
        CCLOG("plist %s: %s", m_source, message);
        return nullptr;
    }

    // Borrowed, not copied: the name must outlive the Reader, which lives only for one call in
    // objectFromData.
    const char* m_source;
};

// --- writing ---------------------------------------------------------------------------

template <typename T>
std::string shortestText(T value)
{
    // to_chars without a precision gives the shortest digits that convert back to the same value,
    // so 0.1f becomes "0.1". It writes no terminator, so the string is built from the end pointer.
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, result.ptr);
}

// Appends markup to one growing string. writeObject calls writeDict and writeArray, which call it
// again one level deeper; depth serves both as the tab count and as the guard on recursion.
class Writer {
public:
    std::string& out() { return m_out; }

    void writeObject(CCObject* object, int depth)
    {
        if (depth > kMaxPlistDepth) {
            CCLOG("plist writer: nesting deeper than %d levels, value skipped", kMaxPlistDepth);
            return;
        }
        if (auto* s = dynamic_cast<CCString*>(object)) {
            line(depth, "<string>", s->m_sString, "</string>");
        } else if (auto* i = dynamic_cast<CCInteger*>(object)) {
            line(depth, "<integer>", std::to_string(i->getValue()), "</integer>");
        } else if (auto* f = dynamic_cast<CCFloat*>(object)) {
            line(depth, "<real>", shortestText(f->getValue()), "</real>");
        } else if (auto* d = dynamic_cast<CCDouble*>(object)) {
            line(depth, "<real>", shortestText(d->getValue()), "</real>");
        } else if (auto* b = dynamic_cast<CCBool*>(object)) {
            indent(depth);
            m_out += b->getValue() ? "<true/>\n" : "<false/>\n";
        } else if (auto* dict = dynamic_cast<CCDictionary*>(object)) {
            writeDict(dict, depth);
        } else if (auto* array = dynamic_cast<CCArray*>(object)) {
            writeArray(array, depth);
        } else {
            // A null object also ends here, because every cast above fails on it.
            CCLOG("plist writer: value of unsupported type skipped");
        }
    }

    void writeDict(CCDictionary* dict, int depth)
    {
        indent(depth);
        m_out += "<dict>\n";
        for (CCDictElement* e : dict->elements()) {
            // Tests beforehand the cases in which writeObject would write nothing, since the key
            // goes out first. A dict at depth 90 is therefore written empty, as its values would
            // be at 91.
            if (depth + 1 > kMaxPlistDepth || !isWritable(e->getObject())) {
                CCLOG("plist writer: value for key '%s' skipped (unsupported type or too deep)", e->getStrKey());
                continue;
            }
            // Integer keys are written as decimal text, so 7 becomes <key>7</key>. parseDict
            // stores by string, so such a dictionary comes back with string keys.
            std::string key = dict->getType() == CCDictionary::kCCDictInt ? std::to_string(e->getIntKey())
                                                                          : std::string(e->getStrKey());
            line(depth + 1, "<key>", key, "</key>");
            writeObject(e->getObject(), depth + 1);
        }
        indent(depth);
        m_out += "</dict>\n";
    }

    void writeArray(CCArray* array, int depth)
    {
        indent(depth);
        m_out += "<array>\n";
        // A skipped element leaves no gap: if the second of three cannot be written, the third
        // reads back as the second.
        for (CCObject* o : array->data()) writeObject(o, depth + 1);
        indent(depth);
        m_out += "</array>\n";
    }

private:
    // A key must never be written without its value, or the file would not read back.
    static bool isWritable(CCObject* o)
    {
        // These must stay the same types that writeObject handles. A type added only there would
        // still be left out of dictionaries, together with its key.
        return dynamic_cast<CCString*>(o) || dynamic_cast<CCInteger*>(o) || dynamic_cast<CCFloat*>(o)
            || dynamic_cast<CCDouble*>(o) || dynamic_cast<CCBool*>(o) || dynamic_cast<CCDictionary*>(o)
            || dynamic_cast<CCArray*>(o);
    }

    void indent(int depth) { m_out.append((size_t)depth, '\t'); }

    void line(int depth, const char* open, const std::string& text, const char* close)
    {
        indent(depth);
        m_out += open;
        // Only the text passes through XmlText; the tags are markup and are appended as they are.
        XmlText::append(m_out, text);
        m_out += close;
        m_out += '\n';
    }

    std::string m_out;
};

const char* kPlistHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";

// A null root gives a plist element with nothing inside, which objectFromData refuses when it is
// read back.
std::string document(CCObject* root)
{
    Writer w;
    w.out() = kPlistHeader;
    if (root) w.writeObject(root, 0);
    w.out() += "</plist>\n";
    return w.out();
}

} // namespace

CCObject* CCPlistParser::objectFromData(const char* data, size_t len, const char* sourceName)
{
    const char* source = sourceName ? sourceName : "plist data";
    if (!data || len == 0) {
        CCLOG("plist %s: empty", source);
        return nullptr;
    }
    // The nodes live only as long as this document. The Reader copies their text into strings, so
    // the result does not depend on it.
    tinyxml2::XMLDocument doc;
    if (doc.Parse(data, len) != tinyxml2::XML_SUCCESS) {
        CCLOG("plist %s: malformed XML (%s, line %d)", source, doc.ErrorName(), doc.ErrorLineNum());
        return nullptr;
    }
    const XMLElement* root = doc.RootElement();
    // The plist wrapper is optional: a document whose root is a dict or array is accepted too.
    // Inside a wrapper only the first child element is looked at.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    // A top-level scalar is refused here although parse could read it, so a non-null result is a
    // dict or an array.
    if (!root || (std::strcmp(root->Name(), "dict") != 0 && std::strcmp(root->Name(), "array") != 0)) {
        CCLOG("plist %s: not a property list (no top-level dict or array)", source);
        return nullptr;
    }
    return Reader(source).parse(root, 0);
}

CCDictionary* CCPlistParser::dictionaryFromData(const char* data, size_t len, const char* sourceName)
{
    CCObject* o = objectFromData(data, len, sourceName);
    if (!o) return nullptr;
    // The reference from objectFromData passes on to the caller; the mismatch path below has to
    // release it instead.
    if (auto* dict = dynamic_cast<CCDictionary*>(o)) return dict;
    CCLOG("plist %s: top level is an array, a dict was expected", sourceName ? sourceName : "plist data");
    o->release();
    return nullptr;
}

CCArray* CCPlistParser::arrayFromData(const char* data, size_t len, const char* sourceName)
{
    CCObject* o = objectFromData(data, len, sourceName);
    if (!o) return nullptr;
    if (auto* array = dynamic_cast<CCArray*>(o)) return array;
    CCLOG("plist %s: top level is a dict, an array was expected", sourceName ? sourceName : "plist data");
    o->release();
    return nullptr;
}

std::string CCPlistParser::stringFromDictionary(CCDictionary* dict) { return document(dict); }

std::string CCPlistParser::stringFromArray(CCArray* array) { return document(array); }

} // namespace cocos2d
