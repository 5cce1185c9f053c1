/*
 * Draws into a texture through a framebuffer object and shows the result with a sprite.
 * Initialisation builds the texture, the framebuffer and any depth or stencil storage, clears
 * them, and wraps the texture in a flipped sprite. begin() saves the outer target's matrices, GL
 * state and clipping state in members, and end() puts them back, so the two must be paired; the
 * clear calls and auto drawing run through the same pair. Queued quads are flushed before the
 * target changes, or they would land in the wrong one. Pixels are read back by newCCImage(), on
 * which saving to a file builds.
 */
#include "misc_nodes/CCRenderTexture.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/ccMacros.h"
#include "misc_nodes/CCClippingNode.h"
#include "platform/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteRenderer.h"

#ifndef GL_DEPTH24_STENCIL8
// Core ES 2.0 headers know this constant only with the _OES suffix, with the same value.
#define GL_DEPTH24_STENCIL8 0x88F0
#endif

namespace cocos2d {

namespace {

// Only a first filter: a format accepted here must still pass glCheckFramebufferStatus() in
// initWithWidthAndHeight(), because the driver has the last word.
bool isRenderable(CCTexture2DPixelFormat format)
{
    switch (format) {
    case kCCTexture2DPixelFormat_RGBA8888:
    case kCCTexture2DPixelFormat_RGB888:
    case kCCTexture2DPixelFormat_RGB565:
    case kCCTexture2DPixelFormat_RGBA4444:
    case kCCTexture2DPixelFormat_RGB5A1: return true;
    default: return false;
    }
}

// Keeps the caller's framebuffer bound again whatever path a function leaves by.
class FramebufferScope {
public:
    // The binding is asked from GL rather than assumed to be 0, since the scope may open while
    // another render texture is the current target.
    FramebufferScope() { glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_previous); }
    ~FramebufferScope() { glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)m_previous); }
    FramebufferScope(const FramebufferScope&) = delete;
    FramebufferScope& operator=(const FramebufferScope&) = delete;

private:
    GLint m_previous = 0;
};

} // namespace

CCRenderTexture::CCRenderTexture() = default;

CCRenderTexture::~CCRenderTexture()
{
    if (m_nBeginDepth > 0) {
        CCLOG("CCRenderTexture: destroyed between begin() and end(); ending it");
        // However deep the nesting, one end() must now restore the outer target. At depth 3 a
        // plain end() would only count down to 2 and return early.
        m_nBeginDepth = 1;
        end();
    }
    CC_SAFE_RELEASE(m_pSprite);
    CC_SAFE_RELEASE(m_pTexture);
    releaseGL();
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat)
{
    auto* rt = new CCRenderTexture();
    if (rt->initWithWidthAndHeight(w, h, eFormat, uDepthStencilFormat)) {
        // The caller must retain the object to keep it beyond the autorelease pool. On failure
        // nothing else holds a reference yet, so it is deleted directly.
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat)
{
    // A depth/stencil format of 0 means that neither buffer is made.
    return create(w, h, eFormat, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h) { return create(w, h, kCCTexture2DPixelFormat_RGBA8888, 0); }

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat)
{
    return initWithWidthAndHeight(w, h, eFormat, 0);
}

// Can run again on a live object: the old framebuffer and texture are dropped only after the
// context and size checks, so a bad size leaves them in place.
bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat)
{
    if (!CCNode::init()) return false;
    if (!CCSpriteRenderer::hasCurrentContext()) {
        CCLOG("CCRenderTexture: no GL context");
        return false;
    }
    int maxSize = CCTexture2D::maxTextureSize();
    if (w <= 0 || h <= 0 || w > maxSize || h > maxSize) {
        CCLOG("CCRenderTexture: cannot make a %d x %d render texture (limit %d)", w, h, maxSize);
        return false;
    }
    if (!isRenderable(eFormat)) {
        CCLOG("CCRenderTexture: pixel format %d cannot be rendered to; using RGBA8888", (int)eFormat);
        eFormat = kCCTexture2DPixelFormat_RGBA8888;
    }
    CCQuadBatcher::flush();
    releaseGL();
    CC_SAFE_RELEASE_NULL(m_pTexture);

    m_ePixelFormat = eFormat;
    m_nWidth = w;
    m_nHeight = h;
    m_pTexture = new CCTexture2D();
    if (!m_pTexture->initWithData(nullptr, eFormat, (unsigned)w, (unsigned)h, CCSize((float)w, (float)h))) {
        CCLOG("CCRenderTexture: cannot create the %d x %d texture", w, h);
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }
    // What is drawn into it is blended colour, i.e. premultiplied.
    m_pTexture->setHasPremultipliedAlpha(true);

    // On the failure path releaseGL() deletes the framebuffer while it is bound, which makes GL
    // fall back to binding 0; leaving this scope then binds the caller's again.
    FramebufferScope keepBinding;
    glGenFramebuffers(1, &m_uFBO);
    // Object names mean something only in the context that made them; releaseGL() compares this
    // before deleting.
    m_uContext = ccGLContextId();
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    // Failure here is not fatal. createDepthStencil() takes off whatever it attached, so the
    // colour-only framebuffer can still be complete, and hasDepth() and hasStencil() report false.
    if (uDepthStencilFormat != 0 && !createDepthStencil(uDepthStencilFormat))
        CCLOG("CCRenderTexture: depth/stencil format 0x%x unavailable; continuing without it", uDepthStencilFormat);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        CCLOG("CCRenderTexture: framebuffer for %d x %d (format %d) is incomplete", w, h, (int)eFormat);
        releaseGL();
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }

    // Start transparent, whatever the driver left in the new storage.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // glClear() obeys the scissor box, so a box left on by the caller would leave part of the
    // texture uncleared.
    glDisable(GL_SCISSOR_TEST);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, w, h);
    clearBuffers(GL_COLOR_BUFFER_BIT | (m_bHasDepth ? GL_DEPTH_BUFFER_BIT : 0)
                     | (m_bHasStencil ? GL_STENCIL_BUFFER_BIT : 0),
                 0, 0, 0, 0, 1.f, 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);

    CCSprite* sprite = CCSprite::createWithTexture(m_pTexture);
    if (!sprite) {
        releaseGL();
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }
    // GL rows run bottom-up; flipping shows the picture upright.
    sprite->setFlipY(true);
    // The stored colour is already multiplied by alpha, so the source factor is GL_ONE. With
    // GL_SRC_ALPHA, full red at alpha 128, stored as 128, would be multiplied again and come out
    // near 64.
    sprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    // The sprite is retained here, which keeps it alive after the autorelease pool drains.
    setSprite(sprite);
    setContentSize(CCSize((float)w, (float)h));
    return true;
}

// Expects m_uFBO to be bound. Tries the packed format first when asked for it, then separate
// buffers; a false return leaves nothing attached. The renderbuffer size limit is checked on its
// own because it can differ from the texture limit.
bool CCRenderTexture::createDepthStencil(GLuint format)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (m_nWidth > maxSize || m_nHeight > maxSize) return false;

    // Makes one renderbuffer and attaches it. It has the texture's size because ES 2.0 requires
    // all attachments of a framebuffer to match. Success is judged by glGetError(), so no older
    // error may be pending.
    auto attachOne = [&](GLuint& name, GLenum storage, GLenum attachment) {
        glGenRenderbuffers(1, &name);
        glBindRenderbuffer(GL_RENDERBUFFER, name);
        glRenderbufferStorage(GL_RENDERBUFFER, storage, m_nWidth, m_nHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
        return glGetError() == GL_NO_ERROR;
    };
    // Zeroing the names lets a second attempt start afresh and keeps releaseGL() from deleting the
    // same buffers again.
    auto detachAll = [&]() {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        if (m_uDepthRenderBuffer) glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
        if (m_uStencilRenderBuffer) glDeleteRenderbuffers(1, &m_uStencilRenderBuffer);
        m_uDepthRenderBuffer = m_uStencilRenderBuffer = 0;
        m_bHasDepth = m_bHasStencil = false;
    };
    auto complete = []() { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; };
    // GL keeps an error until it is read; an old one would make the first attachOne() look like a
    // failure.
    while (glGetError() != GL_NO_ERROR) {}

    // GL_STENCIL_INDEX8 asks for stencil only, GL_DEPTH24_STENCIL8 for both, and any other format,
    // such as GL_DEPTH_COMPONENT16, for depth only.
    bool wantsStencil = format == GL_DEPTH24_STENCIL8 || format == GL_STENCIL_INDEX8;
    bool wantsDepth = format != GL_STENCIL_INDEX8;
    if (format == GL_DEPTH24_STENCIL8) {
        // One packed buffer serves both attachments.
        bool ok = attachOne(m_uDepthRenderBuffer, GL_DEPTH24_STENCIL8_OES, GL_DEPTH_ATTACHMENT);
        if (ok) {
            // m_uStencilRenderBuffer stays 0 in the packed case, so the shared buffer is deleted
            // once, under its depth name.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
            ok = glGetError() == GL_NO_ERROR && complete();
        }
        if (ok) {
            m_bHasDepth = m_bHasStencil = true;
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            return true;
        }
        detachAll();
    }

    bool ok = true;
    if (wantsDepth) {
        // Without the packed format, depth drops to 16 bits, which core ES 2.0 guarantees; a depth
        // format the caller named is used as it is.
        GLenum depthFormat = format == GL_DEPTH24_STENCIL8 ? GL_DEPTH_COMPONENT16 : (GLenum)format;
        ok = attachOne(m_uDepthRenderBuffer, depthFormat, GL_DEPTH_ATTACHMENT);
        m_bHasDepth = ok;
    }
    if (ok && wantsStencil) {
        ok = attachOne(m_uStencilRenderBuffer, GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT);
        m_bHasStencil = ok;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Storage calls can succeed while the driver still refuses the combination. In that case both
    // buffers go, so a request for depth and stencil gives both or neither.
    if (ok && complete()) return true;
    detachAll();
    return false;
}

// May be called repeatedly, as the names are zeroed each time. The texture is not touched; its
// owner releases it separately.
void CCRenderTexture::releaseGL()
{
    // Without the context they are from, the numbers name nothing of ours.
    if (!CCSpriteRenderer::hasCurrentContext() || m_uContext != ccGLContextId()) {
        m_uFBO = m_uDepthRenderBuffer = m_uStencilRenderBuffer = 0;
        m_bHasDepth = m_bHasStencil = false;
        return;
    }
    if (m_uFBO) glDeleteFramebuffers(1, &m_uFBO);
    if (m_uDepthRenderBuffer) glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
    if (m_uStencilRenderBuffer) glDeleteRenderbuffers(1, &m_uStencilRenderBuffer);
    m_uFBO = m_uDepthRenderBuffer = m_uStencilRenderBuffer = 0;
    m_bHasDepth = m_bHasStencil = false;
}

void CCRenderTexture::setSprite(CCSprite* pSprite)
{
    if (m_pSprite == pSprite) return;
    // Retaining comes first because the old sprite may hold the last reference to the new one, for
    // instance as its parent.
    CC_SAFE_RETAIN(pSprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = pSprite;
}

void CCRenderTexture::begin()
{
    if (!m_uFBO) {
        CCLOG("CCRenderTexture: begin() without a framebuffer");
        return;
    }
    // Only the outermost begin() switches targets. Saving again on a nested call would record our
    // own framebuffer as the one to return to.
    if (m_nBeginDepth++ > 0) {
        CCLOG("CCRenderTexture: begin() called twice without end()");
        return;
    }
    // Whatever is queued belongs to the previous target and projection.
    CCQuadBatcher::flush();

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmMat4 ortho;
    // One unit is one pixel: in a texture 256 wide, x = 0 is the left edge, x = 128 the centre and
    // x = 256 the right edge.
    kmMat4OrthographicProjection(&ortho, 0, (float)m_nWidth, 0, (float)m_nHeight, -1024, 1024);
    kmGLLoadMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    // Starting from identity keeps the transforms of the nodes around the caller out of the
    // texture.
    kmGLLoadIdentity();

    // Read from GL rather than assumed, so a different render texture begun inside this one
    // returns to it in its own end().
    glGetIntegerv(GL_VIEWPORT, m_oldViewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    m_bOldScissor = glIsEnabled(GL_SCISSOR_TEST);
    m_bOldStencil = glIsEnabled(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glViewport(0, 0, m_nWidth, m_nHeight);

    CCEGLView::sharedEGLView()->pushOffscreenTarget();
    // Our stencil buffer is not the outer target's: clipping nodes count bits afresh.
    m_nOldStencilLayer = CCClippingNode::currentStencilLayer();
    CCClippingNode::setCurrentStencilLayer(-1);
    m_uOldCleanStencilBits = CCClippingNode::cleanStencilBits();
    CCClippingNode::setCleanStencilBits(0);
}

// The mask names only the colour buffer, so the depth and stencil values passed along have no
// effect.
void CCRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    clearBuffers(GL_COLOR_BUFFER_BIT, r, g, b, a, m_fClearDepth, m_nClearStencil);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    begin();
    clearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, r, g, b, a, depthValue, m_nClearStencil);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    begin();
    // glClear() ignores the bits of buffers that the framebuffer lacks, so this also works on a
    // colour-only texture.
    clearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, r, g, b, a, depthValue,
                 stencilValue);
}

void CCRenderTexture::end()
{
    // Without this check an unpaired call would pop matrices that belong to someone else.
    if (m_nBeginDepth <= 0) {
        CCLOG("CCRenderTexture: end() without begin()");
        return;
    }
    if (--m_nBeginDepth > 0) return;
    // Quads queued since begin() must reach the texture before the outer framebuffer is bound.
    CCQuadBatcher::flush();

    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)m_nOldFBO);
    glViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);
    if (m_bOldScissor) glEnable(GL_SCISSOR_TEST);
    if (m_bOldStencil) glEnable(GL_STENCIL_TEST);
    CCClippingNode::setCurrentStencilLayer(m_nOldStencilLayer);
    CCClippingNode::setCleanStencilBits(m_uOldCleanStencilBits);
    CCEGLView::sharedEGLView()->popOffscreenTarget();

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

// Clears whichever framebuffer is bound, so the caller binds the target first. Clear values and
// write masks are global GL state; they are read beforehand and put back for the code around.
void CCRenderTexture::clearBuffers(GLbitfield mask, float r, float g, float b, float a, float depth, int stencil)
{
    if (!mask) return;
    // Quads queued earlier have to be drawn before the clear, or they would appear on top of it.
    CCQuadBatcher::flush();
    GLfloat oldColor[4];
    GLfloat oldDepth = 1.f;
    GLint oldStencil = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    GLboolean oldDepthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);
    GLint oldStencilMask = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &oldStencilMask);

    glClearColor(r, g, b, a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    // glClear() respects the write masks: with depth writes off, the depth buffer would keep its
    // old content.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(mask);

    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    glClearDepthf(oldDepth);
    glClearStencil(oldStencil);
    glDepthMask(oldDepthMask);
    glStencilMask((GLuint)oldStencilMask);
}

// Inside an open begin() of the same object this only raises and lowers the depth, so the clear
// hits the texture and the outer session stays open.
void CCRenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void CCRenderTexture::clearDepth(float depthValue)
{
    begin();
    clearBuffers(GL_DEPTH_BUFFER_BIT, 0, 0, 0, 0, depthValue, 0);
    end();
}

void CCRenderTexture::clearStencil(int stencilValue)
{
    begin();
    clearBuffers(GL_STENCIL_BUFFER_BIT, 0, 0, 0, 0, 1.f, stencilValue);
    end();
}

// Works inside or outside begin() and end(), since it flushes and binds the framebuffer itself.
CCImage* CCRenderTexture::newCCImage(bool flipImage)
{
    if (!m_uFBO || m_nWidth <= 0 || m_nHeight <= 0) {
        CCLOG("CCRenderTexture: nothing to read");
        return nullptr;
    }
    CCQuadBatcher::flush();
    // Only an error raised by the read itself may fail it; earlier ones are reported and
    // dropped (a stale error must not lose the player's screenshot).
    for (GLenum stale = glGetError(); stale != GL_NO_ERROR; stale = glGetError())
        CCLOG("CCRenderTexture: GL error 0x%x pending before the read", stale);
    std::vector<unsigned char> raw((size_t)m_nWidth * m_nHeight * 4);
    {
        FramebufferScope keepBinding;
        glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // ES 2.0 supports GL_RGBA with GL_UNSIGNED_BYTE for reading whatever the texture's format,
        // hence four bytes per pixel above.
        glReadPixels(0, 0, m_nWidth, m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    }
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        CCLOG("CCRenderTexture: glReadPixels failed (0x%x)", err);
        return nullptr;
    }
    if (flipImage) {
        size_t stride = (size_t)m_nWidth * 4;
        std::vector<unsigned char> row(stride);
        // Swaps rows from the outside in. With 5 rows, 0 and 4 change places, then 1 and 3, and
        // row 2 stays.
        for (int top = 0, bottom = m_nHeight - 1; top < bottom; ++top, --bottom) {
            std::memcpy(row.data(), &raw[top * stride], stride);
            std::memcpy(&raw[top * stride], &raw[bottom * stride], stride);
            std::memcpy(&raw[bottom * stride], row.data(), stride);
        }
    }
    auto* image = new CCImage();
    if (!image->initWithRawData(raw.data(), (int)raw.size(), m_nWidth, m_nHeight, 8, true)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool CCRenderTexture::saveToFile(const char* szFilePath)
{
    if (!szFilePath || !*szFilePath) {
        CCLOG("CCRenderTexture: saveToFile without a file name");
        return false;
    }
    CCImage* image = newCCImage(true);
    if (!image) return false;
    // Files carry straight alpha.
    std::vector<unsigned char> pixels(image->getData(), image->getData() + image->getDataLen());
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        unsigned a = pixels[i + 3];
        // Alpha 0 would divide by zero, and at 255 the straight and premultiplied colours are
        // equal.
        if (a == 0 || a == 255) continue;
        // Undoes the multiplication, rounding to nearest: a stored 64 at alpha 128 gives (64 * 255
        // + 64) / 128 = 128. The cap handles colour greater than its alpha, where 200 at alpha 100
        // would give 510.
        for (int c = 0; c < 3; ++c) pixels[i + c] = (unsigned char)std::min(255u, (pixels[i + c] * 255u + a / 2) / a);
    }
    CCImage straight;
    bool ok = straight.initWithRawData(pixels.data(), (int)pixels.size(), m_nWidth, m_nHeight, 8, false);
    image->release();
    if (!ok) return false;

    std::string path = szFilePath;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files->isAbsolutePath(path)) path = files->getWritablePath() + path;
    return straight.saveToFile(path.c_str(), false);
}

// The format only decides the extension, which the other overload's path then carries. With JPEG,
// "shot.png" becomes "shot.png.jpg"; with PNG, "shot.PNG" is kept as it is.
bool CCRenderTexture::saveToFile(const char* name, tCCImageFormat format)
{
    if (!name || !*name) {
        CCLOG("CCRenderTexture: saveToFile without a file name");
        return false;
    }
    std::string file = name;
    std::string lower = file;
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    auto endsWith = [&](const char* ext) {
        size_t n = std::strlen(ext);
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // name shorter than the extension.
        return lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0;
    };
    bool hasExtension = format == kCCImageFormatPNG ? endsWith(".png") : (endsWith(".jpg") || endsWith(".jpeg"));
    if (!hasExtension) file += format == kCCImageFormatPNG ? ".png" : ".jpg";
    return saveToFile(file.c_str());
}

// Does not go through CCNode::visit(), which is why children are not drawn on screen. The node's
// transform places the sprite only; begin() loads identity for what goes into the texture.
void CCRenderTexture::visit()
{
    if (!m_bVisible) return;
    kmGLPushMatrix();
    transform();
    // Auto drawing first, so the sprite shows this frame's content.
    draw();
    if (m_pSprite) m_pSprite->visit();
    kmGLPopMatrix();
}

void CCRenderTexture::draw()
{
    if (!m_bAutoDraw) return;
    begin();
    // With no clear flags the texture keeps the last frame's content and new drawing piles up on
    // it.
    if (m_uClearFlags)
        clearBuffers(m_uClearFlags, m_sClearColor.r, m_sClearColor.g, m_sClearColor.b, m_sClearColor.a, m_fClearDepth,
                     m_nClearStencil);
    sortAllChildren();
    if (m_pChildren) {
        for (CCObject* child : m_pChildren->data()) {
            // The sprite samples this very texture, and GL leaves reading a texture while
            // rendering into it undefined.
            if (child != m_pSprite) static_cast<CCNode*>(child)->visit();
        }
    }
    end();
}

} // namespace cocos2d
