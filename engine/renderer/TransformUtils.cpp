/*
 * Copies the six affine values into and out of a 4x4 matrix; the way back reads just those six
 * slots, so depth and perspective terms are dropped.
 */
#include "renderer/TransformUtils.h"

namespace cocos2d {

void CGAffineToGL(const CCAffineTransform* t, GLfloat* m)
{
    m[0] = t->a;
    m[1] = t->b;
    m[2] = 0.f;
    m[3] = 0.f;
    m[4] = t->c;
    m[5] = t->d;
    m[6] = 0.f;
    m[7] = 0.f;
    m[8] = 0.f;
    m[9] = 0.f;
    m[10] = 1.f;
    m[11] = 0.f;
    m[12] = t->tx;
    m[13] = t->ty;
    m[14] = 0.f;
    m[15] = 1.f;
}

void GLToCGAffine(const GLfloat* m, CCAffineTransform* t)
{
    t->a = m[0];
    t->b = m[1];
    t->c = m[4];
    t->d = m[5];
    t->tx = m[12];
    t->ty = m[13];
}

} // namespace cocos2d
