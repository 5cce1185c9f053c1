// The cache folder: the XDG default of a desktop run, the documents' Caches/ folder of runs
// that set nothing (tests, --documents), an explicit folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/CCFileUtils.h"
#include "platform/shell/CacheFolder.h"
#include "support/ScratchDir.h"

using kitchen::CacheFolder;

namespace {

// Sets an environment variable for the life of the object, or unsets it when the value is null,
// and puts the earlier state back at the end of the scope, so one case does not leak into the
// next.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : m_name(name)
    {
        // Copied before the environment changes, because the pointer from getenv may not survive
        // setenv or unsetenv.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // Has no value when the variable was not set at all, which differs from set but empty: only
    // then does the destructor unset it.
    std::optional<std::string> m_old;
};

TEST(CacheFolder, DesktopDefaultFollowsXdgCacheHome)
{
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/var/cache/me", "/home/me", "/var/cache/me/kitchen/"},
        {"/var/cache/me/", "/home/me", "/var/cache/me/kitchen/"},
        {nullptr, "/home/me", "/home/me/.cache/kitchen/"},
        {"", "/home/me", "/home/me/.cache/kitchen/"},
        {"relative/cache", "/home/me", "/home/me/.cache/kitchen/"}, // XDG takes absolute paths only
    };
    for (const Case& c : cases) {
        EnvOverride xdg("XDG_CACHE_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(CacheFolder::desktopDefault(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(CacheFolder, InsideTheDocumentsUnlessSetAndCreatedOnRequest)
{
    kitchen_test::ScratchDir dir;
    cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
    // Given without a final slash: path() must still join with one and end in one, and the folder
    // must exist once it has answered.
    files->setWritablePath(dir.path() + "/docs");
    EXPECT_EQ(CacheFolder::path(), dir.path() + "/docs/Caches/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/docs/Caches"));

    CacheFolder::set(dir.path() + "/xdg/kitchen");
    EXPECT_EQ(CacheFolder::path(), dir.path() + "/xdg/kitchen/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/xdg/kitchen"));

    // The folder set above outlives this test's scratch directory unless it is cleared, so the
    // test ends by going back to the documents' folder.
    CacheFolder::set("");
    EXPECT_EQ(CacheFolder::path(), dir.path() + "/docs/Caches/");
    files->setWritablePath("");
}

} // namespace
