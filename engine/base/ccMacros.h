/*
 * Supplies the shorthand macros the engine classes are written with: logging, assertion, pointer
 * clean-up, creation and accessor generation. They are plain text substitution, so arguments may
 * be evaluated more than once and names are resolved where the macro is used. The accessor macros
 * also switch the access level, which affects the members declared after them.
 */
#pragma once

#include <cassert>
#include <cmath>

#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d

namespace cocos2d {
// Writes one line to the log (stderr), printf-style.
void CCLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace cocos2d

// The three active log macros take the same path to CCLog; the level shows only in the name at the
// call site.
#define CCLOG(...) ::cocos2d::CCLog(__VA_ARGS__)
#define CCLOGERROR(...) ::cocos2d::CCLog(__VA_ARGS__)
#define CCLOGWARN(...) ::cocos2d::CCLog(__VA_ARGS__)
// The arguments are discarded, so an expression with side effects passed here does not run.
#define CCLOGINFO(...) \
    do {               \
    } while (0)
// With NDEBUG defined, assert drops the whole expression, so cond must not do work the program
// depends on. A string literal as msg is non-null, so it leaves the result to cond and shows up in
// the failure text.
#define CCAssert(cond, msg) assert((cond) && (msg))

// The argument is used twice and assigned to, so it must be a plain variable or field. Deleting
// null does nothing, so no check is needed.
#define CC_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)
#define CC_SAFE_DELETE_ARRAY(p) \
    do {                        \
        delete[] (p);           \
        (p) = nullptr;          \
    } while (0)
// The pointer keeps its old value, which suits destructors and setters that overwrite it next;
// elsewhere use CC_SAFE_RELEASE_NULL.
#define CC_SAFE_RELEASE(p)     \
    do {                       \
        if (p) (p)->release(); \
    } while (0)
#define CC_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)
#define CC_SAFE_RETAIN(p)     \
    do {                      \
        if (p) (p)->retain(); \
    } while (0)
// This has no do/while wrapper because the break would then leave only the wrapper, not the
// caller's loop.
#define CC_BREAK_IF(cond) \
    if (cond) break

// The factor is pi / 180: 180 degrees gives about 3.14159.
#define CC_DEGREES_TO_RADIANS(angle) ((angle) * 0.01745329252f)
#define CC_RADIANS_TO_DEGREES(angle) ((angle) * 57.29577951f)

// create() = construct + init() + autorelease; null (and nothing leaked) when init fails.
#define CREATE_FUNC(__TYPE__)                  \
    static __TYPE__* create()                  \
    {                                          \
        __TYPE__* pRet = new __TYPE__();       \
        if (pRet->init()) {                    \
            pRet->autorelease();               \
            return pRet;                       \
        }                                      \
        delete pRet;                           \
        return nullptr;                        \
    }

// It ends in a public section, so members declared after it are public until another access label.
#define CC_SYNTHESIZE(varType, varName, funName)                \
protected:                                                      \
    varType varName;                                            \
                                                                \
public:                                                         \
    virtual varType get##funName(void) const { return varName; } \
    virtual void set##funName(varType var) { varName = var; }

#define CC_SYNTHESIZE_READONLY(varType, varName, funName) \
protected:                                                \
    varType varName;                                      \
                                                          \
public:                                                   \
    virtual varType get##funName(void) const { return varName; }

// The getter returns a reference to the field itself, so it sees later changes and must not
// outlive the object.
#define CC_SYNTHESIZE_PASS_BY_REF(varType, varName, funName)            \
protected:                                                              \
    varType varName;                                                    \
                                                                        \
public:                                                                 \
    virtual const varType& get##funName(void) const { return varName; } \
    virtual void set##funName(const varType& var) { varName = var; }

// The new value is retained before the old one is released, because the old object may hold the
// last reference to the new one. The setter reads the field first, so the class must initialise
// it, and must release it in its destructor.
#define CC_SYNTHESIZE_RETAIN(varType, varName, funName)      \
private:                                                     \
    varType varName;                                         \
                                                             \
public:                                                      \
    virtual varType get##funName(void) const { return varName; } \
    virtual void set##funName(varType var)                   \
    {                                                        \
        if (varName != var) {                                \
            CC_SAFE_RETAIN(var);                             \
            CC_SAFE_RELEASE(varName);                        \
            varName = var;                                   \
        }                                                    \
    }

// Only declares the accessors; the class has to define them. Unlike the CC_SYNTHESIZE getters,
// this getter is not const.
#define CC_PROPERTY(varType, varName, funName) \
protected:                                     \
    varType varName;                           \
                                               \
public:                                        \
    virtual varType get##funName(void);        \
    virtual void set##funName(varType var);

#define CC_PROPERTY_READONLY(varType, varName, funName) \
protected:                                              \
    varType varName;                                    \
                                                        \
public:                                                 \
    virtual varType get##funName(void);

#define CC_PROPERTY_PASS_BY_REF(varType, varName, funName) \
protected:                                                 \
    varType varName;                                       \
                                                           \
public:                                                    \
    virtual const varType& get##funName(void);             \
    virtual void set##funName(const varType& var);

// CCDirector is not declared by this header, so the place of use must include it.
#define CC_CONTENT_SCALE_FACTOR() ::cocos2d::CCDirector::sharedDirector()->getContentScaleFactor()
// Points and pixels are treated as the same unit here: these six conversions return their argument
// unchanged and ignore CC_CONTENT_SCALE_FACTOR.
#define CC_RECT_PIXELS_TO_POINTS(r) (r)
#define CC_RECT_POINTS_TO_PIXELS(r) (r)
#define CC_POINT_PIXELS_TO_POINTS(p) (p)
#define CC_POINT_POINTS_TO_PIXELS(p) (p)
#define CC_SIZE_PIXELS_TO_POINTS(s) (s)
#define CC_SIZE_POINTS_TO_PIXELS(s) (s)

// This is one below the largest unsigned int, so a count of repeats + 1 still fits instead of
// wrapping to 0.
#define CC_REPEAT_FOREVER (UINT_MAX - 1)
#define kCCRepeatForever (UINT_MAX - 1)
