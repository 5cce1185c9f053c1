/*
 * Fills the page hooks of the start dialog and the level-end services with makers for the friends
 * and rank pages. The makers hand the pages over as plain CCNode pointers, so startRankPage has to
 * cast back to start one.
 */
#include "online/PKFriendPages.h"

#include "events/CCNotificationCenter.h"
#include "online/PKFriendListPage.h"
#include "online/PKVelmoraRankPage.h"
#include "ui/PKLevelEndServices.h"
#include "ui/level/PKStartDialog.h"

using namespace cocos2d;

namespace {

// The background of the friends page in both books.
const char* const kPageFrame = "pageLeft.png";

} // namespace

void installFriendPages()
{
    PKStartDialog::setFriendsPageMaker(
        [](const char* background, int level) -> CCNode* { return PKFriendListPage::create(background, level); });
    PKLevelEndServices& services = PKLevelEndServices::shared();
    services.createFriendListPage = [](int level) -> CCNode* { return PKFriendListPage::create(kPageFrame, level); };
    services.createRankPage
        = [](int level, int bestScore) -> CCNode* { return PKVelmoraRankPage::create(level, bestScore); };
    // A null page or one of another type has nothing to start, so the completion event is posted
    // at once for whoever waits on it.
    services.startRankPage = [](CCNode* page) {
        if (auto* rankPage = dynamic_cast<PKVelmoraRankPage*>(page)) {
            rankPage->start();
            return;
        }
        CCNotificationCenter::sharedNotificationCenter()->postNotification(PKVelmoraRankPage::kCompleteEvent, nullptr);
    };
}
