// The campaign is winnable: the automatic player plays levels of the three maps headless
// through the real play mode and must earn at least one star on each.
//
// CI plays a sample (CampaignSample) with the casual profile: the first and last level of every
// kitchen and map, every barrier level and every level that brings something new, listed by the
// content generator.
// scripts/balance-report plays every level through CampaignReport.Levels, with
// KITCHEN_CAMPAIGN_REPORT naming the table to write and KITCHEN_CAMPAIGN_LEVELS the levels
// ("map:first-last" pieces cut at commas, e.g. "1:1-468,2:1-30"); KITCHEN_CAMPAIGN_PROFILE
// names the player profile (default "expert"); KITCHEN_CAMPAIGN_COINS gives a campaign's player
// coins to start with (a campaign taken up in the middle of a map). Without them it reports
// the first level alone.

#include "campaign_support.h"

#include <algorithm>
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

// A casual player (the slowest profile) wins each sampled level with a star within three tries,
// as a new player who has just reached it; the figures go to the test's output.
TEST_P(CampaignSample, ACasualPlayerEarnsAStarWithinThreeTries)
{
    const SampleLevel& s = GetParam();
    startAsNewPlayer();
    markPlayGuidesSeen();
    int tries = 0;
    LevelOutcome outcome = playLevelInTries(s.mapType, s.level, kSeed + static_cast<uint32_t>(s.level),
                                            *PlayerProfile::byName("casual"), tries);
    EXPECT_TRUE(outcome.played) << outcome.lossReason;
    for (const std::string& guide : outcome.stuckGuides) std::cerr << "guide not followed: " << guide << '\n';
    std::cout << "casual map " << s.mapType << " level " << s.level << ": " << outcome.stars << " stars, score "
              << outcome.score << " (stars at " << outcome.thresholds[0] << '/' << outcome.thresholds[1] << '/'
              << outcome.thresholds[2] << "), margin " << outcome.margin() << ", " << outcome.seconds << " s, "
              << tries << (tries == 1 ? " try" : " tries") << " (" << s.why << ")\n";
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

// People's profiles: their fingers keep their pace (no two taps closer than their rate allows)
// and they win the early levels the tutorials lead into within three tries.
class PlayerProfiles : public CampaignLevelTest {};

TEST_F(PlayerProfiles, PeopleTapAtTheirPaceAndWinAnEarlyLevel)
{
    for (const char* name : {"skilled", "casual"}) {
        SCOPED_TRACE(name);
        const PlayerProfile* profile = PlayerProfile::byName(name);
        ASSERT_NE(nullptr, profile);
        startAsNewPlayer();
        markPlayGuidesSeen();
        int tries = 0;
        LevelOutcome outcome = playLevelInTries(PKDataManager::kMapMain, 4, kSeed, *profile, tries);
        EXPECT_TRUE(outcome.played) << outcome.lossReason;
        EXPECT_GE(outcome.stars, 1) << outcome.lossReason << ", score " << outcome.score;
        ASSERT_GT(tapFrames.size(), 10u);
        // The goal dialog's closing tap comes before play; the level's taps keep the pace.
        const double fastest = 60.0 / profile->maxTapsPerSecond;
        unsigned int closest = ~0u;
        for (size_t i = 2; i < tapFrames.size(); ++i) closest = std::min(closest, tapFrames[i] - tapFrames[i - 1]);
        EXPECT_GE(closest + 4, fastest) << "taps " << closest << " frames apart";
    }
    EXPECT_EQ(nullptr, PlayerProfile::byName("robot"));
}

class CampaignReport : public CampaignLevelTest {
protected:
    // One row a level, tab-separated (scripts/balance-report reads them): map, level, stars,
    // score, the three thresholds, seconds, loss reason, tries, coins, ware levels owned, wares
    // bought, taps.
    void writeReport(std::ostream& report, const std::string& levels, const PlayerProfile& profile, bool campaign,
                     int startCoins)
    {
        usesBoosters = campaign;
        int lastMap = 0;
        for (auto [map, level] : parseLevels(levels)) {
            // In the fresh mode the figures do not depend on --levels or --jobs.
            if (!campaign || map != lastMap) {
                startAsNewPlayer();
                if (campaign && startCoins > 0) PKDataManager::getInstance()->setCoin(startCoins);
            }
            lastMap = map;
            markPlayGuidesSeen();
            std::vector<std::string> bought;
            if (campaign) bought = shopForUpgrades(familiesOfLevels(map, level, 5));
            int tries = 0;
            LevelOutcome o = playLevelInTries(map, level, kSeed + static_cast<uint32_t>(level), profile, tries);
            for (const std::string& guide : o.stuckGuides)
                std::cerr << "map " << map << " level " << level << ": guide not followed: " << guide << '\n';
            PKDataManager* data = PKDataManager::getInstance();
            report << map << '\t' << level << '\t' << o.stars << '\t' << o.score << '\t' << o.thresholds[0] << '\t'
                   << o.thresholds[1] << '\t' << o.thresholds[2] << '\t' << o.seconds << '\t'
                   << (o.lossReason.empty() ? "-" : o.lossReason) << '\t' << tries << '\t' << data->getCoin() << '\t'
                   << ownedWareLevels() << '\t' << bought.size() << '\t' << tapFrames.size() << '\n';
            report.flush();
        }
    }
};

// scripts/balance-report's run when its variables are set; otherwise the report of one short
// level, so that the path the report takes is played in every scenario run.
TEST_F(CampaignReport, Levels)
{
    const char* reportPath = std::getenv("KITCHEN_CAMPAIGN_REPORT");
    const char* levels = std::getenv("KITCHEN_CAMPAIGN_LEVELS");
    if (!reportPath || !levels) {
        std::ostringstream report;
        writeReport(report, "1:1", PlayerProfile::expert(), false, 0);
        std::vector<std::string> fields;
        std::stringstream row(report.str());
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 14u) << report.str();
        EXPECT_EQ(fields[0], "1");
        EXPECT_EQ(fields[1], "1");
        EXPECT_GE(std::atoi(fields[2].c_str()), 1) << "an expert wins the first level: " << report.str();
        return;
    }
    const char* profileName = std::getenv("KITCHEN_CAMPAIGN_PROFILE");
    const PlayerProfile* profile = PlayerProfile::byName(profileName && *profileName ? profileName : "expert");
    ASSERT_NE(nullptr, profile) << "unknown profile " << profileName;
    // "campaign": one player plays the levels in order, keeps what they earn, buys upgrades and
    // uses boosters; otherwise each level is met by a new player who has just reached it.
    const char* modeName = std::getenv("KITCHEN_CAMPAIGN_MODE");
    const bool campaign = modeName && std::string(modeName) == "campaign";
    // A campaign taken up in the middle of a map starts with the coins a player has earned by then.
    const char* coinsText = std::getenv("KITCHEN_CAMPAIGN_COINS");
    std::ofstream report(reportPath);
    ASSERT_TRUE(report.good()) << reportPath;
    writeReport(report, levels, *profile, campaign, coinsText ? std::atoi(coinsText) : 0);
}

} // namespace
