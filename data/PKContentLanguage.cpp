/*
 * Turns a game language number into database column text through two switches. Both list the same
 * ten numbers, so a new language goes into both. An unlisted number gives null from nameColumn,
 * which callers must check, but "en" from storeSuffix.
 */
#include "data/PKContentLanguage.h"

namespace PKContentLanguage {

const char* nameColumn(int gameLanguage)
{
    switch (gameLanguage) {
    case 2: return "Name_CN";
    case 3: return "Name_TW";
    case 4: return "Name_FR";
    case 5: return "Name_IT";
    case 6: return "Name_DE";
    case 7: return "Name_ES";
    case 10: return "Name_KO";
    case 11: return "Name_JP";
    case 13: return "Name_PT";
    case 15: return "Name_TH";
    default: return nullptr;
    }
}

const char* storeSuffix(int gameLanguage)
{
    switch (gameLanguage) {
    case 2: return "cn";
    case 3: return "tw";
    case 4: return "fr";
    case 5: return "it";
    case 6: return "de";
    case 7: return "es";
    case 10: return "ko";
    case 11: return "jp";
    case 13: return "pt";
    case 15: return "th";
    default: return "en";
    }
}

} // namespace PKContentLanguage
