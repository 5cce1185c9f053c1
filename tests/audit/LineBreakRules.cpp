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
    std::vector<UChar> units;
    std::vector<size_t> pointAt;
    toUtf16(text, units, pointAt);
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> it(ubrk_open(
        m_ideographic ? UBRK_LINE : UBRK_WORD, m_locale.c_str(), units.data(), (int32_t)units.size(), &error));
    if (U_FAILURE(error) || !it) {
        // Without ICU every position passes: the check cannot tell.
        out.assign(text.size() + 1, true);
        return out;
    }
    for (int32_t p = ubrk_first(it.get()); p != UBRK_DONE; p = ubrk_next(it.get())) out[pointAt[(size_t)p]] = true;
    // A soft hyphen marks where a compound may break, with a hyphen shown at the line's end.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == 0xAD) out[i + 1] = true;
    return out;
}

int LineBreakRules::words(const std::vector<uint32_t>& text, size_t begin, size_t end) const
{
    std::vector<UChar> units;
    std::vector<size_t> pointAt;
    toUtf16(text, units, pointAt);
    UErrorCode error = U_ZERO_ERROR;
    // Chinese and Japanese have no words set apart: each piece a line may break before counts.
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> it(ubrk_open(
        m_ideographic ? UBRK_LINE : UBRK_WORD, m_locale.c_str(), units.data(), (int32_t)units.size(), &error));
    if (U_FAILURE(error) || !it) return 0;
    int count = 0;
    int32_t start = ubrk_first(it.get());
    for (int32_t p = ubrk_next(it.get()); p != UBRK_DONE; start = p, p = ubrk_next(it.get())) {
        size_t at = pointAt[(size_t)start];
        if (at < begin || at >= end) continue;
        // The status of the segment that ends at p: none for spaces and punctuation.
        if (m_ideographic || ubrk_getRuleStatus(it.get()) != UBRK_WORD_NONE) ++count;
    }
    return count;
}
