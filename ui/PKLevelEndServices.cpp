/*
 * Keeps one shared table of optional callbacks and wraps some of them with a fallback. The page
 * helpers call their slot and use a plain sprite if it is empty or returns null, the banner
 * helpers do nothing without a slot, and replayRecorded answers false. Slots are read at each
 * call, so one installed later takes effect from then on.
 */
#include "ui/PKLevelEndServices.h"

#include "events/CCNotificationCenter.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// The friends' pages without their service: the bare page of the book.
CCNode* plainLeftPage() { return CCSprite::createWithSpriteFrameName("pageLeft.png"); }

} // namespace

PKLevelEndServices& PKLevelEndServices::shared()
{
    static PKLevelEndServices services;
    return services;
}

CCNode* PKLevelEndServices::rankPage(int level, int bestScore)
{
    auto& create = shared().createRankPage;
    CCNode* page = create ? create(level, bestScore) : nullptr;
    return page ? page : plainLeftPage();
}

void PKLevelEndServices::startRank(CCNode* page)
{
    auto& start = shared().startRankPage;
    if (start) {
        start(page);
        return;
    }
    // Posted synchronously, so a listener has to be registered before startRank is called or it
    // misses the event.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("VelmoraCompleteEvent", nullptr);
}

CCNode* PKLevelEndServices::friendListPage(int level)
{
    auto& create = shared().createFriendListPage;
    CCNode* page = create ? create(level) : nullptr;
    return page ? page : plainLeftPage();
}

void PKLevelEndServices::pushBanner()
{
    if (shared().pushBannerShown) shared().pushBannerShown();
}

void PKLevelEndServices::popBanner()
{
    if (shared().popBannerShown) shared().popBannerShown();
}

bool PKLevelEndServices::replayRecorded()
{
    const auto& recorded = shared().hasReplay;
    return recorded && recorded();
}
