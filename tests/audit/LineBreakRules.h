#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where a line of text may end in a language, to judge the lines a label was wrapped into:
// at a word boundary in languages that separate words (Thai, which writes words without
// spaces, found with ICU's dictionary), and where the line breaking rules of Chinese and
// Japanese allow (between most characters, never before closing punctuation); and after a
// soft hyphen, where the text itself says a word may break.
class LineBreakRules {
public:
    // language: the game's code (en, de, th, cn, tw, jp, ...).
    explicit LineBreakRules(std::string language);

    // For each position 0..text.size(): whether a line may begin there.
    std::vector<bool> allowed(const std::vector<uint32_t>& text) const;

    // How many words (numbers included, spaces and punctuation not) begin within the
    // characters [begin, end) of the text, by the language's word boundaries; in Chinese and
    // Japanese, how many pieces a line may break between.
    int words(const std::vector<uint32_t>& text, size_t begin, size_t end) const;

    const std::string& language() const { return m_language; }

private:
    std::string m_language;
    std::string m_locale;
    bool m_ideographic = false;
};
