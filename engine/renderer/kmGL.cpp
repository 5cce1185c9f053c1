/*
 * Keeps three stacks of matrices in one function-local static and applies each operation to the
 * stack last chosen with kmGLMatrixMode. Translate, rotate and scale build a matrix and pass it to
 * kmGLMultMatrix, which, like the two load functions, changes the top through mutableTop. Each
 * stack holds at least one matrix at all times, which is why back() is used without a check.
 */
#include "renderer/kmGL.h"

#include <vector>

#include "base/ccMacros.h"
#include "renderer/CCQuadBatcher.h"

namespace cocos2d {

namespace {

struct MatrixStacks {
    std::vector<kmMat4> stacks[3];
    int current = 0;

    MatrixStacks() { reset(); }
    void reset()
    {
        for (auto& s : stacks) {
            s.clear();
            kmMat4 id;
            kmMat4Identity(&id);
            s.push_back(id);
        }
        current = 0;
    }
};

MatrixStacks& state()
{
    static MatrixStacks s;
    return s;
}

int indexFor(kmGLEnum mode)
{
    switch (mode) {
    case KM_GL_PROJECTION: return 1;
    case KM_GL_TEXTURE: return 2;
    // Also catches unknown modes, so the getters answer those from the model-view stack, whereas
    // kmGLMatrixMode refuses them.
    default: return 0;
    }
}

// Batched quads carry no projection of their own; draw them before it changes.
kmMat4& mutableTop()
{
    MatrixStacks& s = state();
    if (s.current == 1) CCQuadBatcher::flush();
    return s.stacks[s.current].back();
}

} // namespace

void kmGLMatrixMode(kmGLEnum mode)
{
    if (mode != KM_GL_MODELVIEW && mode != KM_GL_PROJECTION && mode != KM_GL_TEXTURE) {
        CCLOG("kmGLMatrixMode: unknown matrix mode 0x%x", mode);
        return;
    }
    state().current = indexFor(mode);
}

void kmGLPushMatrix()
{
    MatrixStacks& s = state();
    auto& stack = s.stacks[s.current];
    kmMat4 top = stack.back();
    // The new top equals the old one, so the projection in effect does not change and no flush is
    // needed.
    stack.push_back(top);
}

void kmGLPopMatrix()
{
    MatrixStacks& s = state();
    auto& stack = s.stacks[s.current];
    if (stack.size() <= 1) {
        CCLOG("kmGLPopMatrix: stack underflow ignored");
        return;
    }
    // Popping brings back an older projection, so the pending quads must be drawn before the
    // current one goes.
    if (s.current == 1) CCQuadBatcher::flush();
    stack.pop_back();
}

void kmGLLoadIdentity() { kmMat4Identity(&mutableTop()); }

void kmGLLoadMatrix(const kmMat4* pIn)
{
    if (pIn) kmMat4Assign(&mutableTop(), pIn);
}

void kmGLMultMatrix(const kmMat4* pIn)
{
    if (!pIn) return;
    kmMat4& top = mutableTop();
    // The new matrix goes on the right and so acts on vertices first: after a translation by 10
    // and then a scaling by 2, x = 1 becomes 12.
    kmMat4Multiply(&top, &top, pIn);
}

void kmGLTranslatef(float x, float y, float z)
{
    kmMat4 t;
    kmMat4Translation(&t, x, y, z);
    kmGLMultMatrix(&t);
}

void kmGLRotatef(float angle, float x, float y, float z)
{
    kmVec3 axis = {x, y, z};
    kmMat4 r;
    kmMat4RotationAxisAngle(&r, &axis, angle * 3.14159265358979f / 180.f);
    kmGLMultMatrix(&r);
}

void kmGLScalef(float x, float y, float z)
{
    kmMat4 m;
    kmMat4Scaling(&m, x, y, z);
    kmGLMultMatrix(&m);
}

void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut)
{
    if (pOut) *pOut = state().stacks[indexFor(mode)].back();
}

// The reference points into the vector's storage; do not keep it across a push, a pop or
// kmGLFreeAll.
const kmMat4& kmGLTopMatrix(kmGLEnum mode) { return state().stacks[indexFor(mode)].back(); }

unsigned int kmGLStackDepth(kmGLEnum mode) { return (unsigned int)state().stacks[indexFor(mode)].size(); }

void kmGLFreeAll()
{
    CCQuadBatcher::flush();
    state().reset();
}

} // namespace cocos2d
