#pragma once

#include <cstdint>
#include <functional>

namespace kitchen {

// Reads the drawn frame back from the screen's framebuffer for the recorder, at the least
// cost to the game's thread the GL context allows.
//
// Pixels come in the order the GL reads fastest: BGRA when the implementation names it its
// preferred read format (Mesa does for its 8-bit surfaces: no per-pixel swizzle), RGBA
// otherwise. On a GPU with an OpenGL ES 3 context the read goes into a small ring of pixel
// buffer objects with a fence each and is picked up frames later, once the fence has
// passed, so the game never stalls waiting for the GPU. Elsewhere the frame is read at once
// into the caller's buffer: Mesa's software rasteriser (llvmpipe) fills a pixel buffer right
// away, as it fills memory, and the mapping then costs a second copy, so there the direct
// read is the cheaper one. Rows run bottom-up, as GL gives them.
//
// The GL context must be current on the calling thread for every call.
class FrameReadback {
public:
    enum class PixelOrder { Rgba, Bgra };
    enum class Mode { Direct, PixelBuffers };
    // Automatic: pixel buffers on a GPU that has them, direct reads on a software renderer.
    // PixelBuffers: wherever the context has them.
    enum class Choice { Automatic, Direct, PixelBuffers };

    // Where a finished read goes: a buffer of width * height * 4 bytes to fill, or null to
    // drop the frame. tag is what request() was given.
    using Destination = std::function<uint8_t*(int64_t tag)>;
    // Called after the buffer of a finished read was filled (ok) or could not be (!ok).
    using Delivered = std::function<void(int64_t tag, bool ok)>;

    FrameReadback() = default;
    ~FrameReadback(); // deletes the GL objects; the context must still be current
    FrameReadback(const FrameReadback&) = delete;
    FrameReadback& operator=(const FrameReadback&) = delete;

    // Sets up reads of width x height pixels from the framebuffer (0 = the view's own). False
    // when there is no GL context.
    bool init(int width, int height, unsigned framebuffer, Choice choice = Choice::Automatic);
    // Deletes the GL objects; reads still pending are lost. Objects of a context that has
    // gone since init are forgotten instead, as by abandon().
    void reset();
    // Forgets the GL objects without a call to the GL (their context is gone).
    void abandon();

    Mode mode() const { return m_mode; }
    PixelOrder pixelOrder() const { return m_order; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Reads the frame now in the framebuffer. Direct: into destination(tag) at once, then
    // delivered. Pixel buffers: starts the read and returns; finished reads are handed over by
    // collect() in the order they were requested. False when no read was made (direct: the
    // destination dropped the frame, or the read failed).
    bool request(int64_t tag, const Destination& destination, const Delivered& delivered);
    // Hands over the reads that have finished (all pending ones with wait, however long the
    // GL takes). A no-op in direct mode.
    void collect(bool wait, const Destination& destination, const Delivered& delivered);
    // Reads started and not yet handed over.
    int pending() const;

    static constexpr int kRingSize = 3;

private:
    struct Slot {
        unsigned buffer = 0;
        void* fence = nullptr; // GLsync; null when the slot is free
        int64_t tag = 0;
        uint64_t order = 0;
    };

    bool readInto(void* dest) const;
    bool deliver(Slot& slot, const Destination& destination, const Delivered& delivered);
    unsigned bindReadFramebuffer() const;

    Mode m_mode = Mode::Direct;
    PixelOrder m_order = PixelOrder::Rgba;
    int m_width = 0;
    int m_height = 0;
    unsigned m_framebuffer = 0;
    unsigned m_context = 0; // cocos2d::ccGLContextId() of the context the slots' objects are from
    Slot m_slots[kRingSize];
    uint64_t m_requests = 0;
    bool m_ready = false;
};

} // namespace kitchen
