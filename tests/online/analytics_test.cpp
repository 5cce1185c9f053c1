// The analytics front through the desktop log client: event names and item conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "online/CVAnalytics.h"
#include "online/CVAnalyticsLogClient.h"

namespace {

// Five calls go through the analytics front into a log client that writes a temporary file, and
// the file is then read back and compared line by line in the order of the calls. The front and
// its client are shared state, so both are put away before the read.
TEST(Analytics, PurchasesConvertTheItemNameAndItemUseKeepsIt)
{
    std::filesystem::path path = std::filesystem::temp_directory_path() / "kitchen-analytics-front.jsonl";
    // A file left by an earlier run must not add to the exact count of five lines.
    std::filesystem::remove(path);
    kitchen::AnalyticsLog::Options options;
    options.path = path.string();
    CVAnalytics::installClient(std::make_unique<CVAnalyticsLogClient>(options));
    CVAnalytics* analytics = CVAnalytics::getInstance();
    analytics->buy("pack.large", 1, 6);
    analytics->pay("com.kitchen.gems.55", 1, 4.99, 55);
    analytics->use("pack.large", 2, 6);
    analytics->startLevel(12);
    analytics->failLevel(12);
    CVAnalytics::purge();
    CVAnalytics::installClient(nullptr);

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    const char* expected[]
        = {"\"event\":\"buy\",\"item\":\"pack-large\"",
           "\"event\":\"pay\",\"cash\":4.99,\"source\":1.0,\"item\":\"com-kitchen-gems-55\"",
           "\"event\":\"use\",\"item\":\"pack.large\"", "\"event\":\"startLevel\",\"level\":\"level12\"",
           "\"event\":\"failLevel\",\"level\":\"level12\""};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    EXPECT_EQ(CVAnalytics::toEventName(""), "");
    // The bytes C2 AD are a soft hyphen in UTF-8: both are dropped, while the dot becomes a dash.
    EXPECT_EQ(CVAnalytics::toEventName("Warm\xC2\xADhalte\xC2\xADteller.lv2"), "Warmhalteteller-lv2");
    std::filesystem::remove(path);
}

} // namespace
