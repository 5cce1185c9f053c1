#pragma once

// The language-dependent column names of the content databases, by game language number.
namespace PKContentLanguage {

// "Name_CN" ... "Name_TH" for the languages that have a name column of their own; null for
// the others (they read the English name).
const char* nameColumn(int gameLanguage);
// The store's column suffix: "cn", "tw", ... "th"; "en" for every other language.
const char* storeSuffix(int gameLanguage);

} // namespace PKContentLanguage
