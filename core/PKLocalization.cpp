/*
 * Looks up the player's texts in a dictionary file and fills their placeholders. A lookup tries
 * the cache of finished texts first, then the dictionary, which is loaded on first need, and in it
 * the entry for the current language code; what comes out, even the bare key, is cached. The
 * functions that fill placeholders work on a copy, so the cached template stays whole for the next
 * call. The language code is cached too, so a change of game language shows only after
 * purgeLocalizedStrings.
 */
#include "core/PKLocalization.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "core/PKGameUtils.h"

using namespace cocos2d;

namespace {

const char* const kLanguageFile = "language/language.xml";

CCDictionary* g_dictionary = nullptr; // retained
// Set before the load, so a file that cannot be read is tried once and not at each lookup.
bool g_loadTried = false;
std::string g_languageCode;
// Every text handed out, by key: the pointers stay valid for the run (the original handed
// out autoreleased strings that died with the frame).
std::unordered_map<std::string, std::string> g_texts;

CCDictionary* dictionary()
{
    if (!g_loadTried) {
        g_loadTried = true;
        g_dictionary = CCDictionary::createWithContentsOfFile(kLanguageFile);
        if (g_dictionary) {
            // The dictionary comes autoreleased; without this reference the global would dangle
            // once the pool drains.
            g_dictionary->retain();
        } else {
            CCLOG("getLocalizedString: cannot read %s; texts show their keys", kLanguageFile);
        }
    }
    return g_dictionary;
}

const std::string& languageCode()
{
    if (g_languageCode.empty()) g_languageCode = languageCodeForGameLanguage(getGameLanguage());
    return g_languageCode;
}

} // namespace

const char* languageCodeForGameLanguage(int gameLanguage)
{
    // These codes are the keys inside an entry of the language file. localeForGameLanguage
    // switches on the same numbers: a language added here alone would get en_US as its locale.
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

const char* localeForGameLanguage(int gameLanguage)
{
    switch (gameLanguage) {
    case 2: return "zh_CN";
    case 3: return "zh_TW";
    case 4: return "fr_FR";
    case 5: return "it_IT";
    case 6: return "de_DE";
    case 7: return "es_ES";
    case 10: return "ko_KR";
    case 11: return "ja_JP";
    case 13: return "pt_BR";
    case 15: return "th_TH";
    default: return "en_US";
    }
}

std::string expandLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has no partner and is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

const char* getLocalizedString(const char* key)
{
    if (!key) return "";
    auto found = g_texts.find(key);
    if (found != g_texts.end()) return found->second.c_str();

    std::string text = key;
    if (CCDictionary* root = dictionary()) {
        if (auto* entry = dynamic_cast<CCDictionary*>(root->objectForKey(std::string(key)))) {
            if (auto* value = dynamic_cast<CCString*>(entry->objectForKey(languageCode()))) text = value->m_sString;
        }
    }
    // An unordered_map does not move its elements when it grows, so pointers handed out earlier
    // survive new entries.
    auto inserted = g_texts.emplace(key, expandLineBreaks(text));
    return inserted.first->second.c_str();
}

void purgeLocalizedStrings()
{
    CC_SAFE_RELEASE(g_dictionary);
    g_dictionary = nullptr;
    g_loadTried = false;
    g_languageCode.clear();
    g_texts.clear();
}

std::string getLocalizedStringWithNumber(const char* key, int number)
{
    return getLocalizedStringWithNumbers(key, {number});
}

std::string getLocalizedStringWithValues(const char* key, std::initializer_list<std::string> values)
{
    std::string text = getLocalizedString(key);
    size_t from = 0;
    for (const std::string& raw : values) {
        size_t s = text.find("%s", from);
        size_t d = text.find("%d", from);
        // npos is the largest size_t, so the minimum is the nearer placeholder, and npos only when
        // neither is left.
        size_t at = std::min(s, d);
        if (at == std::string::npos) break;
        // A value's own blanks at either end (a countdown padded for a fixed-width display)
        // would double the template's.
        const size_t first = raw.find_first_not_of(' ');
        const std::string value
            = first == std::string::npos ? std::string() : raw.substr(first, raw.find_last_not_of(' ') - first + 1);
        text.replace(at, 2, value);
        // The search goes on behind the value, so a "%d" inside a value is not taken for a
        // placeholder.
        from = at + value.size();
        if (!value.empty()) continue;
        // An empty value takes one blank beside it along: none doubled, none left at an end.
        const bool blankBefore = at > 0 && text[at - 1] == ' ';
        const bool blankAfter = at < text.size() && text[at] == ' ';
        // "Win %s now" with an empty value: at is 4 with a blank on both sides, and dropping the
        // one at 4 gives "Win now". At the start of the text the blank behind goes even without
        // one before.
        if (blankAfter && (blankBefore || at == 0)) {
            text.erase(at, 1);
        } else if (blankBefore && (at == text.size() || std::ispunct((unsigned char)text[at]))) {
            // "Hi %s!" becomes "Hi !" with at 3, and then "Hi!". The rest moved one to the left,
            // so from moves too, or a placeholder right there would be missed. The cast above
            // keeps UTF-8 bytes from reaching ispunct as negative values.
            text.erase(at - 1, 1);
            from = at - 1;
        }
    }
    return text;
}

std::string getLocalizedStringWithNumbers(const char* key, std::initializer_list<int> numbers)
{
    std::string text = getLocalizedString(key);
    size_t from = 0;
    for (int number : numbers) {
        // "%d/%d" with 3 and 12 becomes "3/%d", the search resumes at 1, and the result is "3/12".
        // A "%s" is passed over here.
        size_t at = text.find("%d", from);
        if (at == std::string::npos) break;
        std::string digits = std::to_string(number);
        text.replace(at, 2, digits);
        from = at + digits.size();
    }
    return text;
}
