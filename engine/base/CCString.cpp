/*
 * Builds autoreleased strings and number boxes, and converts, splits and compares them. The static
 * string creators end in CCString::create, and the box creators share one template helper. The
 * copyWithZone result is the exception to autorelease: the caller owns it.
 */
#include "base/CCString.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/CCArray.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {

CCString* CCString::create(const std::string& str)
{
    auto* s = new CCString(str);
    s->autorelease();
    return s;
}

CCString* CCString::createWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf uses up the list it is given, so the measuring pass gets a copy and args stays
    // fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    int needed = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        // vsnprintf also writes a terminating zero: "abc" measures 3, needs a buffer of 4, and is
        // cut back to 3 afterwards.
        text.resize((size_t)needed + 1);
        vsnprintf(text.data(), text.size(), format, args);
        text.resize((size_t)needed);
    }
    va_end(args);
    return create(text);
}

CCString* CCString::createWithData(const unsigned char* data, unsigned long length)
{
    // Null data gives an empty string whatever the length; otherwise length bytes are taken, zero
    // bytes included.
    if (!data) return create("");
    return create(std::string(reinterpret_cast<const char*>(data), length));
}

CCString* CCString::createWithContentsOfFile(const char* fileName)
{
    std::vector<unsigned char> bytes;
    // Unlike createWithData, this returns null on failure, so callers must check the result.
    if (!fileName || !CCFileUtils::sharedFileUtils()->getFileBytes(fileName, bytes)) return nullptr;
    return create(std::string(bytes.begin(), bytes.end()));
}

int CCString::intValue() const { return std::atoi(m_sString.c_str()); }
unsigned int CCString::uintValue() const { return (unsigned int)std::strtoul(m_sString.c_str(), nullptr, 10); }
float CCString::floatValue() const { return (float)std::atof(m_sString.c_str()); }
double CCString::doubleValue() const { return std::atof(m_sString.c_str()); }
bool CCString::boolValue() const
{
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

CCArray* CCString::componentsSeparatedByString(const char* separator)
{
    CCArray* result = CCArray::create();
    std::string sep = separator ? separator : "";
    // An empty separator is found at start without moving it on, so the loop below would never
    // end; the whole text is returned as one piece.
    if (sep.empty()) {
        result->addObject(CCString::create(m_sString));
        return result;
    }
    size_t start = 0;
    while (true) {
        // Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b", and "a," gives "a" and
        // "".
        size_t pos = m_sString.find(sep, start);
        if (pos == std::string::npos) {
            result->addObject(CCString::create(m_sString.substr(start)));
            break;
        }
        result->addObject(CCString::create(m_sString.substr(start, pos - start)));
        start = pos + sep.size();
    }
    return result;
}

CCObject* CCString::copyWithZone(CCZone*) { return new CCString(m_sString); }

bool CCString::isEqual(const CCObject* object)
{
    // The cast yields null for a null object or another type, so both compare as unequal.
    auto* other = dynamic_cast<const CCString*>(object);
    return other && other->m_sString == m_sString;
}

template <typename Box, typename T>
static Box* boxed(T v)
{
    auto* b = new Box(v);
    b->autorelease();
    return b;
}

CCInteger* CCInteger::create(int v) { return boxed<CCInteger>(v); }
CCBool* CCBool::create(bool v) { return boxed<CCBool>(v); }
CCFloat* CCFloat::create(float v) { return boxed<CCFloat>(v); }
CCDouble* CCDouble::create(double v) { return boxed<CCDouble>(v); }

bool CCInteger::isEqual(const CCObject* o)
{
    // Boxes match only within their own type: a CCInteger of 1 does not equal a CCDouble of 1.
    auto* b = dynamic_cast<const CCInteger*>(o);
    return b && b->m_value == m_value;
}
bool CCBool::isEqual(const CCObject* o)
{
    auto* b = dynamic_cast<const CCBool*>(o);
    return b && b->m_value == m_value;
}
bool CCFloat::isEqual(const CCObject* o)
{
    // This is an exact comparison without tolerance, and a NaN box does not even equal itself.
    auto* b = dynamic_cast<const CCFloat*>(o);
    return b && b->m_value == m_value;
}
bool CCDouble::isEqual(const CCObject* o)
{
    auto* b = dynamic_cast<const CCDouble*>(o);
    return b && b->m_value == m_value;
}

} // namespace cocos2d
