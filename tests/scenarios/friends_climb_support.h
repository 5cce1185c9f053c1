#pragma once

// Steps of the friends' ranking scenarios: from the running map to the level book's friends
// page, into the level, won, and the win dialog's rank page.
#include "scenarios/scenario_launch_support.h"

#include <string>
#include <vector>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCTableView.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingScene.h"
#include "label/CCLabelTTF.h"
#include "online/PKFriendListPage.h"
#include "online/PKRankingInfo.h"
#include "online/PKRankingItem.h"
#include "online/PKRankingList.h"
#include "online/PKVelmoraRankPage.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;

// A launched game on its way to the friends' ranking: the level book's friends page, a won
// level and the win dialog's rank page. Screenshots go to <build>/screens/friends_*.png.
class FriendsClimbFixture : public ScenarioLaunchTest {
protected:
    FriendsClimbFixture() : ScenarioLaunchTest("friends_") {}

    // The name shown by the list's row resting in a slot; "" when none.
    static std::string slotName(PKRankingList* list, int slot)
    {
        for (unsigned i = 0; i < list->getChildrenCount(); ++i) {
            auto* row = dynamic_cast<PKRankingItem*>(list->getChildren()->objectAtIndex(i));
            if (!row || row->getPositionY() != list->slotPoint(slot).y) continue;
            auto* name = dynamic_cast<CCLabelTTF*>(row->getChildByTag(PKRankingItem::kTagName));
            return name ? name->getString() : "?";
        }
        return "";
    }

    // The level book opened from the running map by a tap on the level; null when it did not open.
    static PKStartDialog* openLevelBook(int level)
    {
        CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_tapLevel",
                                                                           CCInteger::create(level));
        return findUnder<PKStartDialog>(PKMapScene::getRunningMap());
    }

    // Plays the level from its book and ends it won with that score (the settlement keeps
    // it as the level's best); the win dialog's rank page, or null.
    PKVelmoraRankPage* playAndWin(PKStartDialog* book, int level, int score, int bestScore)
    {
        auto* play = dynamic_cast<PKBaseButton*>(book->getPageButtons()->getChildByTag(PKStartDialog::kTagPlay));
        EXPECT_NE(play, nullptr);
        if (!play) return nullptr;
        play->onClicked();
        EXPECT_TRUE(runUntil([] { return runningPlayScreen() != nullptr; }));
        PKGamingScene* screen = runningPlayScreen();
        if (!screen) return nullptr;
        runFrames(60);
        PKDataManager::getInstance()->setLevelScore(level, score);
        PKGameResultInfo* won = PKGameResultInfo::create();
        won->level = level;
        won->firstStarScore = 100;
        won->score = score;
        won->bestScore = bestScore;
        won->stars = 3;
        screen->showLevelEnd(won);
        runFrames(2);
        return findUnder<PKVelmoraRankPage>(screen);
    }

    // The names of the friends a completed climb passed (the object of its completion post).
    static std::vector<std::string> passedNames(cocos2d::CCObject* posted)
    {
        std::vector<std::string> names;
        auto* passed = dynamic_cast<CCArray*>(posted);
        for (unsigned i = 0; passed && i < passed->count(); ++i)
            names.push_back(static_cast<PKRankingInfo*>(passed->objectAtIndex(i))->name);
        return names;
    }
};
