#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CCGeometry.h"

namespace cocos2d {

class CCFontFace;

// A shaped glyph on a line: x is the pen position from the line start, y the shaping
// offset (pixels, up).
struct CCLaidGlyph {
    CCFontFace* face = nullptr;
    uint32_t glyph = 0;
    float x = 0.f;
    float y = 0.f;
};

struct CCTextLine {
    std::vector<CCLaidGlyph> glyphs;
    // Characters [begin, end) of the text (code point indices, line breaks counted) that
    // the line shows; trailing spaces excluded.
    unsigned int begin = 0;
    unsigned int end = 0;
    // Advance width without trailing spaces.
    float width = 0.f;
    // The line ends inside a word: the word was wider than the wrap width and was cut.
    bool splitsWord = false;
};

// Shapes and breaks UTF-8 text into lines. Each character takes the first face of the
// chain that has it (combining marks stay with their base), runs of one face are shaped
// with HarfBuzz (kerning, Thai mark placement), "\n" starts a new line, and with a wrap
// width lines break where Unicode line breaking allows: at spaces in Latin text, between
// CJK characters (not before closing punctuation), between Thai words, after a soft hyphen
// (U+00AD, drawn as a hyphen at the line's end and as nothing elsewhere). A word wider than
// the wrap width is split between characters. A last line that would hold one word alone,
// less than half as wide as the line of several above it, is avoided: as many lines, broken
// where their widest is narrowest with two words or more on the last. Line metrics come from the first face of the
// chain, so a label's height does not depend on which characters it shows.
class CCTextLayout {
public:
    // wrapWidth <= 0: no wrapping. False when there is no face to draw with.
    bool layout(const std::string& utf8, const std::vector<CCFontFace*>& faces, float wrapWidth);

    const std::vector<CCTextLine>& lines() const { return m_lines; }
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; }
    int lineHeight() const { return m_lineHeight; }
    float maxLineWidth() const { return m_maxWidth; }
    // A paragraph's last line holds one short word alone under a line of several: no way of
    // breaking its lines (as many, within the wrap width) gives the word company, or the
    // paragraph is too long to look for one.
    bool leavesAWordAlone() const { return m_wordLeftAlone; }
    // Whether the same text wrapped at `width`, no narrower than this layout's wrap width, has
    // a word cut, as far as this layout tells without laying the text out again: true only
    // where that is certain.
    bool splitsWordsAt(float width) const;
    // Width rounded up to whole pixels and lines x line height; (0, 0) for empty text.
    CCSize textSize() const;

    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::vector<uint32_t> decodeUtf8(const std::string& utf8);

private:
    // offset: index of the paragraph's first character in the whole text.
    void layoutParagraph(const std::vector<uint32_t>& cps, unsigned int offset, const std::vector<CCFontFace*>& faces,
                         float wrapWidth);

    std::vector<CCTextLine> m_lines;
    int m_ascender = 0;
    int m_descender = 0;
    int m_lineHeight = 0;
    float m_maxWidth = 0.f;
    bool m_wordLeftAlone = false;
    float m_wrapWidth = 0.f;
    // Of the wrapped paragraphs (see splitsWordsAt): the widest narrower than their pieces of
    // several characters, and their widest piece that may be one character.
    float m_cutWidth = 0.f;
    float m_loneWidth = 0.f;
    bool m_cutsKnown = true;
};

} // namespace cocos2d
