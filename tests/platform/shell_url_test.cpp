/*
 * Checks which addresses may leave the game and how they are handed to the desktop. An address is
 * first turned into a web address or refused, and only then do the run mode, the setting and the
 * environment decide whether xdg-open is started. Most tests replace the environment and the
 * launcher with functions of their own, so nothing is opened and the arguments can be compared.
 * One test starts real programs to cover the launching itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/UrlOpener.h"

using namespace kitchen;

// An accepted address comes back with its scheme in lower case and the store schemes turned into
// https; the rest stays as written, the host's capitals included. No value means refused. The last
// case goes over kMaxLength because the limit is used up by the path's letters alone, before the
// scheme and host are added.
TEST(UrlOpenerTest, OnlyWebAndStoreAddressesGoOut)
{
    struct Case {
        std::string url;
        std::optional<std::string> web;
    } cases[] = {
        {"https://example.com/a?b=c#d", "https://example.com/a?b=c#d"},
        {"HTTP://Example.com:8080/x", "http://Example.com:8080/x"},
        {"itms-apps://itunes.apple.com/app/id123", "https://itunes.apple.com/app/id123"},
        {"itms://itunes.apple.com/app/id1", "https://itunes.apple.com/app/id1"},
        {"ITMS-APPS://ax.itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=0",
         "https://ax.itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=0"},
        {"https://example.com", "https://example.com"},
        {"https://a.b/%20ok", "https://a.b/%20ok"},
        // refused
        {"", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript://alert(1)", std::nullopt},
        {"data://text/html,x", std::nullopt},
        {"ftp://example.com/", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"example.com/path", std::nullopt},
        {"://example.com", std::nullopt},
        {"https://", std::nullopt},
        {"https:///path", std::nullopt},
        {"https://-oProxyCommand=x/", std::nullopt},
        {"https://user:pw@example.com/", std::nullopt},
        {"https://example.com/a b", std::nullopt},
        {"https://example.com/\"q\"", std::nullopt},
        {"https://example.com/\n", std::nullopt},
        {"https://ex\xc3\xa4mple.com/", std::nullopt},
        {"https://example.com:80a/", std::nullopt},
        {"https://example.com/" + std::string(UrlOpener::kMaxLength, 'a'), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::toWebUrl(c.url), c.web) << c.url;
}

// Being accepted and being launched are separate answers. A permitted address is accepted even
// when no display is set, the run is headless or opening is switched off, so a true result does
// not tell that a browser was started. Only the refused scheme gives false.
TEST(UrlOpenerTest, HandsToXdgOpenOnlyOnADesktopOutsideHeadlessRuns)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        bool headless;
        bool enabled;
        const char* url;
        bool accepted;
        bool launched;
    } cases[] = {
        {"x11", {{"DISPLAY", ":0"}}, false, true, "itms-apps://h.example/app/id1", true, true},
        {"wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, true, "https://h.example/", true, true},
        {"empty display", {{"DISPLAY", ""}}, false, true, "https://h.example/", true, false},
        {"no desktop", {}, false, true, "https://h.example/", true, false},
        {"headless", {{"DISPLAY", ":0"}}, true, true, "https://h.example/", true, false},
        {"switched off", {{"DISPLAY", ":0"}}, false, false, "https://h.example/", true, false},
        {"refused", {{"DISPLAY", ":0"}}, false, true, "file:///etc/passwd", false, false},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<std::string>> launches;
        UrlOpener::Options o;
        o.headless = c.headless;
        o.enabled = c.enabled;
        auto env = c.env;
        // Captures its own copy of the variables, so the function does not depend on the case. An
        // absent name gives no value, which differs from the empty display of the third case.
        o.env = [env](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        o.launcher = [&](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return true;
        };
        EXPECT_EQ(UrlOpener(std::move(o)).open(c.url), c.accepted) << c.name;
        // Asserted, not just expected, because the first launch is read right after.
        ASSERT_EQ(launches.size(), c.launched ? 1u : 0u) << c.name;
        if (c.launched) {
            // The web address as one argument: no shell ever sees it.
            EXPECT_EQ(launches[0], (std::vector<std::string> {"xdg-open", *UrlOpener::toWebUrl(c.url)})) << c.name;
        }
    }
}

TEST(UrlOpenerTest, ForkExecRunsAProgramWithoutAShell)
{
    // The double fork returns once the intermediate child is gone; success means the
    // program was found and the fork worked.
    EXPECT_TRUE(UrlOpener::forkExec({"true"}));
    // A program that cannot be found is reported to the caller, although the exec fails only in a
    // child process.
    EXPECT_FALSE(UrlOpener::forkExec({"kitchen-no-such-program-anywhere"}));
    EXPECT_FALSE(UrlOpener::forkExec({}));
}

TEST(UrlOpenerTest, DesktopShellFollowsTheSettingAndTheRunMode)
{
    ScriptedSettings settings;
    std::vector<std::string> opened;
    DesktopShell::Options o;
    o.settings = &settings;
    o.headless = false;
    o.env = [](const std::string& name) -> std::optional<std::string> {
        if (name == "DISPLAY") return std::string(":1");
        return std::nullopt;
    };
    o.launcher = [&](const std::vector<std::string>& argv) {
        // The address is the second argument, after the program's name; at() throws should it be
        // missing.
        opened.push_back(argv.at(1));
        return true;
    };
    DesktopShell shell(o);
    EXPECT_TRUE(shell.openURL("itms-apps://itunes.apple.com/app/id9"));
    // Changed while the shell lives, so it is looked up at each opening. The next address is still
    // accepted but not launched, and a refused scheme stays refused.
    settings.set(setting::kOpenUrls, "false");
    EXPECT_TRUE(shell.openURL("https://example.com/"));
    EXPECT_FALSE(shell.openURL("file:///x"));
    EXPECT_EQ(opened, (std::vector<std::string> {"https://itunes.apple.com/app/id9"}));

    o.headless = true;
    // With the setting gone, only the headless flag can hold back the launch that the last check
    // rules out.
    settings.erase(setting::kOpenUrls);
    DesktopShell headless(o);
    EXPECT_TRUE(headless.openURL("https://example.com/"));
    EXPECT_EQ(opened.size(), 1u);
}
