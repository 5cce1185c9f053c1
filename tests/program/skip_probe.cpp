// The test programs' main against a list of its own (skip_probe_allow.txt): the reviewed list
// read and matched, and runs with listed and unlisted skips (test_main_test.sh runs them).

#include <gtest/gtest.h>

#include "support/SkippedTestList.h"

namespace {

TEST(SkippedTestList, ReadsEntriesAndRefusesOnesWithoutAReason)
{
    struct Case {
        const char* text;
        bool ok;
        // Entries the list holds after parsing. A refused text leaves none, even those read before
        // the bad line: "A.B | fine" followed by "C.D" gives 0, not 1.
        size_t entries;
    };
    const Case cases[] = {
        {"", true, 0},
        {"# only a comment\n\n   \n", true, 0},
        {"A.B | needs a GPU\n  C.* |  a whole suite, spaced  \r\n", true, 2},
        {"A.B | reason # with a hash\n", true, 1},
        {"A.B\n", false, 0},            // no reason
        {"A.B |   \n", false, 0},       // an empty one
        {"NoDot | reason\n", false, 0}, // no test name
        {"A.B | fine\nC.D\n", false, 0},
    };
    for (const Case& c : cases) {
        kitchen_test::SkippedTestList list;
        EXPECT_EQ(list.parse(c.text, "list"), c.ok) << c.text;
        EXPECT_EQ(list.entries().size(), c.entries) << c.text;
        if (!c.ok) {
            // The second argument of parse names the source, and the error must carry that name
            // followed by a colon.
            EXPECT_NE(list.error().find("list:"), std::string::npos) << list.error();
        }
    }
    // Only the count was checked above. Here the reason must keep its hash, so a hash inside a
    // line starts no comment, and must lose the blank after the bar.
    kitchen_test::SkippedTestList list;
    ASSERT_TRUE(list.parse("A.B | reason # with a hash\n", "list"));
    EXPECT_EQ(list.entries()[0].reason, "reason # with a hash");
    EXPECT_FALSE(list.load("/nonexistent/skip_allow.txt"));
}

TEST(SkippedTestList, MatchesWholeNamesWithWildcards)
{
    kitchen_test::SkippedTestList list;
    ASSERT_TRUE(list.parse("Gl.Draws | one test\nScreens/Walk.Every/* | parameterised\nNet*.Slow | suites\n", "list"));
    // A star may stand for no characters at all, so "Net*.Slow" takes "Net.Slow" as well as
    // "NetHttp.Slow". Without a star, extra characters at either end prevent a match.
    const std::pair<const char*, bool> cases[] = {
        {"Gl.Draws", true},
        {"Gl.DrawsMore", false},
        {"XGl.Draws", false},
        {"Screens/Walk.Every/c960x640_de", true},
        {"Screens/Walk.Other/c960x640_de", false},
        {"NetHttp.Slow", true},
        {"Net.Slow", true},
        {"NetHttp.Fast", false},
    };
    for (const auto& [name, allowed] : cases) EXPECT_EQ(list.allowing(name) != nullptr, allowed) << name;
    EXPECT_EQ(list.allowing("Gl.Draws")->reason, "one test");
}

TEST(SkipProbe, Passes) { SUCCEED(); }

TEST(SkipProbe, SkipsListed) { GTEST_SKIP() << "the probe's listed skip"; }

TEST(SkipProbe, SkipsUnlisted) { GTEST_SKIP() << "the probe's unlisted skip"; }

class SkipProbeSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_skip = true; }
    void SetUp() override
    {
        // GoogleTest does not run a test's body once SetUp has skipped, so the FAIL in each test
        // below is reached only if this skip does not happen.
        if (s_skip) GTEST_SKIP() << "the whole suite skips";
    }
    static bool s_skip;
};
// Starts false, so the skip also depends on SetUpTestSuite having run before the first SetUp.
bool SkipProbeSuite::s_skip = false;

TEST_F(SkipProbeSuite, First) { FAIL() << "never runs"; }
TEST_F(SkipProbeSuite, Second) { FAIL() << "never runs"; }

} // namespace
