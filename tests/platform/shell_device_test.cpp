/*
 * Checks what the shell tells the game about the device: languages, store, platform and versions.
 * The tests change a scripted settings object under a living DesktopShell and expect the next call
 * to follow it. Some install a shell for the whole process and ask the engine's language query,
 * which goes through that shell. The fixture takes such a shell down again after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files_test_support.h"
#include "platform/CCLanguage.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/ScriptedShell.h"

using namespace kitchen;

namespace {

class ShellDeviceTest : public ::testing::Test {
protected:
    // The shared shell holds a pointer to this fixture's settings, so it has to go before they do
    // and before the next test starts.
    void TearDown() override
    {
        Shell::setShared(nullptr);
        cocos2d::setPreferredLanguagesProvider(nullptr);
    }

    DesktopShell::Options options()
    {
        DesktopShell::Options o;
        o.settings = &settings;
        return o;
    }

    ScriptedSettings settings;
};

} // namespace

TEST_F(ShellDeviceTest, LanguagesFromTheSettingElseTheEnvironment)
{
    DesktopShell shell(options());
    {
        ScopedEnv languages("KITCHEN_LANGUAGES", nullptr);
        ScopedEnv language("LANGUAGE", nullptr);
        // With the other two variables given no value, LC_ALL decides. Its encoding is dropped and
        // the underscore becomes a hyphen: zh_TW.UTF-8 gives zh-TW.
        ScopedEnv all("LC_ALL", "zh_TW.UTF-8");
        EXPECT_EQ(shell.preferredLanguages(), (std::vector<std::string> {"zh-TW"}));
        // Blanks around a name are trimmed and empty places skipped, leaving th and en.
        settings.set(setting::kLanguages, " th , en,, ");
        EXPECT_EQ(shell.preferredLanguages(), (std::vector<std::string> {"th", "en"}));
        // A list with no name in it counts as no setting, so the environment decides again.
        settings.set(setting::kLanguages, " , ");
        EXPECT_EQ(shell.preferredLanguages(), (std::vector<std::string> {"zh-TW"}));
    }
}

TEST_F(ShellDeviceTest, InstalledShellFeedsTheEngineLanguageQuery)
{
    settings.set(setting::kLanguages, "zh-Hant-TW,en");
    Shell::setShared(std::make_unique<DesktopShell>(options()));
    EXPECT_EQ(cocos2d::firstPreferredLanguage(), "zh-Hant-TW");
    EXPECT_EQ(cocos2d::languageFromPreferredList(), cocos2d::kLanguageChinese);

    auto scripted = std::make_unique<ScriptedShell>();
    scripted->languages = {"th-TH"};
    Shell::setShared(std::move(scripted));
    EXPECT_EQ(cocos2d::languageFromPreferredList(), cocos2d::kLanguageThai);
}

TEST_F(ShellDeviceTest, DeviceFactsComeFromTheSettings)
{
    DesktopShell shell(options());
    EXPECT_EQ(shell.storeId(), "0");
    EXPECT_EQ(shell.storeHost(), "itunes.apple.com");
    EXPECT_EQ(shell.legacyStoreHost(), "ax.itunes.apple.com");
    EXPECT_EQ(shell.platformName(), "ios");
    EXPECT_EQ(shell.appVersion(), DesktopShell::kAppVersion);
    EXPECT_STREQ(DesktopShell::kAppVersion, KITCHEN_PROJECT_VERSION) << "the records' version is the project's";
    EXPECT_FALSE(shell.systemVersion().empty()); // the kernel release

    // Set after the shell was built: the values are looked up on each call, not kept from the
    // start.
    settings.set(setting::kStoreId, "987654321");
    settings.set(setting::kSystemVersion, "7.1.2");
    settings.set(setting::kPlatformName, "linux");
    EXPECT_EQ(shell.storeId(), "987654321");
    EXPECT_EQ(shell.systemVersion(), "7.1.2");
    EXPECT_EQ(shell.platformName(), "linux");
}

// Reading stops at the second dot or the first other character, so 8.1.2 gives 8.1. Text without a
// leading number gives 0.
TEST(ShellTest, VersionNumbers)
{
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"8.1.2", 8.1f}, {"7", 7.f}, {"6.1.0-18-amd64", 6.1f}, {"10.0", 10.f}, {"", 0.f}, {"abc", 0.f}, {"5.", 5.f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Shell::versionNumber(c.text), c.value) << c.text;
}
