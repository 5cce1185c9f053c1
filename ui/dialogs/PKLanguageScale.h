#pragma once

#include <initializer_list>
#include <utility>

// The per-language tweaks of the dialogs' texts: which languages a rule names, and the scale a
// table of (languages, scale) rows gives the game language.
class PKLanguageScale {
public:
    using Row = std::pair<std::initializer_list<int>, float>;

    // Whether the game language is one of these (PKGameLanguage numbers).
    static bool isOneOf(std::initializer_list<int> languages);
    // French, German, Spanish, Italian and Portuguese, whose texts run longest.
    static bool hasLongWords();
    // The scale of the first row naming the game language, or otherwise.
    static float pick(std::initializer_list<Row> rows, float otherwise = 1.0f);
};
