#include "LineBreakRules.h"

#include <unicode/ubrk.h>
#include <unicode/utf16.h>

#include <memory>

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// The ICU locale of a game language code.
std::string localeOf(const std::string& language)
{
    if (language == "cn") return "zh_Hans";
    if (language == "tw") return "zh_Hant";
    if (language == "jp") return "ja";
    return language;
}

// The text in UTF-16 for ICU, with the code point index of every UTF-16 offset (and of the end).
void toUtf16(const std::vector<uint32_t>& text, std::vector<UChar>& units, std::vector<size_t>& pointAt)
{
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c > 0xFFFF) {
            units.push_back((UChar)U16_LEAD(c));
            units.push_back((UChar)U16_TRAIL(c));
            pointAt.push_back(i);
            pointAt.push_back(i);
        } else {
            units.push_back((UChar)c);
            pointAt.push_back(i);
        }
    }
    pointAt.push_back(text.size());
}

// A text cut into pieces by ICU: words where the language sets them apart, else the pieces a
// line may break between. The iterator reads `units`, so both live together.
struct BreakSegments {
    std::vector<UChar> units;
    std::vector<size_t> pointAt;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> it;

    BreakSegments(const std::vector<uint32_t>& text, const std::string& locale, bool ideographic)
    {
        toUtf16(text, units, pointAt);
        UErrorCode error = U_ZERO_ERROR;
        it.reset(ubrk_open(ideographic ? UBRK_LINE : UBRK_WORD, locale.c_str(), units.data(), (int32_t)units.size(),
                           &error));
        if (U_FAILURE(error)) it.reset();
    }
    BreakSegments(const BreakSegments&) = delete;
    BreakSegments& operator=(const BreakSegments&) = delete;
};

} // namespace

LineBreakRules::LineBreakRules(std::string language) :
    m_language(std::move(language)), m_locale(localeOf(m_language)),
    m_ideographic(m_language == "cn" || m_language == "tw" || m_language == "jp")
{
}

std::vector<bool> LineBreakRules::allowed(const std::vector<uint32_t>& text) const
{
    std::vector<bool> out(text.size() + 1, false);
    out.front() = out.back() = true;
    const BreakSegments pieces(text, m_locale, m_ideographic);
    if (!pieces.it) {
        // Without ICU every position passes: the check cannot tell.
        out.assign(text.size() + 1, true);
        return out;
    }
    UBreakIterator* it = pieces.it.get();
    for (int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it)) out[pieces.pointAt[(size_t)p]] = true;
    // A soft hyphen marks where a compound may break, with a hyphen shown at the line's end.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == 0xAD) out[i + 1] = true;
    return out;
}

int LineBreakRules::words(const std::vector<uint32_t>& text, size_t begin, size_t end) const
{
    // Chinese and Japanese have no words set apart: each piece a line may break before counts.
    const BreakSegments pieces(text, m_locale, m_ideographic);
    if (!pieces.it) return 0;
    UBreakIterator* it = pieces.it.get();
    int count = 0;
    int32_t start = ubrk_first(it);
    for (int32_t p = ubrk_next(it); p != UBRK_DONE; start = p, p = ubrk_next(it)) {
        size_t at = pieces.pointAt[(size_t)start];
        if (at < begin || at >= end) continue;
        // The status of the segment that ends at p: none for spaces and punctuation.
        if (m_ideographic || ubrk_getRuleStatus(it) != UBRK_WORD_NONE) ++count;
    }
    return count;
}
