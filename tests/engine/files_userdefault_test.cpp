/*
 * Tests the key-value settings store that CCUserDefault keeps as an XML file in the writable
 * folder. The fixture points that folder into a scratch directory and drops the shared instances
 * before and after each test, so no state carries over. Most checks write values, call reopen to
 * discard the instance in memory, and read again, which proves that the values came from the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/files_test_support.h"
#include "platform/CCFileUtils.h"
#include "platform/CCUserDefault.h"

using namespace cocos2d;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCUserDefault::purgeSharedUserDefault();
        CCFileUtils::purgeFileUtils();
        // The settings path is derived from the writable path, so this must be set before the
        // store is first used.
        CCFileUtils::sharedFileUtils()->setWritablePath(m_tmp / "docs");
    }
    void TearDown() override
    {
        CCUserDefault::purgeSharedUserDefault();
        CCFileUtils::purgeFileUtils();
    }
    // Drops the in-memory instance so the next access reads the file again.
    static CCUserDefault* reopen()
    {
        CCUserDefault::purgeSharedUserDefault();
        return CCUserDefault::sharedUserDefault();
    }
    TempDir m_tmp;
};

TEST_F(UserDefaultTest, ValuesSurviveARestart)
{
    EXPECT_EQ(CCUserDefault::getXMLFilePath(), m_tmp / "docs/UserDefault.xml");
    EXPECT_FALSE(CCUserDefault::isXMLFileExist());

    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    ud->setBoolForKey("sound_on", true);
    ud->setBoolForKey("music_on", false);
    ud->setIntegerForKey("coins", -12345);
    ud->setFloatForKey("volume", 0.7f);
    ud->setDoubleForKey("last_sync", 1398765432.125);
    ud->setStringForKey("name", "Chef <Ann> & \"Bob\"");
    ud->setStringForKey("padded", "  two spaces  ");
    ud->setStringForKey("language", "zh-Hant-TW,en");
    ud->setStringForKey("1 key that is no xml name", "still kept");
    ud->setIntegerForKey("coins", 77); // overwrite
    EXPECT_TRUE(CCUserDefault::isXMLFileExist()) << "sets are written through";

    ud = reopen();
    EXPECT_TRUE(ud->getBoolForKey("sound_on"));
    // The default is the opposite of the stored value, so false can only come from the file.
    EXPECT_FALSE(ud->getBoolForKey("music_on", true));
    EXPECT_EQ(ud->getIntegerForKey("coins"), 77);
    EXPECT_FLOAT_EQ(ud->getFloatForKey("volume"), 0.7f);
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("last_sync"), 1398765432.125);
    EXPECT_EQ(ud->getStringForKey("name"), "Chef <Ann> & \"Bob\"");
    EXPECT_EQ(ud->getStringForKey("padded"), "  two spaces  ");
    EXPECT_EQ(ud->getStringForKey("language"), "zh-Hant-TW,en");
    EXPECT_EQ(ud->getStringForKey("1 key that is no xml name"), "still kept");
    EXPECT_NE(readText(CCUserDefault::getXMLFilePath()).find("<userDefaultRoot>"), std::string::npos);
}

TEST_F(UserDefaultTest, SettingsFollowTheDocumentsFolder)
{
    // A second launch in one process with other documents must not see the first one's.
    CCUserDefault::sharedUserDefault()->setBoolForKey("poprate_level15", true);
    // The folder changes without a purge: the next sharedUserDefault call has to notice it and use
    // the other file.
    CCFileUtils::sharedFileUtils()->setWritablePath(m_tmp / "other");
    EXPECT_EQ(CCUserDefault::getXMLFilePath(), m_tmp / "other/UserDefault.xml");
    EXPECT_FALSE(CCUserDefault::sharedUserDefault()->getBoolForKey("poprate_level15", false));
    CCUserDefault::sharedUserDefault()->setIntegerForKey("coins", 5);
    CCFileUtils::sharedFileUtils()->setWritablePath(m_tmp / "docs");
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("poprate_level15", false));
    // The 5 was stored under other, so back in docs the key is still missing and the default 0 is
    // returned.
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getIntegerForKey("coins", 0), 0);
}

TEST_F(UserDefaultTest, TextComesBackExactly)
{
    // Text that XML handling easily alters: carriage returns, whitespace-only values, control
    // characters and markup, in keys as well as values.
    const std::pair<std::string, std::string> values[] = {
        {"lines", "a\r\nb\rc\n"},
        {"one_space", " "},
        {"spaces", "   "},
        {"tab", "\t"},
        {"blank_lines", "\r\n \t\n"},
        {"control", "\x01x\x1f"},
        {"quote", "say \"hi\" & <go>"},
        {"key with\r\nlines", "v"},
        {" ", "key of one space"},
    };
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    for (const auto& [key, value] : values) ud->setStringForKey(key.c_str(), value);
    ud = reopen();
    // The default differs from all the stored values, so a lost key cannot pass as a match.
    for (const auto& [key, value] : values) EXPECT_EQ(ud->getStringForKey(key.c_str(), "absent"), value) << key;
}

TEST_F(UserDefaultTest, MissingKeysGiveDefaults)
{
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    EXPECT_FALSE(ud->getBoolForKey("absent"));
    EXPECT_TRUE(ud->getBoolForKey("absent", true));
    EXPECT_EQ(ud->getIntegerForKey("absent"), 0);
    EXPECT_EQ(ud->getIntegerForKey("absent", 5), 5);
    EXPECT_EQ(ud->getFloatForKey("absent", 1.5f), 1.5f);
    EXPECT_EQ(ud->getDoubleForKey("absent", 2.5), 2.5);
    EXPECT_EQ(ud->getStringForKey("absent"), "");
    EXPECT_EQ(ud->getStringForKey("absent", "fallback"), "fallback");
    // A null key counts as missing and gives the default.
    EXPECT_EQ(ud->getStringForKey(nullptr, "fallback"), "fallback");
    // Reading defaults must not mark anything as changed, so even an explicit flush creates no
    // file.
    ud->flush();
    EXPECT_FALSE(CCUserDefault::isXMLFileExist()) << "nothing to write";
}

TEST_F(UserDefaultTest, DamagedFileStartsEmpty)
{
    // An empty file, an unclosed root, bytes that are not XML, and well-formed XML under the wrong
    // root name.
    const std::string damaged[] = {
        "",
        "<userDefaultRoot><coins>5</coins>",
        "\x89PNG binary junk",
        "<otherRoot><coins>5</coins></otherRoot>",
    };
    const std::string kept = CCUserDefault::getXMLFilePath() + ".damaged";
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        // Removes the copy left by the previous round, so the existence check below speaks for
        // this content alone.
        std::filesystem::remove(kept);
        m_tmp.write("docs/UserDefault.xml", content);
        CCUserDefault* ud = reopen();
        // Two of the contents hold coins as 5. Getting -1 shows that nothing is salvaged from a
        // damaged file.
        EXPECT_EQ(ud->getIntegerForKey("coins", -1), -1);
        ud->setIntegerForKey("coins", 9);
        EXPECT_EQ(reopen()->getIntegerForKey("coins", -1), 9) << "the file is usable again";
        // The damaged file is kept beside it, unless there was nothing in it.
        EXPECT_EQ(std::filesystem::exists(kept), !content.empty());
        // For the empty content no copy exists, and readText gives an empty string for a missing
        // file, so the comparison holds there too.
        EXPECT_EQ(readText(kept), content);
    }
}

} // namespace
