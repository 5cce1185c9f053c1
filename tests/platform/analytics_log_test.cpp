// The desktop analytics log: JSON lines with a hashed user id, rotated by size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "platform/clients/AnalyticsLog.h"

using kitchen::AnalyticsLog;
using Field = AnalyticsLog::Field;

namespace {

// Each test works in a temporary directory named after itself, so tests of different names do not
// share a log.
class AnalyticsLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path()
            / ("kitchen-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed leaves its directory behind, and old lines in it would upset the
        // counts, so it goes before a fresh one is made.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The default of 1 << 20 bytes (1048576) is far above what a few events need; a test that
    // wants rotation passes a small limit.
    AnalyticsLog::Options options(size_t maxBytes = 1 << 20)
    {
        AnalyticsLog::Options o;
        o.path = (m_dir / "Analytics.jsonl").string();
        o.appKey = "0123456789abcdef01234567";
        o.maxBytes = maxBytes;
        o.keptFiles = 2;
        // A fixed clock lets the test compare the written time exactly.
        o.now = [] { return 1767225600.0; };
        // Reads the fixture's user at call time, not a copy taken here, so a test can change the
        // user while the log is open.
        o.userId = [this] { return user; };
        return o;
    }
    static std::vector<std::string> lines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }

    std::filesystem::path m_dir;
    std::string user = "100004567890123";
};

TEST_F(AnalyticsLogTest, ALineIsOneJsonObjectWithTheUserIdHashedNeverPlain)
{
    AnalyticsLog log(options());
    // The quotes and the newline must be escaped: a raw newline would split the event over two
    // lines and break the count of two below.
    ASSERT_TRUE(log.write("buy", {Field::str("item", "pack-large \"gold\"\n"), Field::num("amount", 5)}));
    // Empties the id that the callback returns; the next event must then carry an empty user, not
    // a hash of the empty id.
    user.clear();
    ASSERT_TRUE(log.write("startLevel", {Field::str("level", "level12")}));
    std::vector<std::string> written = lines(options().path);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].find("100004567890123"), std::string::npos);

    rapidjson::Document first;
    first.Parse(written[0].c_str());
    ASSERT_FALSE(first.HasParseError());
    EXPECT_STREQ(first["event"].GetString(), "buy");
    EXPECT_STREQ(first["item"].GetString(), "pack-large \"gold\"\n");
    EXPECT_EQ(first["amount"].GetDouble(), 5);
    EXPECT_EQ(first["t"].GetDouble(), 1767225600.0);
    std::string hash = first["user"].GetString();
    EXPECT_EQ(hash.size(), 16u);
    EXPECT_EQ(hash, AnalyticsLog::hashUserId("0123456789abcdef01234567", "100004567890123"));
    EXPECT_NE(hash, AnalyticsLog::hashUserId("another key", "100004567890123")) << "the key salts the hash";

    rapidjson::Document second;
    second.Parse(written[1].c_str());
    EXPECT_STREQ(second["user"].GetString(), "") << "signed out";
}

TEST_F(AnalyticsLogTest, AFullLogRotatesAndOnlyTheNewestFilesAreKept)
{
    // With keptFiles at 2, two rotated files stay beside the current one. Both exist only after
    // two rotations, so the twelve events must overfill the 300 bytes more than once.
    AnalyticsLog::Options o = options(300);
    AnalyticsLog log(o);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(log.write("use", {Field::num("n", i)}));
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(o.path + ".1"));
    EXPECT_TRUE(fs::exists(o.path + ".2"));
    EXPECT_FALSE(fs::exists(o.path + ".3"));
    for (const std::string& path : {o.path, o.path + ".1", o.path + ".2"}) {
        EXPECT_LE(fs::file_size(path), 300u) << path;
        EXPECT_FALSE(lines(path).empty()) << path;
    }
    // The newest event is last in the current file.
    rapidjson::Document last;
    last.Parse(lines(o.path).back().c_str());
    EXPECT_EQ(last["n"].GetDouble(), 11);
}

} // namespace
