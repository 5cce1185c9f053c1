/*
 * Checks how the preferred-language list becomes a language type, and where that list comes from
 * by default. The first test installs its own provider and reads the result through
 * languageFromPreferredList and firstPreferredLanguage. The second leaves the provider unset and
 * drives preferredLanguages through environment variables, so it depends on the fixture clearing
 * the provider after the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files_test_support.h"
#include "platform/CCLanguage.h"

using namespace cocos2d;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    // The provider is global and outlives a test. The lambda installed below refers to a loop
    // variable that is gone by now, so it must not stay in place.
    void TearDown() override { setPreferredLanguagesProvider(nullptr); }
};

TEST_F(LanguageTest, FirstPreferredEntryPicksTheLanguage)
{
    // Region and script parts, letter case and the separator do not matter: pt_BR gives Portuguese
    // and TH-th gives Thai. An unknown first entry falls back to English, as an empty list does.
    struct Case {
        std::vector<std::string> list;
        ccLanguageType expected;
    } cases[] = {
        {{"zh-Hant-TW", "en"}, kLanguageChinese},
        {{"zh-Hans"}, kLanguageChinese},
        {{"en-GB", "fr"}, kLanguageEnglish},
        {{"fr-CA"}, kLanguageFrench},
        {{"it"}, kLanguageItalian},
        {{"de-AT"}, kLanguageGerman},
        {{"es-419"}, kLanguageSpanish},
        {{"nl"}, kLanguageDutch},
        {{"ru"}, kLanguageRussian},
        {{"ko"}, kLanguageKorean},
        {{"ja-JP"}, kLanguageJapanese},
        {{"hu"}, kLanguageHungarian},
        {{"pt_BR"}, kLanguagePortuguese},
        {{"ar-EG"}, kLanguageArabic},
        {{"th"}, kLanguageThai},
        {{"TH-th"}, kLanguageThai},
        {{"xx"}, kLanguageEnglish},
        {{"sv", "th"}, kLanguageEnglish}, // only the first entry counts
        {{""}, kLanguageEnglish},
        {{}, kLanguageEnglish},
    };
    for (const Case& c : cases) {
        // front() on an empty vector is undefined, so the empty case gets a label of its own.
        SCOPED_TRACE(c.list.empty() ? "(empty list)" : c.list.front());
        setPreferredLanguagesProvider([&] { return c.list; });
        EXPECT_EQ(languageFromPreferredList(), c.expected);
        EXPECT_EQ(firstPreferredLanguage(), c.list.empty() ? "" : c.list.front());
    }
    EXPECT_EQ(kLanguageThai, 13);
}

TEST_F(LanguageTest, DefaultListComesFromTheEnvironment)
{
    // The rows pin the precedence. With LC_ALL=ko_KR.UTF-8, LC_MESSAGES=ja_JP and LANG=pt_BR.UTF-8
    // the result is ko-KR alone: the higher variable wins, its charset suffix is dropped and the
    // underscore becomes a hyphen.
    struct Case {
        const char* kitchen;
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> expected;
    } cases[] = {
        {"zh-Hant-TW, en", "fr", nullptr, nullptr, "de_DE.UTF-8", {"zh-Hant-TW", "en"}},
        {nullptr, "fr_CA:en", nullptr, nullptr, "de_DE.UTF-8", {"fr-CA", "en"}},
        {"", nullptr, nullptr, nullptr, "pt_BR.UTF-8", {"pt-BR"}},
        {nullptr, nullptr, "ko_KR.UTF-8", "ja_JP", "pt_BR.UTF-8", {"ko-KR"}},
        {nullptr, nullptr, nullptr, "ja_JP@euro", "pt_BR.UTF-8", {"ja-JP"}},
        {nullptr, nullptr, nullptr, nullptr, "C", {"en"}},
        {nullptr, nullptr, nullptr, nullptr, nullptr, {"en"}},
    };
    for (const Case& c : cases) {
        // All five variables are set or cleared for each row, so the settings of the machine
        // running the test cannot leak in.
        ScopedEnv kitchen("KITCHEN_LANGUAGES", c.kitchen);
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        SCOPED_TRACE(c.expected.front());
        EXPECT_EQ(preferredLanguages(), c.expected);
    }
}

} // namespace
