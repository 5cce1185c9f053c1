#pragma once

#include <cstdint>
#include <vector>

namespace cocos2d {

class CCTexture2D;

// Finished pictures of TTF labels with an outline or a shadow, kept in one shared texture.
// Such a label is three layers of glyph quads, most of them large and nearly transparent,
// so drawing its layers costs several times a plain label's pixels; instead the label paints
// its layers once on the CPU into a slot here whenever its text or look changes, and draws
// one quad from it. All slots share a texture, so the labels still batch into one draw.
//
// A slot is a little larger than asked, so a label whose text grows a bit keeps it. Slots
// are cut from shelves and never freed one by one. When the texture is full and its
// pictures have been drawn often enough since it last started, it starts over (every slot
// dropped, generation() changes); when they are fresh (in use now) it grows, up to a limit,
// and past that store() fails and the labels that do not fit draw their layers.
// Main thread only.
class CCLabelCache {
public:
    struct Slot {
        int x = 0, y = 0;                 // texel of the picture's bottom-left corner
        int width = 0, height = 0;        // the picture's size
        int capacityW = 0, capacityH = 0; // the largest picture the slot holds
        unsigned int generation = 0;      // 0: no slot
    };

    static CCLabelCache* sharedLabelCache();
    // Drops the texture (before the GL context goes away).
    static void purgeSharedLabelCache();
    // Changes whenever slots were dropped: a held Slot of another generation is gone.
    static unsigned int generation();
    // Off: labels draw their layers (for comparisons and debugging).
    static void setEnabled(bool enabled);
    static bool isEnabled();

    ~CCLabelCache();

    // Puts a width x height picture (premultiplied RGBA, rows from the top) into the slot,
    // which is kept when the picture fits it and replaced by a new one otherwise; false when
    // there is no GL context, the picture is too large or the texture is full.
    bool store(const uint8_t* rgba, int width, int height, Slot& slot);
    // Sends the part [x0, x1) x [y0, y1) of a picture again (rows from the top), after the
    // label repainted just that part of the picture stored in the slot. The picture may have
    // become wider or narrower (the part then reaches the right edge of both); false when the
    // slot is gone, has another height or is too narrow: store() the picture.
    bool update(const uint8_t* rgba, int width, int height, int x0, int y0, int x1, int y1, Slot& slot);
    bool isValid(const Slot& slot) const { return slot.generation != 0 && slot.generation == generation(); }
    // Whether painting a picture for store() is worth it now: not while the texture is full of
    // pictures in use, but for one try in 64 (which notices when it may start over).
    bool wantsPicture() { return !m_full || ++m_refusedTries % 64 == 0; }
    // Counts a draw from a slot (what decides whether a full texture may start over).
    void noteUse() { ++m_usesSinceReset; }
    CCTexture2D* texture() const { return m_texture; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    CCLabelCache() = default;
    bool ensureTexture();
    // A new transparent texture of that size in place of the current one (every slot dropped).
    bool makeTexture(int width, int height);
    bool allocate(int width, int height, Slot& out);
    void reset();
    // Sends m_rows (w x h, rows going up) to that rectangle of the texture.
    void upload(int x, int y, int w, int h);

    CCTexture2D* m_texture = nullptr;
    int m_width = 0, m_height = 0;
    int m_cursorX = 0, m_shelfY = 0, m_shelfHeight = 0;
    unsigned int m_slotsSinceReset = 0;
    unsigned int m_usesSinceReset = 0;
    // The last allocation found no room; cleared when the texture starts over or grows.
    bool m_full = false;
    unsigned int m_refusedTries = 0;
    // Rows on their way to GL, kept between stores.
    std::vector<uint8_t> m_rows;
};

} // namespace cocos2d
