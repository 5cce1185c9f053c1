#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "platform/CCEGLViewProtocol.h"

struct SDL_Window;

namespace cocos2d {

// The GL surface: an SDL2 window with an OpenGL ES 2.0 context (depth 24, stencil 8,
// double buffered), landscape only. The window is resizable and can go fullscreen; it
// keeps the design aspect with black bars (setKeepAspect). Headless runs use SDL's offscreen driver; when that
// cannot make a context, EGL directly (a pbuffer, or a surfaceless context rendering
// into a framebuffer object). A window that cannot be opened (no display) falls back to
// headless with a log line. Setting KITCHEN_GL_BACKEND=egl skips SDL for headless views.
// The view never polls events and never exits the process.
class CCEGLView : public CCEGLViewProtocol {
public:
    enum Backend {
        kBackendNone,
        kBackendSDLWindow,
        kBackendSDLOffscreen,
        kBackendEGLPbuffer,
        kBackendEGLSurfaceless,
    };

    // The shared view; exists (without a GL context) before createShared is called.
    static CCEGLView* sharedEGLView();
    // Creates the GL context for the shared view (replacing any earlier one). A portrait
    // size is swapped to landscape. False, with a log line, when no context can be made.
    static bool createShared(int width, int height, bool headless, const char* title);
    // Tears the context down (see end()) and deletes the shared view.
    static void purgeShared();

    bool isOpenGLReady() override { return m_eBackend != kBackendNone; }
    // Releases GL: pending quads, the shader and texture caches, the context and window.
    // The view object stays usable (createShared can make a new context).
    void end() override;
    void swapBuffers() override;
    // Resizes the window or offscreen surface; see CCEGLViewProtocol for the design size.
    void setFrameSize(float width, float height) override;
    // Also resets the director's projection and viewport when it draws into this view,
    // as the engine did, so a design size set after setOpenGLView takes effect.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) override;
    void setFrameZoomFactor(float fZoomFactor) override;
    void setIMEKeyboardState(bool bOpen) override;

    // Copies a w x h rectangle of the back buffer (call before swapBuffers) into rgba,
    // rows top-down, 4 bytes per pixel. x, y are frame pixels from the top-left corner.
    bool readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba);

    Backend getBackend() const { return m_eBackend; }
    const char* getBackendName() const;
    bool isHeadless() const { return m_eBackend != kBackendSDLWindow; }
    // Whether the drawn frame stays in the back buffer after the swap, until the next frame
    // draws: offscreen surfaces, where a swap only flushes. A window's back buffer is undefined.
    bool keepsFrameAfterSwap() const { return isHeadless(); }
    // Null for the EGL back-ends.
    SDL_Window* getWindow() const { return m_pWindow; }
    // The framebuffer the view presents (0 except for the surfaceless back-end).
    GLuint getDefaultFramebuffer() const { return m_uDefaultFramebuffer; }
    // 1 = vsync. Windows start with 1, headless views with 0.
    void setSwapInterval(int interval);

    // The window fills the desktop (fullscreen) or goes back to its size before. The
    // picture keeps its design aspect either way (see setKeepAspect). Headless: no effect.
    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(!m_bFullscreen); }
    bool isFullscreen() const { return m_bFullscreen; }
    // The window was resized by the player or the window manager (width x height window
    // pixels): the frame follows without resizing the window again, the design size stays.
    void windowSizeChanged(int width, int height);
    // What the window's surface really measures, in pixels: EGL asks the X server; where the
    // context came through GLX, SDL's idea of the window's size. False without a window.
    bool getDrawableSize(int& width, int& height) const;
    // The frame follows the window's real surface. SDL takes a fullscreen switch for done at
    // once; without a window manager to carry it out the window keeps its size, and SDL's idea
    // of it is wrong both ways until a resize: the picture must not be laid out for it.
    void followDrawable();

private:
    CCEGLView();
    ~CCEGLView() override;

    bool createSDL(int width, int height, bool offscreen, const char* title);
    // A window and GL ES context through SDL's current GL path; false with nothing left open.
    bool openSDLWindow(int width, int height, bool offscreen, const char* title);
    bool createEGL(int width, int height);
    bool createEGLTarget(int width, int height);
    void destroyEGLTarget();
    void destroyContext();
    void afterContextCreated(int width, int height);
    void refreshDirector();
    void logPictureArea() const;

    Backend m_eBackend = kBackendNone;
    SDL_Window* m_pWindow = nullptr;
    void* m_pSDLContext = nullptr;
    bool m_bOwnVideoSubsystem = false;
    bool m_bFullscreen = false;
    void* m_eglDisplay = nullptr;
    void* m_eglContext = nullptr;
    void* m_eglSurface = nullptr;
    void* m_eglConfig = nullptr;
    GLuint m_uDefaultFramebuffer = 0;
    GLuint m_uColorRenderbuffer = 0;
    GLuint m_uDepthStencilRenderbuffer = 0;
};

} // namespace cocos2d
