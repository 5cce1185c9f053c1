/*
 * Defines float value types for points (also used as vectors), sizes and rectangles, which convert
 * nothing and own nothing. CCRect is built from the other two, and its edge getters feed the
 * overlap tests. The ccp functions are free-function spellings that mostly forward to CCPoint
 * members, so a change to a member changes both forms. Most operations return a new value; only
 * the set methods and direct field writes modify an object.
 */
#pragma once

#include <string>

namespace cocos2d {

class CCPoint {
public:
    float x = 0.0f;
    float y = 0.0f;

    CCPoint() = default;
    CCPoint(float x_, float y_) : x(x_), y(y_) {}

    void setPoint(float x_, float y_) { x = x_; y = y_; }
    // Exact float comparison, so results of arithmetic may differ in the last bits; fuzzyEquals()
    // takes a tolerance.
    bool equals(const CCPoint& target) const { return x == target.x && y == target.y; }
    bool fuzzyEquals(const CCPoint& target, float variance) const;

    CCPoint operator+(const CCPoint& o) const { return {x + o.x, y + o.y}; }
    CCPoint operator-(const CCPoint& o) const { return {x - o.x, y - o.y}; }
    CCPoint operator-() const { return {-x, -y}; }
    CCPoint operator*(float a) const { return {x * a, y * a}; }
    // No check for zero: floats then give infinity or NaN, which is why normalize() tests the
    // length first.
    CCPoint operator/(float a) const { return {x / a, y / a}; }
    bool operator==(const CCPoint& o) const { return equals(o); }

    float getLength() const;
    // Skips the square root. To compare distances, square the limit as well: within 5 means a
    // squared length of at most 25.
    float getLengthSq() const { return x * x + y * y; }
    float getDistance(const CCPoint& o) const { return (*this - o).getLength(); }
    float getDistanceSq(const CCPoint& o) const { return (*this - o).getLengthSq(); }
    // Radians from the positive x axis, between -pi and pi.
    float getAngle() const;
    float getAngle(const CCPoint& other) const;
    float dot(const CCPoint& o) const { return x * o.x + y * o.y; }
    // The z component of the 3D cross product. Its sign tells the turning direction: (1,0) with
    // (0,1) gives 1, the reverse gives -1.
    float cross(const CCPoint& o) const { return x * o.y - y * o.x; }
    // A quarter turn towards positive angles: (1,0) becomes (0,1). getRPerp() turns the other way,
    // to (0,-1).
    CCPoint getPerp() const { return {-y, x}; }
    CCPoint getRPerp() const { return {y, -x}; }
    CCPoint normalize() const;
    // Multiplies the two as complex numbers, which adds their angles and multiplies their lengths.
    // Pass a unit vector, such as one from forAngle(), for a pure rotation: (3,0) by (0,2) gives
    // (0,6), turned but also doubled.
    CCPoint rotate(const CCPoint& other) const { return {x * other.x - y * other.y, x * other.y + y * other.x}; }
    CCPoint rotateByAngle(const CCPoint& pivot, float angle) const;
    // alpha is not clamped: 0 gives this point, 1 gives other, and values outside that range
    // extrapolate. From (0,0) to (8,4), 0.25 gives (2,1).
    CCPoint lerp(const CCPoint& other, float alpha) const { return *this * (1.f - alpha) + other * alpha; }
    static CCPoint forAngle(float a);
};

class CCSize {
public:
    float width = 0.0f;
    float height = 0.0f;

    CCSize() = default;
    CCSize(float w, float h) : width(w), height(h) {}
    void setSize(float w, float h) { width = w; height = h; }
    bool equals(const CCSize& target) const { return width == target.width && height == target.height; }
    CCSize operator+(const CCSize& o) const { return {width + o.width, height + o.height}; }
    CCSize operator-(const CCSize& o) const { return {width - o.width, height - o.height}; }
    CCSize operator*(float a) const { return {width * a, height * a}; }
    CCSize operator/(float a) const { return {width / a, height / a}; }
    bool operator==(const CCSize& o) const { return equals(o); }
};

// Origin plus size. The min and max getters do not reorder edges, so they are true bounds only
// while width and height are not negative: x 10 with width -4 has min 10 and max 6.
class CCRect {
public:
    CCPoint origin;
    CCSize size;

    CCRect() = default;
    CCRect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    void setRect(float x, float y, float w, float h) { origin.setPoint(x, y); size.setSize(w, h); }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }
    bool equals(const CCRect& r) const { return origin.equals(r.origin) && size.equals(r.size); }
    bool operator==(const CCRect& o) const { return equals(o); }
    bool containsPoint(const CCPoint& p) const;
    bool intersectsRect(const CCRect& r) const;
    CCRect intersection(const CCRect& r) const;
    CCRect unionWithRect(const CCRect& r) const;
};

// The casts let callers pass ints or doubles, and the leading :: makes the macros usable from any
// namespace.
#define CCPointMake(x, y) ::cocos2d::CCPoint((float)(x), (float)(y))
#define CCSizeMake(w, h) ::cocos2d::CCSize((float)(w), (float)(h))
#define CCRectMake(x, y, w, h) ::cocos2d::CCRect((float)(x), (float)(y), (float)(w), (float)(h))
#define ccp(x, y) ::cocos2d::CCPoint((float)(x), (float)(y))

// These extern declarations give the constants external linkage; a const at namespace scope would
// otherwise be private to its source file.
extern const CCPoint CCPointZero;
extern const CCSize CCSizeZero;
extern const CCRect CCRectZero;

inline CCPoint ccpAdd(const CCPoint& a, const CCPoint& b) { return a + b; }
inline CCPoint ccpSub(const CCPoint& a, const CCPoint& b) { return a - b; }
inline CCPoint ccpNeg(const CCPoint& a) { return -a; }
inline CCPoint ccpMult(const CCPoint& a, float s) { return a * s; }
inline CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b) { return (a + b) * 0.5f; }
inline float ccpDot(const CCPoint& a, const CCPoint& b) { return a.dot(b); }
inline float ccpCross(const CCPoint& a, const CCPoint& b) { return a.cross(b); }
inline CCPoint ccpPerp(const CCPoint& a) { return a.getPerp(); }
inline CCPoint ccpRPerp(const CCPoint& a) { return a.getRPerp(); }
inline float ccpLength(const CCPoint& a) { return a.getLength(); }
inline float ccpLengthSQ(const CCPoint& a) { return a.getLengthSq(); }
inline float ccpDistance(const CCPoint& a, const CCPoint& b) { return a.getDistance(b); }
inline float ccpDistanceSQ(const CCPoint& a, const CCPoint& b) { return a.getDistanceSq(b); }
inline CCPoint ccpNormalize(const CCPoint& a) { return a.normalize(); }
inline CCPoint ccpForAngle(float a) { return CCPoint::forAngle(a); }
inline float ccpToAngle(const CCPoint& a) { return a.getAngle(); }
inline CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha) { return a.lerp(b, alpha); }
inline CCPoint ccpRotate(const CCPoint& a, const CCPoint& b) { return a.rotate(b); }
inline CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle) { return v.rotateByAngle(pivot, angle); }
// Multiplies per axis and keeps both parts: (2,3) and (4,5) give (8,15), where ccpDot() would give
// 23.
inline CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b) { return {a.x * b.x, a.y * b.y}; }
inline bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance) { return a.fuzzyEquals(b, variance); }
// Unlike CCPoint::getAngle(other), this has no sign, so the order of the arguments does not
// matter.
float ccpAngle(const CCPoint& a, const CCPoint& b);
CCPoint ccpClamp(const CCPoint& p, const CCPoint& minInclusive, const CCPoint& maxInclusive);

// Parse "{x,y}", "{w,h}" and "{{x,y},{w,h}}" (spaces allowed); malformed text gives zero.
CCPoint CCPointFromString(const char* text);
CCSize CCSizeFromString(const char* text);
CCRect CCRectFromString(const char* text);

} // namespace cocos2d
