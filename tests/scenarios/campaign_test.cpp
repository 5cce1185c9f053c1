// The campaign is winnable: the automatic player plays levels of the three maps headless
// through the real play mode and must earn at least one star on each.
//
// CI plays a sample (CampaignSample): the first and last level of every map part, every
// barrier level and every level that brings something new, listed by the content generator.
// scripts/balance-report plays every level through CampaignReport.Levels, which runs only when
// KITCHEN_CAMPAIGN_REPORT names the table to write and KITCHEN_CAMPAIGN_LEVELS the levels
// ("map:first-last" pieces cut at commas, e.g. "1:1-468,2:1-30").

#include "campaign_support.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

struct SampleLevel {
    int mapType;
    int level;
    const char* why;
};

const SampleLevel kSample[] = {
#include "campaign_sample.inc"
};

constexpr uint32_t kSeed = 20261214;

class CampaignSample : public CampaignLevelTest, public ::testing::WithParamInterface<SampleLevel> {};

TEST_P(CampaignSample, TheAutomaticPlayerEarnsAStar)
{
    const SampleLevel& s = GetParam();
    LevelOutcome outcome = playLevel(s.mapType, s.level, kSeed + static_cast<uint32_t>(s.level));
    EXPECT_TRUE(outcome.played) << outcome.lossReason;
    for (const std::string& guide : outcome.stuckGuides) std::cerr << "guide not followed: " << guide << '\n';
    EXPECT_GE(outcome.stars, 1) << "map " << s.mapType << " level " << s.level << " (" << s.why
                                << "): " << outcome.lossReason << ", score " << outcome.score;
}

std::string sampleName(const ::testing::TestParamInfo<SampleLevel>& info)
{
    static const char* const maps[] = {"", "Main", "Christmas", "Festora"};
    return std::string(maps[info.param.mapType]) + std::to_string(info.param.level);
}

// The sanitizer build checks memory, not balance, and runs several times slower: a tenth of the
// sample keeps it short.
std::vector<SampleLevel> sampleLevels()
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<SampleLevel> out;
    for (size_t i = 0; i < std::size(kSample); i += 10) out.push_back(kSample[i]);
    return out;
#else
    return {std::begin(kSample), std::end(kSample)};
#endif
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignSample, ::testing::ValuesIn(sampleLevels()), sampleName);

// "map:first-last,..." -> (map, level) pairs.
std::vector<std::pair<int, int>> parseLevels(const std::string& text)
{
    std::vector<std::pair<int, int>> out;
    std::stringstream pieces(text);
    std::string piece;
    while (std::getline(pieces, piece, ',')) {
        int map = 0, first = 0, last = 0;
        if (std::sscanf(piece.c_str(), "%d:%d-%d", &map, &first, &last) == 3) {
            for (int level = first; level <= last; ++level) out.emplace_back(map, level);
        } else if (std::sscanf(piece.c_str(), "%d:%d", &map, &first) == 2) {
            out.emplace_back(map, first);
        }
    }
    return out;
}

class CampaignReport : public CampaignLevelTest {};

TEST_F(CampaignReport, Levels)
{
    const char* reportPath = std::getenv("KITCHEN_CAMPAIGN_REPORT");
    const char* levels = std::getenv("KITCHEN_CAMPAIGN_LEVELS");
    if (!reportPath || !levels) GTEST_SKIP() << "KITCHEN_CAMPAIGN_REPORT and KITCHEN_CAMPAIGN_LEVELS are not set";
    std::ofstream report(reportPath);
    ASSERT_TRUE(report.good()) << reportPath;
    for (auto [map, level] : parseLevels(levels)) {
        // Each level as a player who has just reached it meets it, whatever this process played
        // before: the report's figures do not depend on --levels or --jobs.
        startAsNewPlayer();
        markPlayGuidesSeen();
        LevelOutcome o = playLevel(map, level, kSeed + static_cast<uint32_t>(level));
        for (const std::string& guide : o.stuckGuides)
            std::cerr << "map " << map << " level " << level << ": guide not followed: " << guide << '\n';
        report << map << '\t' << level << '\t' << o.stars << '\t' << o.score << '\t' << o.thresholds[0] << '\t'
               << o.thresholds[1] << '\t' << o.thresholds[2] << '\t' << o.seconds << '\t'
               << (o.lossReason.empty() ? "-" : o.lossReason) << '\n';
        report.flush();
    }
}

} // namespace
