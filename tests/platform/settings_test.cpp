/*
 * Checks how a setting's value is found: first in the environment, then in the ini text, then in
 * the registered defaults. Ini text and a fake environment go into IniSettings, and the tests read
 * back values, their source and the numbers of malformed lines. ScriptedSettings holds values set
 * directly, for the rules on turning text into booleans and numbers. The remaining tests cover the
 * config folder, loading from disk and keeping secret values out of the log.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/files_test_support.h"
#include "platform/settings/IniSettings.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"

using namespace kitchen;

namespace {

// Builds a reader over a fixed set of variables, so the real environment cannot change a result.
// The map is captured by value because the reader outlives the argument.
IniSettings::EnvironmentReader fakeEnv(std::map<std::string, std::string> vars)
{
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        // Unset and empty are different answers: nullopt lets the lookup go on to the file, while
        // an empty string counts as a value.
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

} // namespace

TEST(SettingsTest, EnvironmentBeatsFileBeatsDefault)
{
    // Before any section a key is written with its full dotted name; under [store], "id" becomes
    // "store.id". The quotes around the host are not part of its value.
    const char* ini = "platform.name = from-file\n"
                      "[store]\n"
                      "id = 111\n"
                      "host = \"file.example\"\n";
    auto s = IniSettings::fromText(ini, fakeEnv({{"KITCHEN_STORE_ID", "222"}}));
    // The store id is in both places, 111 in the file and 222 in the environment, and 222 wins. A
    // key nobody registered reads as empty, with Default as its source.
    struct Case {
        const char* key;
        const char* value;
        IniSettings::Source source;
    } cases[] = {
        {setting::kStoreId, "222", IniSettings::Source::Environment},
        {setting::kStoreHost, "file.example", IniSettings::Source::File},
        {setting::kPlatformName, "from-file", IniSettings::Source::File},
        {setting::kStoreLegacyHost, "ax.itunes.apple.com", IniSettings::Source::Default},
        {"no.such.key", "", IniSettings::Source::Default},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s->get(c.key), c.value) << c.key;
        EXPECT_EQ(s->sourceOf(c.key), c.source) << c.key;
    }
    // An empty variable still overrides: it is how a value is cleared from outside.
    auto cleared = IniSettings::fromText("[store]\nid = 111\n", fakeEnv({{"KITCHEN_STORE_ID", ""}}));
    EXPECT_EQ(cleared->get(setting::kStoreId), "");
}

TEST(SettingsTest, IniLinesAndNames)
{
    // Key and section names match in any letter case, and spaces around names and values are
    // dropped, so the indented fourth line sets shell.open_urls.
    const char* ini = "# comment\n"
                      "; another\n"
                      "\n"
                      "  Shell.Open_URLs = off  \n"
                      "this line is wrong\n"
                      "[bad section\n"
                      "lost = 1\n"
                      "[Sound]\n"
                      "output=none\n"
                      "=novalue\n";
    auto s = IniSettings::fromText(ini, fakeEnv({}));
    // Both the fallback passed here and the registered default are true, so false can come only
    // from the "off" in the text.
    EXPECT_FALSE(s->getBool(setting::kOpenUrls, true));
    EXPECT_EQ(s->get(setting::kSoundOutput), "none");
    // The broken header leaves the lines after it without a section. "lost = 1" is dropped rather
    // than filed under the top level or the broken name, until [Sound] starts a new section.
    EXPECT_FALSE(s->find("lost").has_value());
    EXPECT_FALSE(s->find("bad section.lost").has_value());
    EXPECT_EQ(s->badLines(), (std::vector<int> {5, 6, 10}));

    struct Name {
        const char* key;
        const char* env;
    } names[] = {{"store.id", "KITCHEN_STORE_ID"},
                 {"shell.open_urls", "KITCHEN_SHELL_OPEN_URLS"},
                 {"languages", "KITCHEN_LANGUAGES"},
                 {"cloud.app-id", "KITCHEN_CLOUD_APP_ID"}};
    // The name gets the KITCHEN_ prefix and capitals, and dots and hyphens turn into underscores.
    // Keys that differ only in those characters, such as "cloud.app-id" and "cloud.app_id",
    // therefore share one variable.
    for (const auto& n : names) EXPECT_EQ(Settings::environmentName(n.key), n.env);
}

TEST(SettingsTest, BoolsFallBackToTheRegisteredDefault)
{
    // "maybe" is no boolean, so the registered default is used and beats the caller's false. The
    // caller's fallback counts for a key with no registered default, as with "x.other".
    ScriptedSettings s({{setting::kOpenUrls, "maybe"}, {"x.flag", "YES"}});
    EXPECT_TRUE(s.getBool(setting::kOpenUrls, false)); // registered default "true"
    EXPECT_TRUE(s.getBool("x.flag"));
    EXPECT_FALSE(s.getBool("x.other"));
    EXPECT_TRUE(s.getBool("x.other", true));
}

// A number setting is used only when it is a whole number within its key's range; anything
// else is the key's default (a warning says so), never a value guessed from the text.
TEST(SettingsTest, NumbersOutsideTheirRangeAreTheirDefault)
{
    // Outer spaces and a leading plus are accepted; hex, fractions, trailing words and a number
    // too big for long long are not. The recording limit takes 1000, but 0 and 1001 both give its
    // default of 5, and 100 analytics bytes is too few and gives 1048576.
    struct Case {
        const char* key;
        const char* value; // null: not set
        long long expected;
    } cases[] = {
        {setting::kVideoMaxRecordings, nullptr, 5},
        {setting::kVideoMaxRecordings, "8", 8},
        {setting::kVideoMaxRecordings, " 12 ", 12},
        {setting::kVideoMaxRecordings, "+3", 3},
        {setting::kVideoMaxRecordings, "1000", 1000},
        {setting::kVideoMaxRecordings, "", 5},
        {setting::kVideoMaxRecordings, "-5", 5},
        {setting::kVideoMaxRecordings, "0", 5},
        {setting::kVideoMaxRecordings, "1001", 5},
        {setting::kVideoMaxRecordings, "7 videos", 5},
        {setting::kVideoMaxRecordings, "99999999999999999999", 5},
        {setting::kVideoMaxMegabytes, "abc", 200},
        {setting::kVideoMaxMegabytes, "0x10", 200},
        {setting::kVideoMaxMegabytes, "2.5", 200},
        {setting::kVideoMaxMegabytes, "100000", 100000},
        {setting::kAnalyticsMaxBytes, "100", 1048576},
        {setting::kAnalyticsMaxBytes, "8192", 8192},
        {setting::kStoreId, "987654321", 987654321},
        {setting::kStoreId, "12345abc", 0},
        {setting::kStoreId, "-1", 0},
    };
    for (const Case& c : cases) {
        ScriptedSettings settings;
        // A null leaves the key unset, which is a different case from setting it to an empty
        // string, though both end at the default.
        if (c.value) settings.set(c.key, c.value);
        EXPECT_EQ(settings.getNumber(c.key), c.expected) << c.key << " = " << (c.value ? c.value : "(not set)");
    }
    // Every number key's default lies in its own range.
    for (const SettingKey& k : knownSettings()) {
        if (!k.number) continue;
        std::optional<long long> value = Settings::parseWholeNumber(k.defaultValue);
        // getNumber falls back on this text, so it has to pass the same test as a user's value.
        // The assert stops before an empty optional is read below.
        ASSERT_TRUE(value.has_value()) << k.key;
        EXPECT_TRUE(*value >= k.min && *value <= k.max) << k.key;
    }
}

TEST(SettingsTest, ConfigFolderFromXdgOrHome)
{
    // XDG_CONFIG_HOME wins over HOME when it is absolute. The result ends in a slash, and it is
    // empty when neither variable gives a folder.
    EXPECT_EQ(IniSettings::defaultConfigDir(fakeEnv({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/a"}})),
              "/cfg/kitchen/");
    // A relative XDG folder is invalid by the base-directory rules and ignored.
    EXPECT_EQ(IniSettings::defaultConfigDir(fakeEnv({{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/home/a"}})),
              "/home/a/.config/kitchen/");
    EXPECT_EQ(IniSettings::defaultConfigDir(fakeEnv({})), "");
}

TEST(SettingsTest, FileOnDiskMissingFileAndEnvironment)
{
    TempDir tmp;
    std::string path = tmp.write("kitchen/kitchen.ini", "[store]\nid = 123\n");
    auto s = IniSettings::load(path, fakeEnv({{"KITCHEN_PLATFORM_NAME", "linux"}}));
    EXPECT_EQ(s->get(setting::kStoreId), "123");
    EXPECT_EQ(s->get(setting::kPlatformName), "linux");

    // A file that does not exist is no error: the settings work from environment and defaults, and
    // there are no bad lines to report.
    auto none = IniSettings::load(tmp / "missing.ini", fakeEnv({}));
    EXPECT_EQ(none->get(setting::kStoreId), "0");
    EXPECT_TRUE(none->badLines().empty());
}

TEST(SettingsTest, SecretsNeverReachTheLog)
{
    EXPECT_TRUE(Settings::isSecretKey("cloud.client_key"));
    EXPECT_TRUE(Settings::isSecretKey("video.client_secret"));
    EXPECT_TRUE(Settings::isSecretKey("social.Access_Token"));
    EXPECT_FALSE(Settings::isSecretKey(setting::kStoreId));
    // Hiding goes by the key alone; the value is not looked at.
    EXPECT_EQ(Settings::printable("cloud.client_key", "abc"), "(hidden)");
    EXPECT_EQ(Settings::printable(setting::kStoreId, "123"), "123");

    // A malformed line holding a secret is reported by line number only; the summary hides
    // secret values.
    testing::internal::CaptureStderr();
    auto s = IniSettings::fromText("[cloud]\nclient_key 5up3r-53cr3t\nclient_key = 5up3r-53cr3t\n",
                                   fakeEnv({{"KITCHEN_STORE_ID", "777"}}));
    s->logSummary();
    std::string log = testing::internal::GetCapturedStderr();
    // The real value must still reach the code that asks for it; only the printed form is hidden.
    EXPECT_EQ(s->get("cloud.client_key"), "5up3r-53cr3t");
    // Searches for just the start of the value, so a shortened copy in the log would be caught
    // too.
    EXPECT_EQ(log.find("5up3r"), std::string::npos) << log;
    EXPECT_NE(log.find(":2:"), std::string::npos) << log;
    EXPECT_NE(log.find("store.id = 777 (environment)"), std::string::npos) << log;
    EXPECT_NE(log.find("cloud.client_key = (hidden)"), std::string::npos) << log;
}
