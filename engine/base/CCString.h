/*
 * Declares the reference-counted wrappers that let strings and primitive values sit in containers
 * of CCObject pointers. CCString stands alone, while the four value classes inherit storage and
 * accessors from one template and add creation, copying and equality. The create functions return
 * autoreleased objects; the copyWithZone functions return objects the caller must release.
 */
#pragma once

#include <string>

#include "base/CCObject.h"

namespace cocos2d {

class CCArray;

// Boxed string. Numeric getters parse leniently like atoi/atof (0 for text that is no number).
class CCString : public CCObject {
public:
    CCString() = default;
    // Building a std::string from a null pointer is undefined, so null becomes the empty string.
    CCString(const char* str) : m_sString(str ? str : "") {}
    CCString(const std::string& str) : m_sString(str) {}
    // The base is built afresh, so the copy does not inherit the source's reference count.
    CCString(const CCString& str) : CCObject(), m_sString(str.m_sString) {}

    static CCString* create(const std::string& str);
    // A static method has no hidden this argument, so the format is argument 1 and the checked
    // values start at 2.
    static CCString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static CCString* createWithData(const unsigned char* data, unsigned long length);
    static CCString* createWithContentsOfFile(const char* fileName);

    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for "", "0" and "false".
    bool boolValue() const;
    // The pointer is valid only until m_sString changes or this object is deleted.
    const char* getCString() const { return m_sString.c_str(); }
    unsigned int length() const { return (unsigned int)m_sString.length(); }
    // Returns a negative, zero or positive value by byte order, not by locale; null counts as "".
    int compare(const char* other) const { return m_sString.compare(other ? other : ""); }
    CCArray* componentsSeparatedByString(const char* separator);

    CCObject* copyWithZone(CCZone* zone) override;
    bool isEqual(const CCObject* object) override;

    std::string m_sString;
};

#define CCStringMake(str) ::cocos2d::CCString::create(str)
#define ccs CCStringMake

// Boxed primitive values held in arrays and dictionaries.
template <typename T>
class CCValueBox : public CCObject {
public:
    // Being explicit, it keeps a plain value from silently turning into a temporary box.
    explicit CCValueBox(T v) : m_value(v) {}
    T getValue() const { return m_value; }
    // This changes the box in place, so whoever shares the pointer sees the new value.
    void setValue(T v) { m_value = v; }

protected:
    T m_value;
};

class CCInteger : public CCValueBox<int> {
public:
    using CCValueBox::CCValueBox;
    static CCInteger* create(int v);
    CCObject* copyWithZone(CCZone*) override { return new CCInteger(m_value); }
    bool isEqual(const CCObject* o) override;
};

class CCBool : public CCValueBox<bool> {
public:
    using CCValueBox::CCValueBox;
    static CCBool* create(bool v);
    CCObject* copyWithZone(CCZone*) override { return new CCBool(m_value); }
    bool isEqual(const CCObject* o) override;
};

class CCFloat : public CCValueBox<float> {
public:
    using CCValueBox::CCValueBox;
    static CCFloat* create(float v);
    CCObject* copyWithZone(CCZone*) override { return new CCFloat(m_value); }
    bool isEqual(const CCObject* o) override;
};

class CCDouble : public CCValueBox<double> {
public:
    using CCValueBox::CCValueBox;
    static CCDouble* create(double v);
    CCObject* copyWithZone(CCZone*) override { return new CCDouble(m_value); }
    bool isEqual(const CCObject* o) override;
};

} // namespace cocos2d
