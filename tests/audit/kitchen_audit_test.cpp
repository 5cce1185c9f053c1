// Every kitchen of the campaign at each screen class: the items of each level (wares,
// materials, the trash, the seats) stand where that level puts them, and no two touch
// areas may overlap nor leave the screen. Levels that share their dishes and seats share
// their kitchen and are looked at once.
#include <set>

#include "AuditWalk.h"
#include "PlayScreenAudit.h"
#include "data/PKDataManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "gameplay/PKGamingScene.h"
#include "nodes/CCScene.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;

namespace {

class AuditKitchens : public AuditWalk {
protected:
    bool drawsGallery() const override { return false; }
};

TEST_P(AuditKitchens, EveryLevel)
{
    ASSERT_NE(launchToMapInSteps(false), nullptr);
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    for (const char* sheet : {"GamingRes.plist", "PublicRes.plist"}) frames->addSpriteFramesWithFile(sheet);
    PKLevelDatabase* levels = PKLevelDatabase::getInstance();
    std::set<std::string> seen;
    int kitchens = 0;
    for (auto [mapType, letter] :
         {std::pair {PKDataManager::kMapMain, 'M'}, std::pair {PKDataManager::kMapChristmas, 'C'},
          std::pair {PKDataManager::kMapFestora, 'F'}}) {
        int last = levels->getMaxLevel(mapType);
        for (int number = 1; number <= last && !loop().hasQuit(); ++number) {
            PKLevelData* level = levels->getLevelData(number, mapType);
            if (!level || !seen.insert(PlayScreenAudit::kitchenKey(*level)).second) continue;
            if (level->background.empty()) level->background = "gamingBg/kitchen1.png";
            // Made at once: the items stand where they will (the loading scene would only
            // load their pictures ahead).
            CCScene* scene = CCScene::create();
            PKGamingScene* screen = PKGamingScene::create(scene, level, nullptr, nullptr);
            if (!screen) {
                ADD_FAILURE() << "no play screen for level " << letter << number;
                continue;
            }
            CCDirector::sharedDirector()->replaceScene(scene);
            step(3);
            ++kitchens;
            std::string name = std::string("kitchen_") + letter + std::to_string(number);
            m_screens.push_back(name);
            for (auto& finding : PlayScreenAudit::touchOverlaps(name, screen)) m_findings.push_back(finding);
            for (auto& finding : PlayScreenAudit::itemsOffScreen(name, screen)) m_findings.push_back(finding);
        }
    }
    std::printf("%d kitchens\n", kitchens);
    EXPECT_GT(kitchens, 10);
    finish();
}

const AuditRun kClasses[] = {
    {"1280x720", 1280, 720, "en", "en"},
#ifndef KITCHEN_AUDIT_SAMPLE
    {"1024x768", 1024, 768, "en", "en"},
    {"960x640", 960, 640, "en", "en"},
#endif
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Kitchens, AuditKitchens, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<AuditRun>& info) {
                             return std::string("c") + info.param.screenClass;
                         });
