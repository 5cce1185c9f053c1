/*
 * Copies the framebuffer's pixels to the caller's memory, either at once or through a ring of
 * pixel buffers. init() fixes the size, pixel order and mode. In ring mode request() starts a read
 * into a free slot and sets a fence behind it, and collect() later passes finished slots to
 * deliver(), which maps the buffer and copies it out. A non-null fence marks a slot as busy, and
 * the rising order number decides which slot is oldest. The objects belong to the context current
 * at init().
 */
#include "platform/video/FrameReadback.h"

#include <cstdio>
#include <cstring>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include "renderer/ccGLStateCache.h"

namespace kitchen {

namespace {

// The major version of the current OpenGL ES context ("OpenGL ES 3.2 Mesa ..."), 0 when
// none is current.
int contextMajorVersion()
{
    const char* version = (const char*)glGetString(GL_VERSION);
    int major = 0, minor = 0;
    // Both numbers must parse: "OpenGL ES 3.2 Mesa" gives 3, while "OpenGL ES-CM 1.1" matches no
    // number and gives 0, which makes init() refuse.
    if (!version || std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return major;
}

// Mesa's software rasterisers read into a pixel buffer on the spot, as into memory, and
// copy it once more when it is mapped: there the direct read is the cheaper one.
bool isSoftwareRenderer()
{
    const char* renderer = (const char*)glGetString(GL_RENDERER);
    // An unnamed renderer counts as software, so the automatic choice falls back to direct reads.
    if (!renderer) return true;
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

// glGetError hands out one recorded error per call, so it is asked until none is left; the next
// check then sees only errors of the calls in between.
void dropStaleErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Waiting for one fence at most this long in one call; a lost context never signals.
constexpr GLuint64 kWaitNanoseconds = 5ull * 1000 * 1000 * 1000;

} // namespace

FrameReadback::~FrameReadback() { reset(); }

// Returns the binding it found, so that the caller can put it back; both callers rebind only when
// it differs from m_framebuffer.
unsigned FrameReadback::bindReadFramebuffer() const
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if ((GLuint)previous != m_framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return (unsigned)previous;
}

bool FrameReadback::init(int width, int height, unsigned framebuffer, Choice choice)
{
    reset();
    int major = contextMajorVersion();
    if (major == 0 || width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    m_framebuffer = framebuffer;
    m_context = cocos2d::ccGLContextId();

    // The preferred read format depends on the framebuffer bound at the time, so the one to be
    // read has to be bound for the queries.
    unsigned previous = bindReadFramebuffer();
    GLint format = 0, type = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    if (previous != m_framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, previous);
    dropStaleErrors();
    m_order = (format == GL_BGRA_EXT && type == GL_UNSIGNED_BYTE) ? PixelOrder::Bgra : PixelOrder::Rgba;

    m_mode = Mode::Direct;
    bool pixelBuffers = choice == Choice::PixelBuffers || (choice == Choice::Automatic && !isSoftwareRenderer());
    if (pixelBuffers && major >= 3) {
        // Widened before multiplying, so large sizes don't overflow int; 1280 x 720 takes
        // 3,686,400 bytes per slot.
        GLsizeiptr bytes = (GLsizeiptr)width * height * 4;
        bool ok = true;
        for (Slot& slot : m_slots) {
            glGenBuffers(1, &slot.buffer);
            glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
            glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
            ok = ok && slot.buffer != 0 && glGetError() == GL_NO_ERROR;
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        if (ok) {
            m_mode = Mode::PixelBuffers;
        } else {
            // One failed allocation gives up the whole ring. The mode stays Direct and init()
            // still succeeds.
            for (Slot& slot : m_slots) {
                if (slot.buffer) glDeleteBuffers(1, &slot.buffer);
                slot.buffer = 0;
            }
            dropStaleErrors();
        }
    }
    m_ready = true;
    return true;
}

void FrameReadback::reset()
{
    if (!m_ready) return;
    if (m_context != cocos2d::ccGLContextId()) {
        // Their numbers name other objects in today's context, or none.
        abandon();
        return;
    }
    for (Slot& slot : m_slots) {
        if (slot.fence) glDeleteSync((GLsync)slot.fence);
        if (slot.buffer) glDeleteBuffers(1, &slot.buffer);
        slot = Slot();
    }
    m_mode = Mode::Direct;
    m_ready = false;
}

// m_requests keeps counting across resets; only the relative order of busy slots matters.
void FrameReadback::abandon()
{
    for (Slot& slot : m_slots) slot = Slot();
    m_mode = Mode::Direct;
    m_ready = false;
}

int FrameReadback::pending() const
{
    int count = 0;
    for (const Slot& slot : m_slots)
        if (slot.fence) ++count;
    return count;
}

bool FrameReadback::readInto(void* dest) const
{
    unsigned previous = bindReadFramebuffer();
    dropStaleErrors();
    // Rows are packed without padding, matching the width * height * 4 bytes of the destination.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, m_order == PixelOrder::Bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE,
                 dest);
    GLenum err = glGetError();
    if (previous != m_framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, previous);
    return err == GL_NO_ERROR;
}

bool FrameReadback::request(int64_t tag, const Destination& destination, const Delivered& delivered)
{
    if (!m_ready) return false;
    if (m_mode == Mode::Direct) {
        uint8_t* dest = destination(tag);
        if (!dest) return false; // dropped by the taker: nothing to read
        // A failed direct read is still reported through delivered; only a dropped frame gets no
        // call.
        bool ok = readInto(dest);
        delivered(tag, ok);
        return ok;
    }
    Slot* free = nullptr;
    for (Slot& slot : m_slots)
        if (!slot.fence) free = &slot;
    if (!free) {
        // The GL is a whole ring behind: the oldest read is waited for.
        Slot* oldest = &m_slots[0];
        // No slot is free here, so every order number belongs to a pending read: with 7, 8 and 9
        // pending, 7 is delivered.
        for (Slot& slot : m_slots)
            if (slot.order < oldest->order) oldest = &slot;
        deliver(*oldest, destination, delivered);
        free = oldest;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, free->buffer);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, and the call need
    // not wait for the pixels.
    bool ok = readInto(nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!ok) return false;
    // The fence is queued behind the read, so it signals only once the pixels are in the buffer.
    // The slot counts as busy from here on.
    free->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!free->fence) return false;
    free->tag = tag;
    free->order = ++m_requests;
    return true;
}

bool FrameReadback::deliver(Slot& slot, const Destination& destination, const Delivered& delivered)
{
    // The flush sends the fence to the GPU; left in the command queue, it might never signal and
    // the wait would run its full five seconds.
    GLenum state = glClientWaitSync((GLsync)slot.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
    glDeleteSync((GLsync)slot.fence);
    // Cleared before the outcome is known, so the slot is free again on every path, including a
    // timeout.
    slot.fence = nullptr;
    int64_t tag = slot.tag;
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) {
        delivered(tag, false);
        return false;
    }
    uint8_t* dest = destination(tag);
    if (!dest) return true;
    size_t bytes = (size_t)m_width * m_height * 4;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const void* pixels = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, (GLsizeiptr)bytes, GL_MAP_READ_BIT);
    bool ok = pixels != nullptr;
    if (ok) {
        std::memcpy(dest, pixels, bytes);
        // A false result means the buffer's contents were lost while mapped, so the copied pixels
        // can't be trusted and the frame is reported as failed.
        ok = glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    delivered(tag, ok);
    return ok;
}

void FrameReadback::collect(bool wait, const Destination& destination, const Delivered& delivered)
{
    if (!m_ready || m_mode == Mode::Direct) return;
    // Each round frees one slot, so the loop ends after at most a ring's worth of deliveries.
    for (;;) {
        Slot* oldest = nullptr;
        for (Slot& slot : m_slots)
            if (slot.fence && (!oldest || slot.order < oldest->order)) oldest = &slot;
        if (!oldest) return;
        if (!wait) {
            // A zero timeout only asks; frames go over in order, so a later one waits too.
            GLenum state = glClientWaitSync((GLsync)oldest->fence, 0, 0);
            if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) return;
        }
        deliver(*oldest, destination, delivered);
    }
}

} // namespace kitchen
