#pragma once

#include <cstdint>
#include <vector>

namespace cocos2d {

class CCTexture2D;

// Finished pictures of TTF labels with an outline or a shadow, kept in a few shared textures
// (pages). Such a label is three layers of glyph quads, most of them large and nearly
// transparent, so drawing its layers costs several times a plain label's pixels; instead the
// label paints its layers once on the CPU into a slot here whenever its text or look changes,
// and draws one quad from it. Labels whose slots share a page batch into one draw, so a
// screen of them costs one draw per page, however many there are.
//
// A slot is a little larger than asked, so a label whose text grows a bit keeps it. Slots
// are cut from shelves and never freed one by one. When every page is full, a page whose
// pictures have been drawn often enough since it last started starts over (its slots
// dropped, generation() changes); when they are all fresh (in use now) the first page grows,
// up to a limit, its pictures copied over (its labels keep their slots, so a scene's labels
// stay on pages in their drawing order: one draw per page), then another page is added, up to
// a limit, and past that store() fails and the labels that do not fit draw their layers.
// A label whose picture outgrows its slot gets another on its own page while there is room
// (each page keeps a few rows for that), so it does not break its neighbours' batch.
// Main thread only.
class CCLabelCache {
public:
    struct Slot {
        int x = 0, y = 0;                 // texel of the picture's bottom-left corner
        int width = 0, height = 0;        // the picture's size
        int capacityW = 0, capacityH = 0; // the largest picture the slot holds
        int page = 0;                     // the texture it is in
        unsigned int generation = 0;      // 0: no slot
    };

    // The first page's size to start with (a screenful of dialog labels); the largest a page
    // grows to (a few hundred labels) and how many such pages there may be at most.
    static constexpr int kFirstWidth = 1024;
    static constexpr int kFirstHeight = 512;
    static constexpr int kPageSize = 2048;
    static constexpr int kMaxPages = 4;

    static CCLabelCache* sharedLabelCache();
    // Drops the textures (before the GL context goes away).
    static void purgeSharedLabelCache();
    // Changes whenever slots were dropped: a held Slot of another generation is gone.
    static unsigned int generation();
    // Off: labels draw their layers (for comparisons and debugging).
    static void setEnabled(bool enabled);
    static bool isEnabled();

    ~CCLabelCache();

    // Puts a width x height picture (premultiplied RGBA, rows from the top) into the slot,
    // which is kept when the picture fits it and replaced by a new one otherwise; false when
    // there is no GL context, the picture is too large or every page is full.
    bool store(const uint8_t* rgba, int width, int height, Slot& slot);
    // Sends the part [x0, x1) x [y0, y1) of a picture again (rows from the top), after the
    // label repainted just that part of the picture stored in the slot. The picture may have
    // become wider or narrower (the part then reaches the right edge of both); false when the
    // slot is gone, has another height or is too narrow: store() the picture.
    bool update(const uint8_t* rgba, int width, int height, int x0, int y0, int x1, int y1, Slot& slot);
    bool isValid(const Slot& slot) const;
    // Whether painting a picture for store() is worth it now: not while every page is full of
    // pictures in use, but for one try in 64 (which notices when a page may start over).
    bool wantsPicture() { return !m_full || ++m_refusedTries % 64 == 0; }
    // Counts a draw from the slot (what decides whether a full page may start over).
    void noteUse(const Slot& slot);

    int pageCount() const { return (int)m_pages.size(); }
    // The page's texture and size; null and 0 for a page that is not there.
    CCTexture2D* texture(int page) const;
    int width(int page) const;
    int height(int page) const;
    // Texture memory of every page.
    unsigned long totalBytes() const;

private:
    struct Page {
        CCTexture2D* texture = nullptr;
        int width = 0, height = 0;
        int cursorX = 0, shelfY = 0, shelfHeight = 0;
        unsigned int slotsSinceReset = 0;
        unsigned int usesSinceReset = 0;
        unsigned int generation = 0;
        // Its pictures have been drawn often enough since it started to pay for painting
        // them again: it may start over when room is needed.
        bool mayStartOver() const;
    };

    CCLabelCache() = default;
    // A new texture of that size for the page (every slot of it dropped); false without a GL
    // context or when the texture cannot be made.
    bool makeTexture(Page& page, int width, int height);
    // A larger texture for the page with its slots kept (copied over; painted again when
    // the copy cannot be made).
    bool grow(Page& page, int width, int height);
    static CCTexture2D* newPageTexture(int width, int height);
    void replaceTexture(Page& page, CCTexture2D* texture, int width, int height);
    // Copies the texels [0, width) x [0, height) of one texture into the other (through a
    // framebuffer); false when GL cannot.
    static bool copyTexels(CCTexture2D& from, CCTexture2D& to, int width, int height);
    // Room on the page's shelves, without dropping anything; the rows kept for the page's own
    // labels only intoReserve.
    bool cut(Page& page, int pageIndex, int width, int height, Slot& out, bool intoReserve = false);
    bool allocate(int width, int height, Slot& out);
    void reset(Page& page);
    // Sends m_rows (w x h, rows going up) to that rectangle of the page.
    void upload(const Page& page, int x, int y, int w, int h);

    std::vector<Page> m_pages;
    // The last allocation found no room; cleared when a page starts over, grows or is added.
    bool m_full = false;
    unsigned int m_refusedTries = 0;
    // Rows on their way to GL, kept between stores.
    std::vector<uint8_t> m_rows;
};

} // namespace cocos2d
