#include "label/CCTextLayout.h"

#include <hb.h>
#include <unicode/ubrk.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "label/CCFontFace.h"

namespace cocos2d {

namespace {

// Reused between layouts: labels are laid out on the main thread only.
struct Shared {
    hb_buffer_t* buffer = nullptr;
    UBreakIterator* lineBreaks = nullptr;
    UBreakIterator* graphemes = nullptr;
    bool icuFailed = false;

    Shared() { buffer = hb_buffer_create(); }
    ~Shared()
    {
        hb_buffer_destroy(buffer);
        if (lineBreaks) ubrk_close(lineBreaks);
        if (graphemes) ubrk_close(graphemes);
    }
    UBreakIterator* iterator(UBreakIteratorType type, const UChar* text, int32_t len)
    {
        UBreakIterator*& it = type == UBRK_LINE ? lineBreaks : graphemes;
        UErrorCode err = U_ZERO_ERROR;
        if (!it) {
            it = ubrk_open(type, "", text, len, &err);
            if (U_FAILURE(err)) {
                it = nullptr;
                return nullptr;
            }
            return it;
        }
        ubrk_setText(it, text, len, &err);
        return U_FAILURE(err) ? nullptr : it;
    }
};

Shared& shared()
{
    static Shared s;
    return s;
}

bool isLayoutSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// A last line of one word less wide than this share of the line above it is left over.
constexpr float kLoneLineShare = 0.5f;
// U+00AD: where a long compound may break; it draws a hyphen only at a line's end.
constexpr uint32_t kSoftHyphen = 0xAD;

// Characters that belong to the character before them, whatever font has them.
bool joinsPrevious(uint32_t c)
{
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)) return true;
    hb_unicode_general_category_t cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK
        || cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Characters that draw nothing and that shaping looks past (zero-width spaces and joiners,
// soft hyphens, direction marks).
bool isFormatCharacter(uint32_t c)
{
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), c) == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

// Characters that are a character of their own wherever they stand (no mark or joiner makes
// one with them): Latin letters, digits and signs, Thai consonants, Chinese characters. Not
// the copyright and registered signs: pictographs, which a zero-width joiner after another
// pictograph makes one character with it.
bool standsAlone(uint32_t c)
{
    return (c >= 0x21 && c <= 0x24F && c != 0x7F && c != 0xA0 && c != 0xA9 && c != 0xAE && c != kSoftHyphen)
        || (c >= 0xE01 && c <= 0xE2E) || (c >= 0x4E00 && c <= 0x9FFF);
}

// Shaping places each mark on the letter before it, looking back over the marks and format
// characters between: past this many (no script writes so many on one letter) the marks are
// shaped apart, so that a made-up stack of marks costs in proportion to its length, not its
// square.
constexpr int kMostMarksShapedTogether = 64;

// UTF-16 copy of the code points and, for every UTF-16 offset, its code point index.
void toUtf16(const std::vector<uint32_t>& cps, std::vector<UChar>& text, std::vector<int>& cpAt)
{
    text.clear();
    cpAt.clear();
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t c = cps[i];
        if (c > 0xFFFF) {
            text.push_back((UChar)U16_LEAD(c));
            text.push_back((UChar)U16_TRAIL(c));
            cpAt.push_back((int)i);
            cpAt.push_back((int)i);
        } else {
            text.push_back((UChar)c);
            cpAt.push_back((int)i);
        }
    }
    cpAt.push_back((int)cps.size());
}

// Positions (code point indices, strictly between 0 and n) where a boundary of the given
// kind lies.
std::vector<int> boundaries(UBreakIteratorType type, const std::vector<uint32_t>& cps)
{
    std::vector<int> out;
    std::vector<UChar> text;
    std::vector<int> cpAt;
    toUtf16(cps, text, cpAt);
    UBreakIterator* it = shared().iterator(type, text.data(), (int32_t)text.size());
    if (!it) {
        // Without ICU every character boundary is a break: still wraps, just less nicely.
        for (int i = 1; i < (int)cps.size(); ++i) {
            if (type == UBRK_CHARACTER || isLayoutSpace(cps[(size_t)i - 1]) || !isLayoutSpace(cps[(size_t)i]))
                out.push_back(i);
        }
        return out;
    }
    ubrk_first(it);
    for (int32_t p = ubrk_next(it); p != UBRK_DONE; p = ubrk_next(it)) {
        int cp = cpAt[(size_t)p];
        if (cp > 0 && cp < (int)cps.size() && (out.empty() || out.back() != cp)) out.push_back(cp);
    }
    return out;
}

// What rebalancing a paragraph's lines may cost (ways of ending a line kept, and line starts
// tried): far more than any label text needs, and it keeps an outsize text (a long message,
// a made-up name) from holding up a frame.
constexpr size_t kBalanceWork = size_t(1) << 22;

// The least of any run of values, found at once: per level, the least of every run of
// 2^level values.
class RunMinimum {
public:
    void assign(const float* values, size_t count)
    {
        m_levels.resize(1);
        m_levels[0].assign(values, values + count);
        for (size_t len = 2; len <= count; len *= 2) {
            const std::vector<float>& below = m_levels.back();
            std::vector<float> level(count - len + 1);
            for (size_t i = 0; i < level.size(); ++i) level[i] = std::min(below[i], below[i + len / 2]);
            m_levels.push_back(std::move(level));
        }
    }
    // Values kept, all levels together.
    size_t size() const
    {
        size_t total = 0;
        for (const std::vector<float>& level : m_levels) total += level.size();
        return total;
    }
    // One past the last of the values [from, to) below `bound`; `from` when none is.
    size_t lastBelow(size_t from, size_t to, float bound) const
    {
        for (size_t level = m_levels.size(); level-- > 0;) {
            const size_t len = size_t(1) << level;
            if (to >= from + len && m_levels[level][to - len] >= bound) to -= len;
        }
        return to;
    }

private:
    std::vector<std::vector<float>> m_levels;
};

// Lays words 0..m-1 out on `count` lines no wider than `limit`, the last of two words or more,
// so that the widest line is the narrowest such; of equally wide ways, the one whose later
// lines are the shorter (as greedy lines are). lineWidth(b, e) is the width of a line of words
// [b, e); least(b, e) a width that no line of words [b', e) with b' <= b is narrower than
// (minus infinity when there is none), not growing with b. Returns the first word of each
// line; none when there is no such way, or when finding it would take more than kBalanceWork.
//
// The same as trying every line count at every word with every start, but for what cannot
// change the outcome: a line ending before word e starts no further back than the wrap width
// allows (bisection on least); e words take at least and at most so many lines from the start
// and to the end, so only the counts between those bounds are kept (one or two a word); and of
// a line's starts, those whose lines before are no narrower than the best found are skipped
// (the least of any run of them is at hand), and the search stops where an earlier start
// cannot make a narrower line.
template <typename LineWidth, typename LeastWidth>
std::vector<size_t> balanceLines(size_t m, size_t count, float limit, LineWidth lineWidth, LeastWidth least)
{
    if (m == 0 || count == 0) return {};
    // first[e]: the first word a line ending before word e may begin with.
    std::vector<size_t> first(m + 1, 0);
    for (size_t e = 1; e <= m; ++e) {
        size_t a = 0, z = e;
        while (a < z) {
            const size_t mid = a + (z - a) / 2;
            if (least(mid, e) > limit)
                a = mid + 1;
            else
                z = mid;
        }
        first[e] = a;
    }
    // The bounds below use windows that never move back: each first[e] lowered to the least of
    // the ones after it (more ways are then allowed, none is lost).
    std::vector<size_t> from(first);
    for (size_t e = m; e-- > 1;) from[e] = std::min(from[e], from[e + 1]);
    const long none = std::numeric_limits<long>::max() / 4;
    // fewest[e], most[e]: the lines the first e words can take; ...ToEnd[b]: those the words
    // from b on can.
    std::vector<long> fewest(m + 1, none), most(m + 1, -1), fewestToEnd(m + 1, none), mostToEnd(m + 1, -1);
    fewest[0] = most[0] = 0;
    {
        std::deque<size_t> low, high; // the window's least and most
        for (size_t e = 1; e <= m; ++e) {
            const size_t b = e - 1;
            while (!low.empty() && fewest[low.back()] >= fewest[b]) low.pop_back();
            low.push_back(b);
            while (!high.empty() && most[high.back()] <= most[b]) high.pop_back();
            high.push_back(b);
            while (!low.empty() && low.front() < from[e]) low.pop_front();
            while (!high.empty() && high.front() < from[e]) high.pop_front();
            if (!low.empty() && fewest[low.front()] < none) fewest[e] = fewest[low.front()] + 1;
            if (!high.empty() && most[high.front()] >= 0) most[e] = most[high.front()] + 1;
        }
    }
    fewestToEnd[m] = mostToEnd[m] = 0;
    {
        std::deque<size_t> low, high;
        size_t last = m; // the last word a line from b may end before
        for (size_t b = m; b-- > 0;) {
            const size_t e = b + 1;
            while (!low.empty() && fewestToEnd[low.back()] >= fewestToEnd[e]) low.pop_back();
            low.push_back(e);
            while (!high.empty() && mostToEnd[high.back()] <= mostToEnd[e]) high.pop_back();
            high.push_back(e);
            while (last > b && from[last] > b) --last;
            while (!low.empty() && low.front() > last) low.pop_front();
            while (!high.empty() && high.front() > last) high.pop_front();
            if (!low.empty() && fewestToEnd[low.front()] < none) fewestToEnd[b] = fewestToEnd[low.front()] + 1;
            if (!high.empty() && mostToEnd[high.front()] >= 0) mostToEnd[b] = mostToEnd[high.front()] + 1;
        }
    }
    // The line counts that can end before each word on the way to `count` lines, as rows: row j
    // holds the words j lines can end before, in order.
    const long lines = (long)count;
    std::vector<long> lowest(m + 1), highest(m + 1);
    std::vector<size_t> rowAt(count + 2, 0);
    size_t states = 0;
    for (size_t e = 0; e <= m; ++e) {
        lowest[e] = std::max({fewest[e], lines - mostToEnd[e], 0L});
        highest[e] = std::min({most[e], lines - fewestToEnd[e], lines});
        for (long j = lowest[e]; j <= highest[e]; ++j) ++rowAt[(size_t)j + 1];
        states += highest[e] >= lowest[e] ? (size_t)(highest[e] - lowest[e] + 1) : 0;
        if (states > kBalanceWork / 4) return {};
    }
    for (size_t j = 1; j < rowAt.size(); ++j) rowAt[j] += rowAt[j - 1];
    // widest: the narrowest widest line of the first e words on j lines; start: the first word
    // of its last line.
    const float wide = std::numeric_limits<float>::infinity();
    std::vector<uint32_t> word(states);
    std::vector<float> widest(states, wide);
    std::vector<uint32_t> start(states, 0);
    {
        std::vector<size_t> next(rowAt.begin(), rowAt.end() - 1);
        for (size_t e = 0; e <= m; ++e)
            for (long j = lowest[e]; j <= highest[e]; ++j) word[next[(size_t)j]++] = (uint32_t)e;
    }
    if (rowAt[1] != 1 || word[0] != 0) return {};
    widest[0] = 0.f;
    size_t work = states;
    RunMinimum before;
    for (size_t j = 1; j <= count; ++j) {
        // Row j - 1's words and widths, [p0, p1).
        const size_t p0 = rowAt[j - 1], p1 = rowAt[j];
        if (p0 == p1) return {};
        before.assign(&widest[p0], p1 - p0);
        work += before.size();
        for (size_t s = rowAt[j]; s < rowAt[j + 1]; ++s) {
            const size_t e = word[s];
            float best = wide;
            size_t bestStart = 0;
            const uint32_t stop = (uint32_t)std::max(first[e], j - 1);
            const size_t lo = (size_t)(std::lower_bound(&word[p0], &word[p1], stop) - &word[p0]);
            size_t i = (size_t)(std::lower_bound(&word[p0], &word[p1], (uint32_t)e) - &word[p0]);
            while (i > lo) {
                if (++work > kBalanceWork) return {};
                // Starts whose lines before are as wide as the best already cannot beat it.
                i = before.lastBelow(lo, i, best);
                if (i == lo) break;
                const size_t b = word[p0 + --i];
                if (least(b, e) >= best) break;
                if (j == count && e == m && e - b < 2) continue;
                const float line = lineWidth(b, e);
                if (line > limit) continue;
                const float w = std::max(widest[p0 + i], line);
                if (w < best) {
                    best = w;
                    bestStart = b;
                }
            }
            widest[s] = best;
            start[s] = (uint32_t)bestStart;
        }
    }
    const size_t last = rowAt[count + 1] - 1;
    if (rowAt[count + 1] == rowAt[count] || word[last] != m || widest[last] == wide) return {};
    std::vector<size_t> starts(count);
    size_t e = m;
    for (size_t j = count; j > 0; --j) {
        const size_t s = (size_t)(std::lower_bound(&word[rowAt[j]], &word[rowAt[j + 1]], (uint32_t)e) - &word[0]);
        e = start[s];
        starts[j - 1] = e;
    }
    return starts;
}

} // namespace

std::vector<uint32_t> CCTextLayout::decodeUtf8(const std::string& utf8)
{
    std::vector<uint32_t> out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        unsigned char b = s[i];
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (c < minimum[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += (size_t)len;
    }
    return out;
}

bool CCTextLayout::splitsWordsAt(float width) const
{
    const float limit = width + 0.01f;
    return m_cutsKnown && m_wrapWidth > 0 && width >= m_wrapWidth && m_loneWidth <= limit && m_cutWidth > limit;
}

CCSize CCTextLayout::textSize() const
{
    if (m_lines.empty()) return CCSize(0, 0);
    return CCSize(std::ceil(m_maxWidth - 0.01f), (float)(m_lineHeight * (int)m_lines.size()));
}

bool CCTextLayout::layout(const std::string& utf8, const std::vector<CCFontFace*>& faces, float wrapWidth)
{
    m_lines.clear();
    m_maxWidth = 0.f;
    m_wordLeftAlone = false;
    m_wrapWidth = wrapWidth;
    m_cutWidth = m_loneWidth = 0.f;
    m_cutsKnown = true;
    m_ascender = m_descender = m_lineHeight = 0;
    if (faces.empty() || !faces.front()) return false;
    m_ascender = faces.front()->ascender();
    m_descender = faces.front()->descender();
    m_lineHeight = faces.front()->lineHeight();
    if (utf8.empty()) return true;

    // Control characters other than line breaks and tabs draw nothing and take no place;
    // they are replaced by zero-width spaces so character indices stay those of the text.
    std::vector<uint32_t> all = decodeUtf8(utf8);
    std::vector<uint32_t> paragraph;
    unsigned int start = 0;
    for (size_t i = 0; i <= all.size(); ++i) {
        uint32_t c = i < all.size() ? all[i] : '\n';
        bool crlf = c == '\r' && i + 1 < all.size() && all[i + 1] == '\n';
        if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) {
            layoutParagraph(paragraph, start, faces, wrapWidth);
            paragraph.clear();
            if (crlf) ++i;
            start = (unsigned int)i + 1;
            continue;
        }
        if (c == '\t') c = ' ';
        if (c < 0x20 || c == 0x7F) c = 0x200B;
        paragraph.push_back(c);
    }
    for (const CCTextLine& line : m_lines) m_maxWidth = std::max(m_maxWidth, line.width);
    return true;
}

void CCTextLayout::layoutParagraph(const std::vector<uint32_t>& cps, unsigned int offset,
                                   const std::vector<CCFontFace*>& faces, float wrapWidth)
{
    const int n = (int)cps.size();
    if (n == 0) {
        CCTextLine empty;
        empty.begin = empty.end = offset;
        m_lines.push_back(empty);
        return;
    }

    // 1. A face for every character, and where a run of one face is shaped in parts.
    std::vector<int> faceOf((size_t)n, 0);
    std::vector<bool> shapeAnew((size_t)n, false);
    for (int i = 0, letter = 0; i < n; ++i) {
        uint32_t c = cps[(size_t)i];
        const bool joins = joinsPrevious(c);
        if (joins && i - letter > kMostMarksShapedTogether) {
            shapeAnew[(size_t)i] = true;
            letter = i;
        } else if (!joins && !isFormatCharacter(c)) {
            letter = i;
        }
        if (i > 0 && (joins || c == ' ')) {
            faceOf[(size_t)i] = faceOf[(size_t)i - 1];
            continue;
        }
        int chosen = 0;
        for (size_t f = 0; f < faces.size(); ++f) {
            if (faces[f]->hasGlyphFor(c)) {
                chosen = (int)f;
                break;
            }
        }
        faceOf[(size_t)i] = chosen;
    }

    // 2. Shape each run of one face; glyphs stay in character order (left to right).
    struct Shaped {
        CCLaidGlyph g;
        float advance;
        int cluster;
    };
    std::vector<Shaped> glyphs;
    glyphs.reserve((size_t)n);
    hb_buffer_t* buf = shared().buffer;
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && faceOf[(size_t)end] == faceOf[(size_t)start] && !shapeAnew[(size_t)end]) ++end;
        CCFontFace* face = faces[(size_t)faceOf[(size_t)start]];
        hb_buffer_clear_contents(buf);
        hb_buffer_add_utf32(buf, cps.data(), n, (unsigned int)start, end - start);
        hb_buffer_guess_segment_properties(buf);
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_shape(face->hbFont(), buf, nullptr, 0);
        unsigned int count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned int k = 0; k < count; ++k) {
            Shaped s;
            s.g.face = face;
            s.g.glyph = info[k].codepoint;
            s.g.x = pos[k].x_offset / 64.f;
            s.g.y = pos[k].y_offset / 64.f;
            s.advance = pos[k].x_advance / 64.f;
            s.cluster = (int)info[k].cluster;
            glyphs.push_back(s);
        }
        start = end;
    }

    // Prefix sums of advances, and the first glyph of every character position.
    const int g = (int)glyphs.size();
    std::vector<float> prefix((size_t)g + 1, 0.f);
    for (int k = 0; k < g; ++k) prefix[(size_t)k + 1] = prefix[(size_t)k] + glyphs[(size_t)k].advance;
    // Left-to-right shaping keeps clusters in character order.
    std::vector<int> glyphStart((size_t)n + 1, g);
    for (int p = 0, k = 0; p < n; ++p) {
        while (k < g && glyphs[(size_t)k].cluster < p) ++k;
        glyphStart[(size_t)p] = k;
    }
    // kept[b]: b less the spaces before it (0 when there are only spaces).
    std::vector<int> kept((size_t)n + 1, 0);
    for (int b = 1; b <= n; ++b) kept[(size_t)b] = isLayoutSpace(cps[(size_t)b - 1]) ? kept[(size_t)b - 1] : b;
    auto trimmedEnd = [&](int a, int b) { return std::max(a, kept[(size_t)b]); };
    // A line broken after a soft hyphen ends in a hyphen of the face of the character before it.
    auto hyphenAfter = [&](int a, int b, CCLaidGlyph* drawn) {
        if (b <= a || b >= n || cps[(size_t)b - 1] != kSoftHyphen) return 0.f;
        CCFontFace* face = faces[(size_t)faceOf[(size_t)b - 1]];
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(face->hbFont(), '-', &glyph)) return 0.f;
        if (drawn) {
            drawn->face = face;
            drawn->glyph = glyph;
        }
        return hb_font_get_glyph_h_advance(face->hbFont(), glyph) / 64.f;
    };
    auto widthOf = [&](int a, int b) {
        b = trimmedEnd(a, b);
        return prefix[(size_t)glyphStart[(size_t)b]] - prefix[(size_t)glyphStart[(size_t)a]]
            + hyphenAfter(a, b, nullptr);
    };
    auto emit = [&](int a, int b) {
        CCTextLine line;
        int end = trimmedEnd(a, b);
        int g0 = glyphStart[(size_t)a], g1 = glyphStart[(size_t)end];
        float origin = prefix[(size_t)g0];
        line.glyphs.reserve((size_t)(g1 - g0) + 1);
        for (int k = g0; k < g1; ++k) {
            CCLaidGlyph laid = glyphs[(size_t)k].g;
            laid.x += prefix[(size_t)k] - origin;
            line.glyphs.push_back(laid);
        }
        line.width = prefix[(size_t)g1] - origin;
        CCLaidGlyph hyphen;
        if (float advance = hyphenAfter(a, end, &hyphen); advance > 0.f) {
            hyphen.x = line.width;
            line.glyphs.push_back(hyphen);
            line.width += advance;
        }
        line.begin = offset + (unsigned int)a;
        line.end = offset + (unsigned int)end;
        m_lines.push_back(std::move(line));
    };

    if (!(wrapWidth > 0) || widthOf(0, n) <= wrapWidth + 0.01f) {
        emit(0, n);
        return;
    }

    // 3. Greedy breaking at the allowed positions; over-long words split between characters.
    std::vector<int> breaks = boundaries(UBRK_LINE, cps);
    breaks.push_back(n);
    // What wider wrap widths would cut (see splitsWordsAt). Lines break greedily: the first
    // piece between two breaks that is wider than the line (if the paragraph is) starts a line
    // of its own and is cut, as long as no glyph moves the pen back (a line is then never
    // narrower than the same line started later); cut into characters when it holds several,
    // which is certain for two of them that are letters of their own.
    {
        float widestCut = 0.f, widestLone = 0.f;
        for (size_t bi = 0; bi < breaks.size(); ++bi) {
            const int a = bi > 0 ? breaks[bi - 1] : 0, b = trimmedEnd(a, breaks[bi]);
            int letters = 0;
            for (int i = a; i < b && letters < 2; ++i) letters += standsAlone(cps[(size_t)i]);
            float& widest = letters >= 2 ? widestCut : widestLone;
            widest = std::max(widest, widthOf(a, breaks[bi]));
        }
        m_cutWidth = std::max(m_cutWidth, std::min(widestCut, widthOf(0, n)));
        m_loneWidth = std::max(m_loneWidth, widestLone);
        for (const Shaped& glyph : glyphs) m_cutsKnown = m_cutsKnown && glyph.advance >= 0.f;
    }
    std::vector<int> graphemes; // computed on first need
    struct Span {
        int begin, end;
        bool splitsWord;
    };
    auto breakLines = [&](float width) {
        std::vector<Span> spans;
        const float limit = width + 0.01f;
        int lineStart = 0;
        int lastFit = -1;
        for (size_t bi = 0; bi < breaks.size();) {
            int b = breaks[bi];
            if (b <= lineStart) {
                ++bi;
                continue;
            }
            if (widthOf(lineStart, b) <= limit) {
                lastFit = b;
                ++bi;
                continue;
            }
            if (lastFit > lineStart) {
                spans.push_back({lineStart, lastFit, false});
                lineStart = lastFit;
                lastFit = -1;
                continue; // the same break is tried again on the new line
            }
            // Nothing fits: cut the word at the last character boundary that fits (at least
            // one character per line).
            if (graphemes.empty()) {
                graphemes = boundaries(UBRK_CHARACTER, cps);
                graphemes.push_back(n);
            }
            int cut = -1;
            for (auto it = std::upper_bound(graphemes.begin(), graphemes.end(), lineStart); it != graphemes.end();
                 ++it) {
                const int p = *it;
                if (p > b) break;
                if (cut < 0 || widthOf(lineStart, p) <= limit)
                    cut = p;
                else
                    break;
            }
            if (cut <= lineStart) cut = b;
            spans.push_back({lineStart, cut, cut < b});
            lineStart = cut;
            // Spaces after a cut stay on the previous line.
            while (lineStart < n && isLayoutSpace(cps[(size_t)lineStart])) ++lineStart;
            lastFit = -1;
        }
        if (lineStart < n) spans.push_back({lineStart, n, false});
        return spans;
    };
    // Where a line may break inside a span: one place or more means two words or more.
    auto breaksInside = [&](const Span& span) {
        int end = trimmedEnd(span.begin, span.end), count = 0;
        for (int b : breaks) count += b > span.begin && b < end;
        return count;
    };
    auto splits = [](const std::vector<Span>& spans) {
        for (const Span& span : spans)
            if (span.splitsWord) return true;
        return false;
    };
    // The lines as `count` lines that break only where allowed, none wider than the wrap width
    // and the last of two words or more, whose widest line is the narrowest such; none when
    // there are no such lines (or the paragraph is too long to look for them).
    auto evenLines = [&](size_t count) {
        std::vector<int> cuts {0};
        for (int b : breaks)
            if (b > cuts.back() && b < n) cuts.push_back(b);
        cuts.push_back(n);
        const size_t m = cuts.size() - 1; // words between cuts
        // A line of words [b, e) starts at the pen position of cut b: the farthest any cut up
        // to b reaches bounds how narrow a line from there to e can be.
        std::vector<float> reach(m + 1);
        for (size_t b = 0; b <= m; ++b) {
            const float pen = prefix[(size_t)glyphStart[(size_t)cuts[b]]];
            reach[b] = b > 0 ? std::max(reach[b - 1], pen) : pen;
        }
        auto lineWidth = [&](size_t b, size_t e) { return widthOf(cuts[b], cuts[e]); };
        // widthOf(cuts[b'], cuts[e]) is the line's end less its start plus a hyphen that depends
        // on the end alone, when the line holds more than spaces (else it is nothing).
        auto least = [&](size_t b, size_t e) {
            const int end = kept[(size_t)cuts[e]];
            if (cuts[b] >= end) return -std::numeric_limits<float>::infinity();
            return prefix[(size_t)glyphStart[(size_t)end]] - reach[b] + hyphenAfter(end - 1, end, nullptr);
        };
        std::vector<Span> out;
        const std::vector<size_t> starts = balanceLines(m, count, wrapWidth + 0.01f, lineWidth, least);
        for (size_t j = 0; j < starts.size(); ++j) {
            const int end = cuts[j + 1 < starts.size() ? starts[j + 1] : m];
            int begin = cuts[starts[j]];
            while (begin < n && isLayoutSpace(cps[(size_t)begin]) && begin < end) ++begin;
            out.push_back(Span {begin, end, false});
        }
        return out;
    };
    std::vector<Span> spans = breakLines(wrapWidth);
    // A last line of one short word under a line of several reads as left over: as many
    // lines, broken where the widest of them is narrowest with two words or more on the last.
    const auto leftOver = [&](const Span& last, const Span& above) {
        return breaksInside(last) == 0 && breaksInside(above) > 0
            && widthOf(last.begin, last.end) < kLoneLineShare * widthOf(above.begin, above.end);
    };
    if (spans.size() >= 2 && !splits(spans) && leftOver(spans.back(), spans[spans.size() - 2])) {
        std::vector<Span> even = evenLines(spans.size());
        if (!even.empty())
            spans = std::move(even);
        else
            m_wordLeftAlone = true;
    }
    for (const Span& span : spans) {
        emit(span.begin, span.end);
        m_lines.back().splitsWord = span.splitsWord;
    }
}

} // namespace cocos2d
