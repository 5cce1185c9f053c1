/*
 * Builds a row of three friend heads from the helper list and repaints them when a help
 * notification arrives. init lays out the background, the heads and the check mark under fixed
 * tags, and onGotHelp later finds those nodes by tag instead of rebuilding them. Both read the
 * list afresh from PKDataManager, so the bar keeps no list of its own.
 */
#include "ui/map/PKRequireHelpBar.h"

#include "base/CCArray.h"
#include "base/CCString.h"
#include "data/PKDataManager.h"
#include "events/CCNotificationCenter.h"
#include "online/CVSNSController.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKHeadNode.h"

using namespace cocos2d;

namespace {

const char* const kGotHelp = "nw_got_barrier_help";

// Gives an empty string for an entry that is not a CCString. The pointer belongs to the CCString
// in the array and is good only while that string lives.
const char* friendAt(CCArray* friends, unsigned int i)
{
    auto* id = dynamic_cast<CCString*>(friends->objectAtIndex(i));
    return id ? id->getCString() : "";
}

} // namespace

PKRequireHelpBar* PKRequireHelpBar::create()
{
    auto* bar = new PKRequireHelpBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

// The notification center does not retain its observers, so the bar must drop out before its
// memory goes. This also covers create deleting a bar whose init failed.
PKRequireHelpBar::~PKRequireHelpBar() { CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }

bool PKRequireHelpBar::init()
{
    if (!CCNode::init()) return false;
    CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(PKRequireHelpBar::onGotHelp),
                                                                  kGotHelp, nullptr);
    setScale(0.8f);
    if (CCSprite* back = CCSprite::createWithSpriteFrameName("requireFriendBar.png")) addChild(back, 0, kBarTag);
    CCArray* friends = PKDataManager::getInstance()->getGotFriendHelp(0);
    unsigned int n = friends->count();
    CVSNSController* sns = CVSNSController::getInstance();
    for (int i = 0; i < kSlots; ++i) {
        PKHeadNode* head = nullptr;
        if ((unsigned)i < n) {
            const char* id = friendAt(friends, (unsigned)i);
            CCTexture2D* picture = sns->getPicture(id);
            head = picture ? PKHeadNode::create(picture, false) : PKHeadNode::createFriendDefault(false);
            if (head) head->setUserId(id);
        } else {
            // Slots past the end of the list still get a head node, so that onGotHelp has
            // something to fill under that tag.
            head = PKHeadNode::createEmptyBoard();
        }
        if (!head) continue;
        head->setScale(0.8f);
        // Slots sit 76 apart: x is -77, -1 and 75 for i = 0, 1 and 2.
        head->setPosition(ccp(-77.f + 76.f * i, 7.f));
        addChild(head, 1, kFirstSlotTag + i);
    }
    if (n > 2) addCheckMark();
    return true;
}

void PKRequireHelpBar::addCheckMark()
{
    CCSprite* check = CCSprite::createWithSpriteFrameName("selectSign.png");
    if (!check) return;
    CCSize bar = getChildByTag(kBarTag) ? getChildByTag(kBarTag)->getContentSize() : CCSizeZero;
    CCSize sign = check->getContentSize();
    check->setScale(1.5f);
    // The background is centred on this node's origin, so half its size reaches the lower right
    // corner, and a third of the sign is taken back inward. A 240 by 80 bar with a 30 by 30 sign
    // gives (110, -30).
    check->setPosition(ccp(bar.width / 2 - sign.width / 3, -bar.height / 2 + sign.height / 3));
    addChild(check, 2, kCheckTag);
}

void PKRequireHelpBar::onGotHelp(CCObject*)
{
    CCArray* friends = PKDataManager::getInstance()->getGotFriendHelp(0);
    unsigned int n = friends->count();
    CVSNSController* sns = CVSNSController::getInstance();
    for (int i = 0; i < kSlots; ++i) {
        auto* head = dynamic_cast<PKHeadNode*>(getChildByTag(kFirstSlotTag + i));
        if (!head || (unsigned)i >= n) continue;
        CCTexture2D* picture = sns->getPicture(friendAt(friends, (unsigned)i));
        if (picture) {
            head->setPicture(picture, false);
        } else {
            head->setFriendDefault();
        }
    }
    if (n < 3) return;
    // A later notification must not stack a second mark on the first.
    if (!dynamic_cast<CCSprite*>(getChildByTag(kCheckTag))) addCheckMark();
}
