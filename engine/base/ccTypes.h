/*
 * Defines the plain value types passed between nodes and OpenGL: colours, vertices, quads, blend
 * functions and a few enums. Small inline functions build them and convert colours between bytes
 * and floats. The vertex structs are interleaved records, so field order and size decide the
 * offsets and stride given to OpenGL.
 */
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "base/CCGeometry.h"

namespace cocos2d {

struct ccColor3B {
    GLubyte r, g, b;
    bool operator==(const ccColor3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const ccColor3B& o) const { return !(*this == o); }
};
struct ccColor4B {
    GLubyte r, g, b, a;
    bool operator==(const ccColor4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
struct ccColor4F {
    GLfloat r, g, b, a;
};

inline ccColor3B ccc3(GLubyte r, GLubyte g, GLubyte b) { return {r, g, b}; }
inline ccColor4B ccc4(GLubyte r, GLubyte g, GLubyte b, GLubyte a) { return {r, g, b, a}; }
inline ccColor4F ccc4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { return {r, g, b, a}; }
// Bytes 0 to 255 map to 0 to 1, and alpha is fixed at 1 because the source has none.
inline ccColor4F ccc4FFromccc3B(ccColor3B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f}; }
inline ccColor4F ccc4FFromccc4B(ccColor4B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
inline ccColor4B ccc4BFromccc4F(ccColor4F c)
{
    // The cast truncates: 0.5 gives 127.5 and is stored as 127. Components must lie in 0 to 1,
    // since converting a float that does not fit a byte is undefined.
    return {(GLubyte)(c.r * 255), (GLubyte)(c.g * 255), (GLubyte)(c.b * 255), (GLubyte)(c.a * 255)};
}
// Components are compared exactly, so colours that differ only by rounding count as different.
inline bool ccc4FEqual(ccColor4F a, ccColor4F b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

static const ccColor3B ccWHITE = {255, 255, 255};
static const ccColor3B ccYELLOW = {255, 255, 0};
static const ccColor3B ccBLUE = {0, 0, 255};
static const ccColor3B ccGREEN = {0, 255, 0};
static const ccColor3B ccRED = {255, 0, 0};
static const ccColor3B ccMAGENTA = {255, 0, 255};
static const ccColor3B ccBLACK = {0, 0, 0};
static const ccColor3B ccORANGE = {255, 127, 0};
static const ccColor3B ccGRAY = {166, 166, 166};

struct ccVertex2F {
    GLfloat x, y;
};
struct ccVertex3F {
    GLfloat x, y, z;
};
struct ccTex2F {
    GLfloat u, v;
};
inline ccVertex2F vertex2(float x, float y) { return {x, y}; }
inline ccVertex3F vertex3(float x, float y, float z) { return {x, y, z}; }
inline ccTex2F tex2(float u, float v) { return {u, v}; }

struct ccPointSprite {
    ccVertex2F pos;
    ccColor4B color;
    GLfloat size;
};

// 8 bytes of position, 4 of colour and 8 of texture coordinates make a 20-byte vertex; the
// float-colour variant below takes 32.
struct ccV2F_C4B_T2F {
    ccVertex2F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};
struct ccV2F_C4F_T2F {
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
};
// The third coordinate brings this to 24 bytes, so a sprite quad of four is 96.
struct ccV3F_C4B_T2F {
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};
struct ccV2F_C4B_T2F_Triangle {
    ccV2F_C4B_T2F a, b, c;
};
// The corners run bottom-left, bottom-right, top-left, top-right, unlike ccV3F_C4B_T2F_Quad, so
// copy between them by name and not by position.
struct ccV2F_C4B_T2F_Quad {
    ccV2F_C4B_T2F bl, br, tl, tr;
};
// One sprite quad: top-left, bottom-left, top-right, bottom-right (engine order).
struct ccV3F_C4B_T2F_Quad {
    ccV3F_C4B_T2F tl, bl, tr, br;
};
struct ccV2F_C4F_T2F_Quad {
    ccV2F_C4F_T2F bl, br, tl, tr;
};

struct ccBlendFunc {
    GLenum src;
    GLenum dst;
    bool operator==(const ccBlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const ccBlendFunc& o) const { return !(*this == o); }
};
// This pair expects premultiplied colour: the source is added as it is and the destination is
// scaled by 1 - alpha.
#define CC_BLEND_SRC GL_ONE
#define CC_BLEND_DST GL_ONE_MINUS_SRC_ALPHA
// The source replaces the destination completely, which amounts to no blending.
static const ccBlendFunc kCCBlendFuncDisable = {GL_ONE, GL_ZERO};

struct ccTexParams {
    GLuint minFilter, magFilter, wrapS, wrapT;
};

enum CCVerticalTextAlignment {
    kCCVerticalTextAlignmentTop,
    kCCVerticalTextAlignmentCenter,
    kCCVerticalTextAlignmentBottom,
};
enum CCTextAlignment {
    kCCTextAlignmentLeft,
    kCCTextAlignmentCenter,
    kCCTextAlignmentRight,
};

// Rendering resolution classes used by CCDirector's projection.
enum ccDirectorProjection {
    kCCDirectorProjection2D,
    kCCDirectorProjection3D,
    kCCDirectorProjectionCustom,
    // An alias of the 2D value, so a switch cannot have a case for both.
    kCCDirectorProjectionDefault = kCCDirectorProjection2D,
};

} // namespace cocos2d
