#pragma once

#include "renderer/kmMat4.h"

// The engine's matrix stacks (model-view, projection, texture) with the kazmath GL names.
// Main thread only. Each stack starts with one identity matrix; popping the last one is
// refused with a log line. Changing the projection flushes pending batched quads first,
// because the batcher draws them with the projection that was current when they came in.

namespace cocos2d {

typedef unsigned int kmGLEnum;
#define KM_GL_MODELVIEW 0x1700
#define KM_GL_PROJECTION 0x1701
#define KM_GL_TEXTURE 0x1702

void kmGLMatrixMode(kmGLEnum mode);
void kmGLPushMatrix();
void kmGLPopMatrix();
void kmGLLoadIdentity();
void kmGLLoadMatrix(const kmMat4* pIn);
void kmGLMultMatrix(const kmMat4* pIn);
void kmGLTranslatef(float x, float y, float z);
// Degrees around the axis (x, y, z).
void kmGLRotatef(float angle, float x, float y, float z);
void kmGLScalef(float x, float y, float z);
void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut);
// Resets all three stacks to a single identity matrix and model-view mode.
void kmGLFreeAll();

// Direct access to the current top of a stack, for hot paths (no copy).
const kmMat4& kmGLTopMatrix(kmGLEnum mode);
unsigned int kmGLStackDepth(kmGLEnum mode);

} // namespace cocos2d
