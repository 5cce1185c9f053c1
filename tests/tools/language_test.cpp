/*
 * Writes small TSV sources to a temporary folder, builds them into one XML file and inspects the
 * result from both sides. On good input the file is loaded through the engine's dictionary reader,
 * so the test covers what the game would see and not just what the builder wrote. On bad input it
 * looks for the expected message in the diagnostics and checks that no output file was left
 * behind.
 */
#include <gtest/gtest.h>

#include "FileIo.h"
#include "LanguageBuilder.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "tools/tools_test_support.h"

using namespace tools;

namespace {

class LanguageBuilderTest : public ::testing::Test {
protected:
    void TearDown() override { cocos2d::CCPoolManager::sharedPoolManager()->pop(); }

    // The loaded file is nested, text key first and language code second. Each level that is
    // missing gives its own marker string instead of a null, so a failed comparison shows which
    // step went wrong.
    std::string lookup(cocos2d::CCDictionary* root, const std::string& key, const std::string& code)
    {
        auto* entry = dynamic_cast<cocos2d::CCDictionary*>(root->objectForKey(key));
        if (!entry) return "<no entry>";
        auto* text = dynamic_cast<cocos2d::CCString*>(entry->objectForKey(code));
        return text ? text->getCString() : "<no text>";
    }
    ToolsTempDir m_tmp;
};

} // namespace

// The built file read by the engine's plist reader gives back every text unchanged.
TEST_F(LanguageBuilderTest, EngineReadsEveryTextBack)
{
    // The three files differ on purpose: a comment and an empty line in the first, markup
    // characters that XML must escape, and CR LF line ends in the last.
    std::vector<std::string> sources {
        m_tmp.write("text/en.tsv",
                    "# buttons\nContinue\tContinue\n\nmarkup\t<b>Fish & \"Chips\"</b>\n"
                    "two_lines\tFirst\\nSecond 100%\n"),
        m_tmp.write("text/cn.tsv", "Continue\t继续\nmarkup\t鱼 & 薯条\ntwo_lines\t第一\\n第二\n"),
        m_tmp.write("text/th.tsv", "Continue\tดำเนินการต่อ\r\nmarkup\t  x \r\ntwo_lines\tหนึ่ง\\nสอง\r\n"),
    };
    Diagnostics diag;
    std::string out = m_tmp / "Resources/language/language.xml";
    ASSERT_TRUE(LanguageBuilder::build(sources, out, diag)) << allMessages(diag);

    cocos2d::CCDictionary* root = cocos2d::CCDictionary::createWithContentsOfFile(out.c_str());
    ASSERT_NE(root, nullptr);
    // Continue, markup and two_lines; the comment and the empty line add no entry.
    EXPECT_EQ(root->count(), 3u);
    EXPECT_EQ(lookup(root, "Continue", "en"), "Continue");
    EXPECT_EQ(lookup(root, "Continue", "cn"), "继续");
    EXPECT_EQ(lookup(root, "Continue", "th"), "ดำเนินการต่อ");
    EXPECT_EQ(lookup(root, "markup", "en"), "<b>Fish & \"Chips\"</b>");
    // Blanks around the text survive, while the CR of the line end does not.
    EXPECT_EQ(lookup(root, "markup", "th"), "  x ");
    // The backslash-n pair stays two characters: the game turns it into a line break.
    EXPECT_EQ(lookup(root, "two_lines", "en"), "First\\nSecond 100%");
    // The key exists but no fr source was given, so the lookup fails at the second level.
    EXPECT_EQ(lookup(root, "two_lines", "fr"), "<no text>");
}

TEST_F(LanguageBuilderTest, BadSourcesNameFileLineAndKey)
{
    struct Case {
        const char* en;
        const char* fr;
        const char* expected;
    } cases[] = {
        {"a\tA\nb\tB\n", "a\tA\n", "fr.tsv: missing key \"b\""},
        {"a\tA\n", "a\tA\nz\tZ\n", "fr.tsv: key \"z\" is not in en.tsv"},
        {"a\tA\n\na\tAgain\n", "a\tA\n", "en.tsv:3: key \"a\" appears twice"},
        {"a\tA\nno tab here\n", "a\tA\n", "en.tsv:2: expected \"key<TAB>text\""},
        {"a\tA\tB\n", "a\tA\n", "en.tsv:1: a second TAB"},
        {"a\tA\n", "a\t\xC3\x28\n", "fr.tsv:1: not valid UTF-8"},
        {" a\tA\n", "a\tA\n", "en.tsv:1: key \" a\" has blanks"},
        {"a\tA\n", "a\t  \n", "fr.tsv:1: the text of \"a\" is only blanks"},
        // Two blanks between words read as a slip; three or more are a goal sentence's gap.
        {"a\tA\n", "a\tNext in  %s\n", "fr.tsv:1: a doubled blank in the text of \"a\""},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so an out.xml found below can only come from this build.
        ToolsTempDir tmp;
        std::vector<std::string> sources {tmp.write("en.tsv", c.en), tmp.write("fr.tsv", c.fr)};
        Diagnostics diag;
        EXPECT_FALSE(LanguageBuilder::build(sources, tmp / "out.xml", diag));
        EXPECT_NE(allMessages(diag).find(c.expected), std::string::npos) << "got: " << allMessages(diag);
        EXPECT_FALSE(FileIo::exists(tmp / "out.xml"));
    }
    ToolsTempDir tmp;
    Diagnostics diag;
    // The row has the key, TAB, text shape, so the complaint has to come from the file name.
    EXPECT_FALSE(LanguageBuilder::build({tmp.write("zh.tsv", "a\tA\n")}, tmp / "out.xml", diag));
    EXPECT_NE(allMessages(diag).find("zh.tsv: file name must be <code>.tsv"), std::string::npos) << allMessages(diag);
}
