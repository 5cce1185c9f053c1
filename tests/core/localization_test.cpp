/*
 * Checks how a text key and the device language become a displayed string, from the language code
 * through the lookup to line breaks and filled placeholders. The fixture-based tests write a small
 * language file to a temporary directory and point the file utilities at it, while the last tests
 * read the built file named by KITCHEN_RESOURCES. The loaded strings and the chosen language
 * outlive a single call, so a test that switches language must clear both before its next lookup.
 * The last test bypasses the lookup and scans the built file line by line.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/PKGameUtils.h"
#include "core/PKLocalization.h"
#include "core/core_test_support.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

// A small language file: one entry per way a lookup can end.
const char* const kLanguageXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>Continue</key>
  <dict><key>en</key><string>Continue</string><key>fr</key><string>Continuer</string></dict>
  <key>two_lines</key>
  <dict><key>en</key><string>a\nb</string><key>fr</key><string>un\ndeux\ntrois</string></dict>
  <key>english_only</key>
  <dict><key>en</key><string>Only English</string></dict>
  <key>earned</key>
  <dict><key>en</key><string>Earned %d + tip %d</string><key>fr</key><string>%d gagnés, %d de pourboire</string></dict>
  <key>next_in</key>
  <dict><key>en</key><string>Next energy in %s</string></dict>
  <key>name_level</key>
  <dict><key>en</key><string>%s Lv.%d</string></dict>
  <key>beat</key>
  <dict><key>en</key><string>You beat %s and %s!</string></dict>
  <key>not_a_dict</key>
  <string>plain</string>
</dict>
</plist>
)";

// Gives each test its own language file and empty caches. The caches, search paths and device
// languages are process-wide, so TearDown resets them too; otherwise a language chosen in one test
// would carry into the next.
class Localization : public ::testing::Test {
protected:
    // The process id in its name keeps test processes running at the same time from overwriting or
    // deleting each other's files.
    std::filesystem::path root;

    void SetUp() override
    {
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        root = std::filesystem::temp_directory_path() / ("kitchen-localization-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "language");
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before any lookup can open it.
        std::ofstream(root / "language" / "language.xml") << kLanguageXml;
        CCFileUtils::sharedFileUtils()->setSearchPaths({root.string()});
    }
    void TearDown() override
    {
        purgeLocalizedStrings();
        resetGameUtilsCachesForTesting();
        restoreDeviceLanguages();
        CCFileUtils::purgeFileUtils();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(root, ec);
    }
};

TEST_F(Localization, LooksUpTheGameLanguageWithoutFallingBack)
{
    struct Case {
        const char* device;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"fr", "Continue", "Continuer"},
        {"ko", "Continue", "Continue"}, // Korean plays in English
        {"fr", "two_lines", "un\ndeux\ntrois"},
        {"en", "two_lines", "a\nb"},
        {"fr", "english_only", "english_only"}, // no "fr": the key, not the English text
        {"en", "not_a_dict", "not_a_dict"},
        {"en", "missing\\nkey", "missing\nkey"}, // a missing key comes back with its line breaks
        {"en", "continue", "continue"},          // keys are case-sensitive
    };
    for (const Case& c : cases) {
        // Both caches go before each case, since the language taken for the previous case would
        // otherwise answer this one.
        purgeLocalizedStrings();
        resetGameUtilsCachesForTesting();
        setDeviceLanguages({c.device});
        EXPECT_STREQ(getLocalizedString(c.key), c.expected) << c.device << " " << c.key;
    }
    // A null key gives an empty string, not a null pointer, so callers can use the result
    // directly.
    EXPECT_STREQ(getLocalizedString(nullptr), "");
}

TEST_F(Localization, TextsStayValidAndTheLanguageIsKept)
{
    setDeviceLanguages({"fr"});
    // The pointer is held across a hundred further lookups of missing keys and read again
    // afterwards; storage that moved or reused its texts would break it.
    const char* first = getLocalizedString("Continue");
    for (int i = 0; i < 100; ++i) getLocalizedString(("filler" + std::to_string(i)).c_str());
    EXPECT_STREQ(first, "Continuer");
    setDeviceLanguages({"en"});
    // Only the game utilities' caches are cleared here. Without purgeLocalizedStrings the lookup
    // stays with French, although the device now reports English.
    resetGameUtilsCachesForTesting();
    EXPECT_STREQ(getLocalizedString("Continue"), "Continuer"); // the code was taken once
}

// Too few numbers leave the later placeholders as they stand: with only -5, the second %d remains
// in the text. Surplus numbers are ignored, so the 3 in {1, 2, 3} appears nowhere.
TEST_F(Localization, NumbersFillThePlaceholdersInOrder)
{
    setDeviceLanguages({"fr"});
    EXPECT_EQ(getLocalizedStringWithNumbers("earned", {30, 7}), "30 gagnés, 7 de pourboire");
    EXPECT_EQ(getLocalizedStringWithNumbers("earned", {-5}), "-5 gagnés, %d de pourboire");
    EXPECT_EQ(getLocalizedStringWithNumbers("earned", {1, 2, 3}), "1 gagnés, 2 de pourboire");
    EXPECT_EQ(getLocalizedStringWithNumber("earned", 12), "12 gagnés, %d de pourboire");
    EXPECT_EQ(getLocalizedStringWithNumbers("Continue", {1}), "Continuer");
}

// A value never brings a doubled blank into a sentence: its own blanks at either end (a countdown
// padded for a fixed-width display) are dropped, and an empty one takes a blank beside it along.
TEST_F(Localization, ValuesFillTheirPlacesWithoutDoubledBlanks)
{
    // The entries used below have only English text; in another language the lookup would return
    // the key and there would be no placeholder to fill.
    setDeviceLanguages({"en"});
    struct Case {
        const char* key;
        std::vector<std::string> values;
        const char* expected;
    };
    const Case cases[] = {
        {"next_in", {" 7:12"}, "Next energy in 7:12"},
        {"next_in", {"12:00 "}, "Next energy in 12:00"},
        {"next_in", {""}, "Next energy in"},
        {"name_level", {"", "2"}, "Lv.2"},
        {"name_level", {"Frying pan", "2"}, "Frying pan Lv.2"},
        {"beat", {"Ann", ""}, "You beat Ann and!"},
        {"beat", {"", "Ben"}, "You beat and Ben!"},
        {"beat", {"Ann", "Ben"}, "You beat Ann and Ben!"},
    };
    for (const Case& c : cases) {
        std::string got;
        // The values are passed as a braced list, whose length is fixed when compiled, hence one
        // call per count. A case with any other number of values would leave the result empty.
        if (c.values.size() == 1) got = getLocalizedStringWithValues(c.key, {c.values[0]});
        if (c.values.size() == 2) got = getLocalizedStringWithValues(c.key, {c.values[0], c.values[1]});
        EXPECT_EQ(got, c.expected) << c.key;
        EXPECT_EQ(got.find("  "), std::string::npos) << got;
    }
}

TEST_F(Localization, MissingFileGivesTheKeys)
{
    std::filesystem::remove(root / "language" / "language.xml");
    // Drops what the file utilities remember about the file just deleted, so that the lookup
    // really meets a missing file.
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    setDeviceLanguages({"fr"});
    EXPECT_STREQ(getLocalizedString("Continue"), "Continue");
    EXPECT_STREQ(getLocalizedString("x\\ny"), "x\ny");
}

// Only a backslash followed by n becomes a line break. In two backslashes and an n, the first
// backslash stays and the second joins the n; a backslash before t or at the end of the text is
// kept.
TEST_F(Localization, LineBreaks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\\nb", "a\nb"},  {"a\\tb", "a\\tb"}, {"\\\\n", "\\\n"}, {"\\n\\n", "\n\n"},
        {"end\\", "end\\"}, {"", ""},           {"n\\", "n\\"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(expandLineBreaks(in), out) << in;
}

// Numbers without a code of their own, including 0 and the out-of-range 99, give "en".
TEST_F(Localization, LanguageCodes)
{
    const std::pair<int, const char*> cases[] = {
        {1, "en"},  {2, "cn"},  {3, "tw"},  {4, "fr"},  {5, "it"},  {6, "de"},  {7, "es"}, {8, "en"},  {9, "en"},
        {10, "ko"}, {11, "jp"}, {12, "en"}, {13, "pt"}, {14, "en"}, {15, "th"}, {0, "en"}, {99, "en"},
    };
    for (const auto& [language, code] : cases) EXPECT_STREQ(languageCodeForGameLanguage(language), code) << language;
}

// The shipped file, built from content/text.
TEST_F(Localization, BuiltLanguageFile)
{
    const char* resources = std::getenv("KITCHEN_RESOURCES");
    // The null test comes first because a path must not be built from a null pointer. Without
    // built content the test fails here instead of being skipped.
    ASSERT_TRUE(resources && std::filesystem::exists(std::filesystem::path(resources) / "language" / "language.xml"))
        << "no built content at KITCHEN_RESOURCES (target content)";
    CCFileUtils::sharedFileUtils()->setSearchPaths({resources});
    const std::pair<const char*, const char*> cases[] = {
        {"fr", "Continuer"}, {"de", "Weiter"}, {"ko", "Continue"}, {"zh-Hant-TW", "繼續"}, {"zh-Hans", "继续"},
    };
    for (const auto& [device, text] : cases) {
        purgeLocalizedStrings();
        resetGameUtilsCachesForTesting();
        setDeviceLanguages({device});
        EXPECT_STREQ(getLocalizedString("Continue"), text) << device;
    }
    // The loop ended on Simplified Chinese, so the caches are cleared once more before the English
    // lookup.
    purgeLocalizedStrings();
    resetGameUtilsCachesForTesting();
    setDeviceLanguages({"en"});
    EXPECT_STREQ(getLocalizedString("noti_energy_recovered"), "Your energy is full!\nCome back and cook.");
}

} // namespace

namespace {

// The game's friends are its own service: no text, in any language, sends the player to a
// commercial network the game never connects to.
TEST(ShippedTexts, NameNoSocialNetworkTheGameDoesNotUse)
{
    const char* resources = std::getenv("KITCHEN_RESOURCES");
    ASSERT_NE(resources, nullptr) << "KITCHEN_RESOURCES names the built content";
    std::ifstream in(std::filesystem::path(resources) / "language" / "language.xml");
    ASSERT_TRUE(in) << "no built language file in " << resources;
    // The latest text key seen, kept so that a failure can name its entry. The opening tab and tag
    // take six characters: for Continue the closing tag is found at 14, and 14 - 6 gives its 8
    // letters.
    std::string key;
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        ++line;
        // Text keys stand one level in; language codes one further.
        if (text.rfind("\t<key>", 0) == 0) key = text.substr(6, text.find("</key>") - 6);
        std::string lower = text;
        // The cast matters for UTF-8 text: bytes above 127 may be negative as plain char, which
        // tolower does not accept.
        for (char& c : lower) c = (char)std::tolower((unsigned char)c);
        for (const char* brand : {"facebook", "fb.com"})
            EXPECT_EQ(lower.find(brand), std::string::npos) << "line " << line << " (" << key << "): " << text;
    }
}

} // namespace
