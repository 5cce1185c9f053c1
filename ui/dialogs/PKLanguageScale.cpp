/*
 * Compares the current game language with given lists, so that dialogs can choose sizes for it.
 */
#include "ui/dialogs/PKLanguageScale.h"

#include "core/PKGameUtils.h"

bool PKLanguageScale::isOneOf(std::initializer_list<int> languages)
{
    const int language = getGameLanguage();
    for (int l : languages)
        if (l == language) return true;
    return false;
}

// The first row whose list holds the current language wins, so order matters when lists overlap.
float PKLanguageScale::pick(std::initializer_list<Row> rows, float otherwise)
{
    for (const Row& row : rows)
        if (isOneOf(row.first)) return row.second;
    return otherwise;
}

bool PKLanguageScale::hasLongWords()
{
    return isOneOf({kGameLanguageFrench, kGameLanguageGerman, kGameLanguageSpanish, kGameLanguageItalian,
                    kGameLanguagePortuguese});
}
