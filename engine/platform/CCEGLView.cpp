/*
 * Creates and owns the OpenGL ES 2.0 context and the window or offscreen surface that frames are
 * drawn to. createShared first tears down any earlier context, then tries an SDL window, SDL's
 * offscreen driver and plain EGL in that order, as the headless flag allows, and finishes in
 * afterContextCreated. The backend that succeeded is remembered and decides how later calls swap,
 * resize and measure. Size changes flush queued quads first and then have the director reapply its
 * GL settings. destroyContext undoes everything, dropping cached GL objects while the context
 * still exists.
 */
#include "platform/CCEGLView.h"
#include "base/CCLogPriority.h"
#include "platform/GLDriverPin.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "base/ccMacros.h"
#include "director/CCDirector.h"
#include "label/CCGlyphAtlas.h"
#include "label/CCGlyphTextures.h"
#include "label/CCLabelCache.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCShaderCache.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "renderer/ccGLStateCache.h"
#include "sprites/CCSpriteFrameCache.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace cocos2d {

namespace {

CCEGLView* s_sharedView = nullptr;

struct ContextAttempt {
    int depth;
    int stencil;
};
// Tried in this order by both the SDL and the EGL route, so a stencil buffer is given up only as
// the last resort.
const ContextAttempt kAttempts[] = {{24, 8}, {16, 8}, {16, 0}};

// Below this a resized window shows too little to play.
const int kMinimumWindowWidth = 320;
const int kMinimumWindowHeight = 200;

// Affects only the offscreen route: when true, createShared skips SDL's offscreen driver and goes
// directly to EGL. A window is still attempted through SDL.
bool forceEGL()
{
    const char* backend = std::getenv("KITCHEN_GL_BACKEND");
    return backend && std::strcmp(backend, "egl") == 0;
}

} // namespace

CCEGLView::CCEGLView() { m_viewName = "kitchen"; }

CCEGLView::~CCEGLView() { destroyContext(); }

CCEGLView* CCEGLView::sharedEGLView()
{
    if (!s_sharedView) s_sharedView = new CCEGLView();
    return s_sharedView;
}

bool CCEGLView::createShared(int width, int height, bool headless, const char* title)
{
    if (width <= 0 || height <= 0) {
        CCLOG("CCEGLView: invalid frame size %dx%d", width, height);
        return false;
    }
    // Sizes are normalised to landscape before anything is created: 640x960 becomes 960x640.
    if (height > width) {
        CCLOG("CCEGLView: %dx%d is portrait; the game is landscape only, using %dx%d", width, height, height, width);
        std::swap(width, height);
    }
    CCEGLView* view = sharedEGLView();
    // The view object is reused and only its context is rebuilt, so pointers from sharedEGLView
    // stay valid across repeated calls.
    view->destroyContext();
    if (title) view->setViewName(title);
    // The backends take real pixel sizes, with the zoom applied: 960x640 at zoom 0.5 opens
    // 480x320. afterContextCreated gets the unscaled size because it applies the zoom itself.
    int pw = (int)(width * view->m_fFrameZoomFactor);
    int ph = (int)(height * view->m_fFrameZoomFactor);

    bool ok = false;
    if (!headless) {
        ok = view->createSDL(pw, ph, false, view->getViewName());
        if (!ok) {
            // The program tells the player it runs headless; here it is a detail.
            cocos2d::CCLogInfo(
                "CCEGLView: cannot open a window (no display or GPU?); falling back to offscreen rendering");
            headless = true;
        }
    }
    // headless may have been requested or may have been set just above by a failed window, so both
    // cases share the same offscreen fallbacks.
    if (!ok && headless && !forceEGL()) {
        ok = view->createSDL(pw, ph, true, view->getViewName());
        if (!ok) cocos2d::CCLogInfo("CCEGLView: SDL offscreen driver gave no GL context; trying EGL directly");
    }
    if (!ok && headless) ok = view->createEGL(pw, ph);
    if (!ok) {
        cocos2d::CCLogError("CCEGLView: no OpenGL ES 2.0 context could be created (%dx%d, %s)", width, height,
                            headless ? "headless" : "window");
        return false;
    }
    view->afterContextCreated(width, height);
    return true;
}

void CCEGLView::purgeShared()
{
    if (!s_sharedView) return;
    // The destructor calls destroyContext again, but by then the handles are cleared and there is
    // no context left to release.
    s_sharedView->end();
    delete s_sharedView;
    s_sharedView = nullptr;
}

// Needs the new context to be current, as it queries GL and sets the viewport. It runs once per
// successful creation, whichever backend was chosen.
void CCEGLView::afterContextCreated(int width, int height)
{
    pinGLDriverLibraries();
    ccGLContextBegan();
    // A new context starts from GL's default state, so values remembered from an earlier one would
    // make the cache skip calls that are needed.
    ccGLInvalidateStateCache();
    // Glyph pages are textures, so they may not be larger than this driver's limit, which can be
    // asked for only now that a context exists.
    CCGlyphAtlas::setPageSizeLimit(CCTexture2D::maxTextureSize());
    cocos2d::CCLogInfo("CCEGLView: %s, %dx%d, GL %s on %s", getBackendName(), width, height,
                       (const char*)glGetString(GL_VERSION), (const char*)glGetString(GL_RENDERER));
    // A window can take any shape once the player resizes it: keep the picture undistorted.
    m_bKeepAspect = m_eBackend == kBackendSDLWindow;
    m_bFullscreen = false;
    // The base version is called on purpose: this class's override would resize the window or
    // rebuild the EGL target that has just been made.
    CCEGLViewProtocol::setFrameSize((float)width, (float)height);
    // Non-zero only when rendering goes to our own framebuffer object; the other backends draw to
    // framebuffer 0.
    if (m_uDefaultFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_uDefaultFramebuffer);
    glViewport(0, 0, (GLsizei)(width * m_fFrameZoomFactor), (GLsizei)(height * m_fFrameZoomFactor));
    // Only a visible window waits for the display's refresh; offscreen rendering has nothing to
    // wait for.
    setSwapInterval(m_eBackend == kBackendSDLWindow ? 1 : 0);
}

// Starts SDL video with a driver suited to the request and opens a window on it, retrying through
// GLX if the EGL route on X11 fails. On failure the video subsystem is given back, so the caller
// can go on to another backend.
bool CCEGLView::createSDL(int width, int height, bool offscreen, const char* title)
{
    if (offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // On X11, SDL's GLX path can give a GL ES context whose frames never reach the window
        // (Xvfb with Mesa, many remote desktops): EGL first, GLX when EGL gives nothing. The
        // environment variable of the same hint still decides when set.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    }
    // The driver is chosen when video starts, so the hint above has no effect if it is already
    // running. The offscreen request is then met by a hidden window on the current driver.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* current = SDL_GetCurrentVideoDriver();
        if (offscreen && current && std::strcmp(current, "offscreen") != 0)
            cocos2d::CCLogInfo("CCEGLView: SDL video already runs on '%s'; using a hidden window there", current);
    }
    // SDL counts these calls, so this also succeeds when video is already running, and it must be
    // matched by one SDL_QuitSubSystem.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        cocos2d::CCLogInfo("CCEGLView: SDL video init failed: %s", SDL_GetError());
        return false;
    }
    // Tells destroyContext that a video reference is held and has to be released.
    m_bOwnVideoSubsystem = true;

    const char* videoDriver = SDL_GetCurrentVideoDriver();
    bool x11 = !offscreen && videoDriver && std::strcmp(videoDriver, "x11") == 0;
    if (openSDLWindow(width, height, offscreen, title)) {
        // Under GLX there is no current EGL context, which is how the two routes are told apart
        // here.
        if (x11)
            cocos2d::CCLogInfo("CCEGLView: X11 window through %s",
                               eglGetCurrentContext() != EGL_NO_CONTEXT ? "EGL" : "GLX");
        SDL_ResetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
        return true;
    }
    if (x11) {
        cocos2d::CCLogInfo("CCEGLView: no GL ES window through EGL on X11; trying GLX");
        // Once SDL has switched its X11 driver to EGL it stays there: only a new start of
        // the video subsystem goes back to GLX.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Override priority is needed because an ordinary hint gives way to the environment
        // variable, which could keep SDL on the EGL route.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "0", SDL_HINT_OVERRIDE);
        bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && openSDLWindow(width, height, offscreen, title);
        SDL_ResetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
        if (ok) {
            cocos2d::CCLogInfo("CCEGLView: X11 window through GLX");
            return true;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_bOwnVideoSubsystem = false;
    return false;
}

// Opens a window and makes its context current, going through kAttempts until one works. On
// success the window, context and backend members are set; on failure the window and context are
// null again.
bool CCEGLView::openSDLWindow(int width, int height, bool offscreen, const char* title)
{
    Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    for (const ContextAttempt& attempt : kAttempts) {
        // GL attributes are global to SDL and persist between calls, so values left by earlier
        // code are cleared before setting ours.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attempt.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attempt.stencil);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

        // Depth and stencil sizes are fixed when the window is created, so each attempt needs a
        // new window and not merely a new context.
        m_pWindow = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     flags);
        if (!m_pWindow) {
            cocos2d::CCLogInfo("CCEGLView: SDL_CreateWindow failed: %s", SDL_GetError());
            return false;
        }
        m_pSDLContext = SDL_GL_CreateContext(m_pWindow);
        // A context counts as working only if it can be made current and answers a version query;
        // creation alone is not enough.
        if (m_pSDLContext && SDL_GL_MakeCurrent(m_pWindow, (SDL_GLContext)m_pSDLContext) == 0
            && glGetString(GL_VERSION)) {
            if (attempt.stencil == 0) CCLOG("CCEGLView: no stencil buffer available; clipping nodes will not clip");
            if (!offscreen) SDL_SetWindowMinimumSize(m_pWindow, kMinimumWindowWidth, kMinimumWindowHeight);
            m_eBackend = offscreen ? kBackendSDLOffscreen : kBackendSDLWindow;
            const char* driver = SDL_GetCurrentVideoDriver();
            if (!offscreen && driver && std::strcmp(driver, "offscreen") == 0) {
                // SDL falls back to this driver by itself when there is no display.
                cocos2d::CCLogInfo("CCEGLView: no display available; rendering offscreen instead of in a window");
                m_eBackend = kBackendSDLOffscreen;
            }
            return true;
        }
        cocos2d::CCLogInfo("CCEGLView: GL ES context (depth %d, stencil %d) failed: %s", attempt.depth, attempt.stencil,
                           SDL_GetError());
        // The context goes before the window it was made for, and both members are reset so the
        // next attempt starts with nothing held.
        if (m_pSDLContext) SDL_GL_DeleteContext((SDL_GLContext)m_pSDLContext);
        m_pSDLContext = nullptr;
        SDL_DestroyWindow(m_pWindow);
        m_pWindow = nullptr;
    }
    return false;
}

// Builds a context without SDL: display, config, context, then a drawing target. Failures up to
// context creation are cleaned up locally; after the handles are stored, destroyContext does it.
bool CCEGLView::createEGL(int width, int height)
{
    EGLDisplay display = EGL_NO_DISPLAY;
    auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    // The surfaceless platform needs no display server. If the entry point is absent or gives no
    // display, the default display is tried.
    if (getPlatformDisplay) display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        CCLOG("CCEGLView: no EGL display (error 0x%x)", eglGetError());
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);

    EGLConfig config = nullptr;
    EGLint numConfigs = 0;
    // The first pass asks for configs that support pbuffers, the second accepts any surface type,
    // since a zero mask matches everything. A pbuffer config without stencil is therefore
    // preferred to a surfaceless one with it.
    for (int withPbuffer = 1; withPbuffer >= 0 && numConfigs == 0; --withPbuffer) {
        for (const ContextAttempt& attempt : kAttempts) {
            const EGLint attribs[] = {EGL_SURFACE_TYPE,
                                      withPbuffer ? EGL_PBUFFER_BIT : 0,
                                      EGL_RENDERABLE_TYPE,
                                      EGL_OPENGL_ES2_BIT,
                                      EGL_RED_SIZE,
                                      8,
                                      EGL_GREEN_SIZE,
                                      8,
                                      EGL_BLUE_SIZE,
                                      8,
                                      EGL_ALPHA_SIZE,
                                      8,
                                      EGL_DEPTH_SIZE,
                                      attempt.depth,
                                      EGL_STENCIL_SIZE,
                                      attempt.stencil,
                                      EGL_NONE};
            if (eglChooseConfig(display, attribs, &config, 1, &numConfigs) && numConfigs > 0) break;
            // A failed call may leave the count untouched, so it is zeroed to keep the loop
            // condition and the check below correct.
            numConfigs = 0;
        }
    }
    if (numConfigs == 0) {
        CCLOG("CCEGLView: no EGL config for OpenGL ES 2.0");
        eglTerminate(display);
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        CCLOG("CCEGLView: eglCreateContext failed (0x%x)", eglGetError());
        eglTerminate(display);
        return false;
    }
    // Stored before createEGLTarget because that method reads them, and so that destroyContext can
    // release them if it fails.
    m_eglDisplay = display;
    m_eglConfig = config;
    m_eglContext = context;
    if (!createEGLTarget(width, height)) {
        destroyContext();
        return false;
    }
    return true;
}

// Gives the existing EGL context something to draw to: a pbuffer if possible, otherwise a
// framebuffer object. It is also used by setFrameSize after destroyEGLTarget, so it relies only on
// the stored handles and sets the backend again.
bool CCEGLView::createEGLTarget(int width, int height)
{
    EGLDisplay display = (EGLDisplay)m_eglDisplay;
    EGLContext context = (EGLContext)m_eglContext;
    const EGLint pbufferAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, (EGLConfig)m_eglConfig, pbufferAttribs);
    if (surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context)) {
        m_eglSurface = surface;
        m_eBackend = kBackendEGLPbuffer;
        return true;
    }
    // The surface may exist and still have failed to become current; it is freed before falling
    // back.
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);

    // No pbuffers: render into our own framebuffer object.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        CCLOG("CCEGLView: cannot make a surfaceless EGL context current (0x%x)", eglGetError());
        return false;
    }
    // With no surface bound, framebuffer 0 has no storage. This object takes its place, and the
    // rest of the class binds m_uDefaultFramebuffer wherever the default target is meant.
    glGenFramebuffers(1, &m_uDefaultFramebuffer);
    glGenRenderbuffers(1, &m_uColorRenderbuffer);
    glGenRenderbuffers(1, &m_uDepthStencilRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_uColorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthStencilRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uDefaultFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uColorRenderbuffer);
    // One packed renderbuffer serves both purposes. OpenGL ES 2.0 has no combined attachment
    // point, so it is attached once for depth and once for stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthStencilRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthStencilRenderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        CCLOG("CCEGLView: offscreen framebuffer incomplete");
        destroyEGLTarget();
        return false;
    }
    m_eBackend = kBackendEGLSurfaceless;
    return true;
}

// Frees the pbuffer or the framebuffer object but keeps the context, so textures and shaders
// survive a resize. The context must be current for the GL deletions.
void CCEGLView::destroyEGLTarget()
{
    if (m_uDefaultFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_uDefaultFramebuffer);
        glDeleteRenderbuffers(1, &m_uColorRenderbuffer);
        glDeleteRenderbuffers(1, &m_uDepthStencilRenderbuffer);
        m_uDefaultFramebuffer = m_uColorRenderbuffer = m_uDepthStencilRenderbuffer = 0;
    }
    if (m_eglSurface) {
        // EGL puts off destroying a surface while it is current, so the context is first made
        // current without one.
        eglMakeCurrent((EGLDisplay)m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, (EGLContext)m_eglContext);
        eglDestroySurface((EGLDisplay)m_eglDisplay, (EGLSurface)m_eglSurface);
        m_eglSurface = nullptr;
    }
}

// Tears down from the inside out: cached GL objects, drawing target, context, window, SDL video.
// Each handle is tested and then cleared, so it copes with a half-built context and with being
// called twice.
void CCEGLView::destroyContext()
{
    if (isOpenGLReady()) {
        // GL objects die with the context: drop everything that names them. Sprite frames
        // hold their sheet's texture; a sheet is read again when one of its frames is asked for.
        CCQuadBatcher::purge();
        CCGlyphTextures::purge();
        CCLabelCache::purgeSharedLabelCache();
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        CCTextureCache::purgeSharedTextureCache();
        CCShaderCache::purgeSharedShaderCache();
        // Waits until GL has carried out the outstanding commands, deletions included, before the
        // context goes.
        glFinish();
    }
    // Whatever still holds names of this context must not delete them in the next one.
    ccGLContextEnded();
    if (m_eglContext) {
        // Must precede the unbinding below, because deleting the framebuffer and renderbuffers
        // needs a current context.
        destroyEGLTarget();
        EGLDisplay display = (EGLDisplay)m_eglDisplay;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, (EGLContext)m_eglContext);
        eglTerminate(display);
        m_eglContext = nullptr;
        m_eglDisplay = nullptr;
        m_eglConfig = nullptr;
    }
    if (m_pSDLContext) {
        SDL_GL_MakeCurrent(m_pWindow, nullptr);
        SDL_GL_DeleteContext((SDL_GLContext)m_pSDLContext);
        m_pSDLContext = nullptr;
    }
    if (m_pWindow) {
        SDL_DestroyWindow(m_pWindow);
        m_pWindow = nullptr;
    }
    // Releases the reference taken in createSDL, after the window that depends on the video
    // subsystem is gone.
    if (m_bOwnVideoSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_bOwnVideoSubsystem = false;
    }
    m_eBackend = kBackendNone;
    ccGLInvalidateStateCache();
}

// Leaves the view object alive without a context; createShared can build a new one on it.
void CCEGLView::end() { destroyContext(); }

void CCEGLView::swapBuffers()
{
    // Quads still waiting in the batcher belong to this frame and must reach GL before it is
    // presented.
    CCQuadBatcher::flush();
    switch (m_eBackend) {
    case kBackendSDLWindow: SDL_GL_SwapWindow(m_pWindow); break;
    // Swapping a pbuffer does not flush: llvmpipe would keep every frame's commands queued,
    // and the memory they hold, for as long as nothing reads the pixels back.
    case kBackendSDLOffscreen:
        glFlush();
        SDL_GL_SwapWindow(m_pWindow);
        break;
    case kBackendEGLPbuffer:
        glFlush();
        eglSwapBuffers((EGLDisplay)m_eglDisplay, (EGLSurface)m_eglSurface);
        break;
    case kBackendEGLSurfaceless: glFlush(); break;
    case kBackendNone: break;
    }
}

// Sets the size from the program's side and makes the window or offscreen target follow it.
// Non-positive sizes are ignored, and portrait ones are swapped as in createShared.
void CCEGLView::setFrameSize(float width, float height)
{
    if (width <= 0.f || height <= 0.f) return;
    if (height > width) {
        CCLOG("CCEGLView: %gx%g is portrait; the game is landscape only, swapping", width, height);
        std::swap(width, height);
    }
    CCEGLViewProtocol::setFrameSize(width, height);
    // Without a context the size is only recorded; there is nothing to resize yet.
    if (!isOpenGLReady()) return;
    // Queued quads were meant for the old target, so they are drawn before it changes or is
    // destroyed.
    CCQuadBatcher::flush();
    int pw = (int)(width * m_fFrameZoomFactor);
    int ph = (int)(height * m_fFrameZoomFactor);
    if (m_pWindow) {
        SDL_SetWindowSize(m_pWindow, pw, ph);
    } else if (m_eBackend == kBackendEGLPbuffer || m_eBackend == kBackendEGLSurfaceless) {
        // EGL targets have a fixed size, so a new one is made. Its contents start afresh, and the
        // backend may change between pbuffer and surfaceless.
        destroyEGLTarget();
        if (!createEGLTarget(pw, ph)) {
            CCLOG("CCEGLView: cannot resize the offscreen surface to %dx%d", pw, ph);
            return;
        }
        // Creating the target made GL calls behind the state cache's back.
        ccGLInvalidateStateCache();
    }
    if (m_uDefaultFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_uDefaultFramebuffer);
    refreshDirector();
}

void CCEGLView::setFullscreen(bool fullscreen)
{
    // Offscreen backends and requests for the current state do nothing.
    if (!m_pWindow || m_eBackend != kBackendSDLWindow || fullscreen == m_bFullscreen) return;
    if (SDL_SetWindowFullscreen(m_pWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        CCLOG("CCEGLView: cannot %s fullscreen: %s", fullscreen ? "go" : "leave", SDL_GetError());
        return;
    }
    // Updated only after SDL accepted the change, so the flag still tells the actual state when
    // switching fails.
    m_bFullscreen = fullscreen;
    cocos2d::CCLogInfo("CCEGLView: fullscreen %s", fullscreen ? "on" : "off");
    // A window manager resizes the window a little later (the next frames follow it); without
    // one the window keeps its size, and so does the picture.
    followDrawable();
}

bool CCEGLView::getDrawableSize(int& width, int& height) const
{
    if (!m_pWindow || m_eBackend != kBackendSDLWindow) return false;
    // The current EGL surface is asked for its real size first. Under GLX there is none, so SDL's
    // own figure is used instead.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint w = 0, h = 0;
    if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE && eglQuerySurface(display, surface, EGL_WIDTH, &w)
        && eglQuerySurface(display, surface, EGL_HEIGHT, &h) && w > 0 && h > 0) {
        width = w;
        height = h;
        return true;
    }
    SDL_GL_GetDrawableSize(m_pWindow, &width, &height);
    return width > 0 && height > 0;
}

void CCEGLView::followDrawable()
{
    int w = 0, h = 0;
    if (!getDrawableSize(w, h)) return;
    windowSizeChanged(w, h);
}

// Reacts to a size the window already has, so unlike setFrameSize it never resizes the window. The
// frame size is kept without the zoom: a 1920x1080 drawable at zoom 2 gives a 960x540 frame.
void CCEGLView::windowSizeChanged(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    // An unchanged size returns early, sparing the flush, the director update and the log line.
    if ((float)width == m_obScreenSize.width && (float)height == m_obScreenSize.height) return;
    CCQuadBatcher::flush();
    // No portrait swap here: a tall window shows the landscape picture between bars.
    CCEGLViewProtocol::setFrameSize((float)width / m_fFrameZoomFactor, (float)height / m_fFrameZoomFactor);
    refreshDirector();
    logPictureArea();
}

void CCEGLView::logPictureArea() const
{
    const CCRect& r = m_obViewPortRect;
    cocos2d::CCLogInfo("CCEGLView: window %gx%g, picture at %g,%g size %gx%g", m_obScreenSize.width,
                       m_obScreenSize.height, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void CCEGLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    CCEGLViewProtocol::setDesignResolutionSize(width, height, resolutionPolicy);
    refreshDirector();
}

void CCEGLView::refreshDirector()
{
    if (!isOpenGLReady()) return;
    CCDirector* director = CCDirector::sharedDirector();
    // The director's GL settings are touched only if it draws to this view; before the view is
    // handed to the director this does nothing.
    if (director->getOpenGLView() == this) director->setGLDefaultValues();
}

void CCEGLView::setFrameZoomFactor(float fZoomFactor)
{
    // Zero must be refused because windowSizeChanged divides by the zoom.
    if (fZoomFactor <= 0.f) return;
    CCEGLViewProtocol::setFrameZoomFactor(fZoomFactor);
    // Passing the same frame size again applies the new zoom to the real surface: 960x640 going
    // from zoom 1 to 0.5 shrinks a window to 480x320.
    if (isOpenGLReady()) setFrameSize(m_obScreenSize.width, m_obScreenSize.height);
}

void CCEGLView::setIMEKeyboardState(bool bOpen)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (bOpen)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Copies a rectangle of the default framebuffer as tightly packed RGBA, with x and y in pixels
// from the top-left corner and the top row first. The output is cleared at the start and filled
// only on success, so it is empty whenever false is returned.
bool CCEGLView::readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba)
{
    rgba.clear();
    if (!isOpenGLReady() || w <= 0 || h <= 0) return false;
    CCQuadBatcher::flush();
    int drawableH = (int)(m_obScreenSize.height * m_fFrameZoomFactor);
    // A window's real height can differ from the computed one, and the vertical flip below depends
    // on it.
    if (m_pWindow) SDL_GL_GetDrawableSize(m_pWindow, nullptr, &drawableH);

    // A caller may be rendering into another framebuffer; its binding is remembered and put back
    // after the read, even when the read fails.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if ((GLuint)previous != m_uDefaultFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_uDefaultFramebuffer);
    // Only an error raised by the read itself may fail it; earlier ones are reported and dropped.
    for (GLenum stale = glGetError(); stale != GL_NO_ERROR; stale = glGetError()) {
        CCLOG("CCEGLView: GL error 0x%x pending before readPixels", stale);
    }
    // The cast makes the multiplication run in size_t, so large rectangles do not overflow int.
    std::vector<uint8_t> raw((size_t)w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts y from the bottom, so the lower edge of the rectangle is passed: in a
    // 640-pixel-high drawable, y 10 and h 100 start at 530.
    glReadPixels(x, drawableH - (y + h), w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    GLenum err = glGetError();
    if ((GLuint)previous != m_uDefaultFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
    if (err != GL_NO_ERROR) {
        CCLOG("CCEGLView: glReadPixels failed (0x%x)", err);
        return false;
    }
    // GL rows run bottom-up.
    rgba.resize(raw.size());
    size_t stride = (size_t)w * 4;
    // Copies rows in reverse order: with h 3, output row 0 comes from raw row 2 and row 2 from raw
    // row 0.
    for (int row = 0; row < h; ++row)
        std::memcpy(&rgba[(size_t)row * stride], &raw[(size_t)(h - 1 - row) * stride], stride);
    return true;
}

const char* CCEGLView::getBackendName() const
{
    switch (m_eBackend) {
    case kBackendSDLWindow: return "SDL window";
    case kBackendSDLOffscreen: return "SDL offscreen";
    case kBackendEGLPbuffer: return "EGL pbuffer";
    case kBackendEGLSurfaceless: return "EGL surfaceless";
    case kBackendNone: break;
    }
    return "none";
}

// An interval of 1 waits for one display refresh per swap and 0 does not wait. It goes through
// whichever library made the context, and does nothing if there is none.
void CCEGLView::setSwapInterval(int interval)
{
    if (m_pSDLContext)
        SDL_GL_SetSwapInterval(interval);
    else if (m_eglDisplay)
        eglSwapInterval((EGLDisplay)m_eglDisplay, interval);
}

} // namespace cocos2d
