/*
 * Works out which languages the user prefers and maps the first to an engine language constant. An
 * installed provider answers if there is one; otherwise environment variables are tried in order,
 * ending with "en". Lists are split and trimmed, and POSIX locale names become hyphenated tags.
 * Nothing is cached except the provider itself, so each query consults the provider or the
 * environment again.
 */
#include "platform/CCLanguage.h"

#include <cstdlib>
#include <utility>

namespace cocos2d {

namespace {

PreferredLanguagesProvider& provider()
{
    // Built on the first call, so a provider can be installed even during static initialisation.
    static PreferredLanguagesProvider p;
    return p;
}

std::string trimmedItem(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> splitList(const std::string& text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    // "<=" lets empty text or a trailing separator make one last pass, whose empty item is
    // dropped; start then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        std::string item = trimmedItem(text.substr(start, end - start));
        if (!item.empty()) out.push_back(item);
        start = end + 1;
    }
    return out;
}

// POSIX locale names to tags: "pt_BR.UTF-8" -> "pt-BR", "sr_RS@latin" -> "sr-RS".
// "C" and "POSIX" name no language.
std::string tagFromPosixLocale(const std::string& locale)
{
    std::string tag = locale.substr(0, locale.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX") return "";
    for (char& c : tag) {
        if (c == '_') c = '-';
    }
    return tag;
}

std::vector<std::string> tagsFromPosixList(const std::vector<std::string>& locales)
{
    std::vector<std::string> tags;
    for (const std::string& l : locales) {
        std::string tag = tagFromPosixLocale(l);
        if (!tag.empty()) tags.push_back(tag);
    }
    return tags;
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    // getenv gives null for an unset variable, which std::string must not be built from; unset and
    // empty thus look alike to callers.
    return v ? v : "";
}

} // namespace

void setPreferredLanguagesProvider(PreferredLanguagesProvider p) { provider() = std::move(p); }

std::vector<std::string> defaultPreferredLanguages()
{
    // These entries are used as written, without the POSIX conversion: "pt_BR" keeps its
    // underscore.
    std::vector<std::string> list = splitList(env("KITCHEN_LANGUAGES"), ',');
    if (!list.empty()) return list;
    list = tagsFromPosixList(splitList(env("LANGUAGE"), ':'));
    if (!list.empty()) return list;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string tag = tagFromPosixLocale(trimmedItem(env(name)));
        // LC_ALL=C yields no tag, so LANG=de_DE.UTF-8 can still give "de-DE".
        if (!tag.empty()) return {tag};
    }
    return {"en"};
}

std::vector<std::string> preferredLanguages()
{
    // A provider's empty list is returned as is, with no fallback to the environment.
    if (provider()) return provider()();
    return defaultPreferredLanguages();
}

std::string firstPreferredLanguage()
{
    std::vector<std::string> list = preferredLanguages();
    return list.empty() ? "" : list.front();
}

ccLanguageType languageFromLocale(const std::string& locale)
{
    // "PT_br.UTF-8" is cut to "PT", then lowercased to "pt".
    std::string code = locale.substr(0, locale.find_first_of("-_.@"));
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    }
    static const std::pair<const char*, ccLanguageType> kCodes[] = {
        {"zh", kLanguageChinese}, {"en", kLanguageEnglish},  {"fr", kLanguageFrench},    {"it", kLanguageItalian},
        {"de", kLanguageGerman},  {"es", kLanguageSpanish},  {"nl", kLanguageDutch},     {"ru", kLanguageRussian},
        {"ko", kLanguageKorean},  {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},  {"th", kLanguageThai},
    };
    for (const auto& [name, language] : kCodes) {
        if (code == name) return language;
    }
    // Unlisted codes and the empty string end up here.
    return kLanguageEnglish;
}

ccLanguageType languageFromPreferredList() { return languageFromLocale(firstPreferredLanguage()); }

} // namespace cocos2d
