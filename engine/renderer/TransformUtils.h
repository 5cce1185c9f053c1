#pragma once

#include <GLES2/gl2.h>

#include "base/CCAffineTransform.h"

namespace cocos2d {

// 2D affine transform <-> column-major 4x4 matrix (z row/column identity).
void CGAffineToGL(const CCAffineTransform* t, GLfloat* m);
void GLToCGAffine(const GLfloat* m, CCAffineTransform* t);

} // namespace cocos2d
