/*
 * Sends a currency sprite along a curve from the money bar to a given point and then calls the
 * caller back. fly chooses the start from the kind, takes the picture from frameName and runs the
 * flight as an action on the new icon. When something needed is absent it skips the flight but not
 * the callback.
 */
#include "ui/map/PKRewardIconFlight.h"

#include <algorithm>
#include <cmath>

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "data/PKDataManager.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKMoneyBar.h"

using namespace cocos2d;

const char* PKRewardIconFlight::frameName(int kind, int mapType)
{
    switch (kind) {
    case 1: return "diamondIcon.png";
    case 2: return "coinIcon.png";
    case 3: return "energyIcon.png";
    case 4: return mapType == PKDataManager::kMapChristmas ? "starIcon_chris.png" : "starIcon.png";
    default: return "";
    }
}

CCSprite* PKRewardIconFlight::fly(CCNode* parent, int zOrder, PKMoneyBar* bar, int kind, int mapType,
                                  const CCPoint& point, CCObject* target, SEL_CallFuncO selector)
{
    // Whatever cannot fly lands at once: the caller's step after the flight (a barrier
    // paid for, energy spent) must still happen.
    auto landNow = [&]() -> CCSprite* {
        // The selector runs here before fly returns, so a caller has to set whatever state its
        // selector reads before calling fly.
        if (target && selector) (target->*selector)(nullptr);
        return nullptr;
    };
    if (!parent || !bar) return landNow();
    CCPoint start;
    switch (kind) {
    case 1: start = bar->getCashIconPosition(); break;
    case 2: start = bar->getCoinIconPosition(); break;
    case 3: start = bar->getEnergyIconPosition(); break;
    case 4: start = bar->getStarIconPosition(); break;
    default: return landNow();
    }
    const char* frame = frameName(kind, mapType);
    CCSprite* icon = CCSprite::createWithSpriteFrameName(frame);
    if (!icon) {
        CCLOG("PKRewardIconFlight: no sprite frame '%s'", frame);
        return landNow();
    }
    icon->setPosition(start);
    parent->addChild(icon, zOrder);
    // Duration follows distance: 400 points at 800 per second take 0.5 seconds. The shrink uses
    // the same time, so both end together.
    float t = ccpDistance(start, point) / kSpeed;
    ccBezierConfig path;
    // From (100, 900) to (500, 300) the control points are (300, 900) and (500, 600): the icon
    // leaves level with its start, then turns to come down onto the point from above.
    path.controlPoint_1 = ccp(std::min(start.x, point.x) + std::fabs(start.x - point.x) * 0.5f, start.y);
    path.controlPoint_2 = ccp(point.x, point.y + std::fabs(start.y - point.y) * 0.5f);
    path.endPosition = point;
    CCFiniteTimeAction* flight
        = CCSpawn::create(CCEaseSineIn::create(CCBezierTo::create(t, path)), CCScaleTo::create(t, 0.6f), nullptr);
    CCFiniteTimeAction* done = target && selector ? CCCallFuncO::create(target, selector, icon) : nullptr;
    // Nothing here takes the icon off parent after landing; the selector gets it as its argument
    // and can remove it.
    icon->runAction(done ? CCSequence::create(flight, done, nullptr) : static_cast<CCAction*>(flight));
    return icon;
}
