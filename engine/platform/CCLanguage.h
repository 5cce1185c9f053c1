#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

// The languages the game can select. The values are stored in settings: keep the order.
typedef enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageDutch,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
    kLanguageThai,
} ccLanguageType;

// The device's preferred languages, most preferred first, as BCP 47-like tags
// ("zh-Hant-TW", "pt-BR", "en").
using PreferredLanguagesProvider = std::function<std::vector<std::string>()>;

// Replaces the source of the preferred-language list (tests, settings). An empty function
// restores the default, which reads $KITCHEN_LANGUAGES (comma list), else $LANGUAGE (colon
// list), else the first of $LC_ALL, $LC_MESSAGES, $LANG ("pt_BR.UTF-8" -> "pt-BR"), else "en".
void setPreferredLanguagesProvider(PreferredLanguagesProvider provider);
std::vector<std::string> preferredLanguages();
std::vector<std::string> defaultPreferredLanguages();

// The full first entry of the preferred list ("" when the list is empty).
std::string firstPreferredLanguage();
// The language of one tag: its first component (split at '-' and '_'), compared with the
// codes the game knows; anything else is English.
ccLanguageType languageFromLocale(const std::string& locale);
// The language of the first preferred entry.
ccLanguageType languageFromPreferredList();

} // namespace cocos2d
