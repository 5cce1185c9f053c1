#pragma once

#include <GLES2/gl2.h>

#include "base/ccTypes.h"
#include "nodes/CCNode.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

class CCImage;
class CCSprite;

typedef enum eImageFormat {
    kCCImageFormatJPEG = 0,
    kCCImageFormatPNG = 1,
} tCCImageFormat;

// An offscreen target: a texture attached to a framebuffer object, optionally with a
// depth/stencil buffer (pass GL_DEPTH24_STENCIL8 (0x88F0) so clipping nodes work inside it;
// when the packed format is missing, separate 16-bit depth and 8-bit stencil buffers are
// used). Between begin() and end() everything drawn (typically node->visit()) lands in the
// texture; world points map 1:1 onto texture pixels, the origin at the bottom-left, and
// the model-view matrix starts from identity. Viewport and scissor boxes set through
// CCEGLView address the texture while it is bound; scissor and stencil tests active on
// the outer target are suspended until end().
//
// The node shows the texture through its sprite (getSprite()): centred on the node's
// position, flipped vertically so it reads upright, blended as premultiplied alpha.
// Children are not drawn on screen; with auto draw on they are drawn into the texture
// every frame instead. A new texture starts fully transparent.
class CCRenderTexture : public CCNode {
public:
    CCRenderTexture();
    ~CCRenderTexture() override;

    // Null (with a log line) when there is no GL context, the size is not positive or too
    // large, or the framebuffer cannot be completed.
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat);
    static CCRenderTexture* create(int w, int h);
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat);
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);

    void begin();
    // begin() and clear the colour (and the depth, and the stencil) buffer.
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void end();
    void endToLua() { end(); }

    // Each of these is a whole begin .. end.
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    void clearStencil(int stencilValue);

    // The texture's pixels as a new RGBA8888 image (premultiplied alpha, as stored; the
    // caller releases it). flipImage = true gives rows top-down (as displayed); false gives
    // GL order, bottom row first. Null when nothing can be read.
    CCImage* newCCImage(bool flipImage = true);
    // PNG (or JPEG for .jpg/.jpeg) with straight alpha; a relative name goes to the
    // writable (documents) path.
    bool saveToFile(const char* szFilePath);
    bool saveToFile(const char* name, tCCImageFormat format);

    // GL contexts are not lost on this platform; kept for callers.
    void listenToBackground(CCObject* obj) {}
    void listenToForeground(CCObject* obj) {}

    unsigned int getClearFlags() const { return m_uClearFlags; }
    void setClearFlags(unsigned int uClearFlags) { m_uClearFlags = uClearFlags; }
    const ccColor4F& getClearColor() const { return m_sClearColor; }
    void setClearColor(const ccColor4F& clearColor) { m_sClearColor = clearColor; }
    float getClearDepth() const { return m_fClearDepth; }
    void setClearDepth(float fClearDepth) { m_fClearDepth = fClearDepth; }
    int getClearStencil() const { return m_nClearStencil; }
    void setClearStencil(int fClearStencil) { m_nClearStencil = fClearStencil; }
    bool isAutoDraw() const { return m_bAutoDraw; }
    void setAutoDraw(bool bAutoDraw) { m_bAutoDraw = bAutoDraw; }

    CCSprite* getSprite() { return m_pSprite; }
    void setSprite(CCSprite* pSprite);

    void visit() override;
    void draw() override;

    // Pixels of the texture and whether it has a depth / stencil buffer.
    int getPixelsWide() const { return m_nWidth; }
    int getPixelsHigh() const { return m_nHeight; }
    bool hasStencil() const { return m_bHasStencil; }
    bool hasDepth() const { return m_bHasDepth; }

protected:
    bool createDepthStencil(GLuint format);
    void releaseGL();
    void clearBuffers(GLbitfield mask, float r, float g, float b, float a, float depth, int stencil);

    GLuint m_uFBO = 0;
    GLuint m_uDepthRenderBuffer = 0;
    GLuint m_uStencilRenderBuffer = 0;
    unsigned int m_uContext = 0; // ccGLContextId() of the context the buffers above are from
    GLint m_nOldFBO = 0;
    GLint m_oldViewport[4] = {0, 0, 0, 0};
    GLboolean m_bOldScissor = GL_FALSE;
    GLboolean m_bOldStencil = GL_FALSE;
    int m_nOldStencilLayer = -1;
    unsigned int m_uOldCleanStencilBits = 0;
    int m_nBeginDepth = 0;
    CCTexture2D* m_pTexture = nullptr;
    CCSprite* m_pSprite = nullptr;
    CCTexture2DPixelFormat m_ePixelFormat = kCCTexture2DPixelFormat_RGBA8888;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bHasDepth = false;
    bool m_bHasStencil = false;

    unsigned int m_uClearFlags = 0;
    ccColor4F m_sClearColor = {0, 0, 0, 0};
    float m_fClearDepth = 1.f;
    int m_nClearStencil = 0;
    bool m_bAutoDraw = false;
};

} // namespace cocos2d
