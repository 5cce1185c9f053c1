#pragma once

#include <initializer_list>
#include <string>

// Texts the player reads, from "language/language.xml" (found through the search paths):
// the root dictionary maps a text key to a dictionary of language code -> text.

// The text of the key in the game language. The two characters backslash and n become a
// line break. A key without an entry, an entry that is not a dictionary or a language
// missing in it gives the key itself (no other language is tried). The text stays valid
// until purgeLocalizedStrings. A null key gives "".
const char* getLocalizedString(const char* key);
// The text of the key with its first "%d" replaced by the number (texts are templates the
// game fills itself; they never reach printf).
std::string getLocalizedStringWithNumber(const char* key, int number);
// The text of the key with its "%d" placeholders replaced by the numbers, in order (every
// language keeps its placeholders in the same order); placeholders beyond the numbers stay.
std::string getLocalizedStringWithNumbers(const char* key, std::initializer_list<int> numbers);
// The text of the key with its "%s" and "%d" placeholders replaced by the values, in the
// order the placeholders appear (texts keep their placeholders in the same order in every
// language). A value's blanks at either end are dropped, and an empty value takes a blank
// beside it along, so that no filled text shows a doubled blank.
std::string getLocalizedStringWithValues(const char* key, std::initializer_list<std::string> values);
// The text code of a game language number ("en" for those without texts of their own).
const char* languageCodeForGameLanguage(int gameLanguage);
// The locale that writes numbers and prices for a game language ("de_DE"); the Portuguese
// texts are Brazilian.
const char* localeForGameLanguage(int gameLanguage);
// Every backslash-n pair turned into a line break.
std::string expandLineBreaks(const std::string& text);
// Releases the dictionary and every text handed out; the next lookup loads it again and
// takes the language code anew (shutdown, tests).
void purgeLocalizedStrings();
