/*
 * Fills a layout of tagged placeholder nodes with a level's friend ranking and reports when the
 * ranking's climb is over. The frame holds one of three things: the ranking list, a login button,
 * or a note that there are no friends. After creation start() sets the list climbing; the list's
 * completion event comes back to onVelmoraComplete, which posts the page's own event with the
 * beaten friends and then reveals picture and text. A successful login from the connect dialog
 * refills the frame and starts again.
 */
#include "online/PKVelmoraRankPage.h"

#include "actions/CCActionInterval.h"
#include "base/CCArray.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "core/PKSprite.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "online/PKFriendListPage.h"
#include "online/PKRankingInfo.h"
#include "online/PKRankingList.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Widgets report their size through getSize, other nodes through getContentSize. Null gives a zero
// size, so a missing placeholder can be passed in.
CCSize sizeOf(CCNode* node)
{
    if (auto* widget = dynamic_cast<Widget*>(node)) return widget->getSize();
    return node ? node->getContentSize() : CCSizeZero;
}

// The index must be below the count and the entries must be PKRankingInfo objects, as neither is
// checked. The returned reference lives only as long as its entry.
const std::string& nameAt(CCArray* entries, unsigned i)
{
    return static_cast<PKRankingInfo*>(entries->objectAtIndex(i))->name;
}

} // namespace

PKVelmoraRankPage* PKVelmoraRankPage::create(int level, int previousBest)
{
    auto* page = new PKVelmoraRankPage();
    if (!page->init(level, previousBest)) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

PKVelmoraRankPage::~PKVelmoraRankPage()
{
    // The notification center does not retain its observers, so the page has to take itself off
    // before it goes.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, PKRankingList::kCompleteEvent);
}

bool PKVelmoraRankPage::init(int level, int previousBest)
{
    if (!CCNode::init() || !PKWidgetLayout::adoptChildren(this, kLayout)) return false;
    m_level = level;
    if (CCNode* place = getChildByTag(kTagTitle)) {
        CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("start_title_friend"), 54);
        title->setScale(place->getScale());
        PKWidgetLayout::replace(this, kTagTitle, title);
        // On the band of the page's art, clear of its outline (the layout's page has its
        // bottom-left corner at the origin).
        if (CCNode* page = getChildByTag(kTagBoard)) {
            const CCRect box = page->boundingBox();
            // The band is computed from the size alone, so its origin counts from the board's
            // corner; adding the box's origin brings it into the page's coordinates.
            CCRect band = PKFriendListPage::titleBand(box.size);
            band.origin = ccpAdd(band.origin, box.origin);
            PKLabelFit::setInkInto(title, band);
        }
    }
    setContentSize(sizeOf(getChildByTag(kTagBoard)));
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(PKVelmoraRankPage::onVelmoraComplete), PKRankingList::kCompleteEvent, nullptr);

    // Stored before fillFrame, which reads it, and kept for the refill after a login.
    m_previousBest = previousBest;
    fillFrame();
    // These two placeholders only mark positions until onVelmoraComplete replaces them.
    for (int tag : {kTagBeatImage, kTagBeatText}) {
        if (CCNode* place = getChildByTag(tag)) place->setVisible(false);
    }
    return true;
}

void PKVelmoraRankPage::fillFrame()
{
    CCNode* frame = getChildByTag(kTagListFrame);
    if (!frame) return;
    // Clears whatever an earlier call put into the frame, so the method can run again after a
    // login.
    removeChildByTag(kTagList);
    removeChildByTag(kTagButtons);
    removeChildByTag(kTagNoFriends);
    const CCSize frameSize = sizeOf(frame);
    const CCSize listSize(frameSize.width - 36, frameSize.height);
    // The list is placed by its lower left corner, the frame by its centre: a frame 400 wide at x
    // 200 gives a list 364 wide at x 18.
    if (PKRankingList* list = PKRankingList::create(m_level, m_previousBest, listSize.width)) {
        list->setPosition(ccp(frame->getPositionX() - listSize.width / 2, frame->getPositionY() - listSize.height / 2));
        addChild(list, frame->getZOrder() + 1, kTagList);
        return;
    }
    // No list means either logged out or no friend with a score; this test tells the two apart.
    if (!CVSNSController::getInstance()->isLoggedIn()) {
        PKButtonLayer* buttons = PKButtonLayer::create(0, true);
        if (PKButtonImage* login
            = PKFriendListPage::createLoginButton(this, menu_selector(PKVelmoraRankPage::onButton), listSize.width)) {
            login->setPosition(frame->getPosition());
            buttons->addChild(login, 1, kTagLogin);
        }
        addChild(buttons, frame->getZOrder() + 1, kTagButtons);
        return;
    }
    CCLabelTTF* none = PKFriendListPage::createNoFriendsNote(listSize.width, frameSize.height);
    none->setPosition(frame->getPosition());
    addChild(none, frame->getZOrder() + 1, kTagNoFriends);
}

void PKVelmoraRankPage::onButton(CCObject* button)
{
    auto* node = dynamic_cast<CCNode*>(button);
    if (node && node->getTag() == kTagLogin) PKFriendListPage::openConnect(this);
}

void PKVelmoraRankPage::onLogin(bool ok)
{
    // A failed login leaves the login button in place for another try.
    if (!ok) return;
    fillFrame();
    // A start() made before the login has already posted kCompleteEvent if there was no list, so
    // listeners may hear it twice.
    start();
}

PKRankingList* PKVelmoraRankPage::getList() { return dynamic_cast<PKRankingList*>(getChildByTag(kTagList)); }

void PKVelmoraRankPage::start()
{
    if (PKRankingList* list = getList()) {
        list->start();
        return;
    }
    // With no climb to wait for, completion is posted at once. Its object is null here but an
    // array after a climb, so listeners must accept both.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kCompleteEvent, nullptr);
}

std::string PKVelmoraRankPage::beatText(CCArray* beaten)
{
    const unsigned count = beaten ? beaten->count() : 0;
    if (count == 0) return "";
    if (count == 1) return getLocalizedStringWithValues("gInfo_beat_1", {nameAt(beaten, 0)});
    if (count == 2) return getLocalizedStringWithValues("gInfo_beat_2", {nameAt(beaten, 0), nameAt(beaten, 1)});
    // Names the best friend passed and counts the rest: four beaten give the first name and "3".
    return getLocalizedStringWithValues("gInfo_beat_more_than_2", {nameAt(beaten, 0), std::to_string(count - 1)});
}

void PKVelmoraRankPage::onVelmoraComplete(CCObject* sender)
{
    PKRankingList* list = getList();
    // Another page's list: not this page's climb.
    if (sender && sender != list) return;
    if (getChildByTag(kTagBusy)) return;
    // Without a list an empty array takes its place, so listeners get an array and the count below
    // is zero.
    CCArray* beaten = list ? list->getBeaten() : CCArray::create();
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kCompleteEvent, beaten);
    if (beaten->count() == 0) return;

    if (CCNode* place = getChildByTag(kTagBeatImage)) {
        if (PKSprite* picture = PKSprite::createWithSpriteFrameName("velmora.png")) {
            picture->setBaseScale(place->getScale());
            PKWidgetLayout::replace(this, kTagBeatImage, picture);
            picture->popInElastic();
        }
    }
    if (getChildByTag(kTagBeatText)) {
        CCLabelTTF* text = CCLabelTTF::create(beatText(beaten).c_str(), "Arial", kBeatTextSize, CCSize(290, 300),
                                              kCCTextAlignmentLeft, kCCVerticalTextAlignmentCenter);
        PKLabelFit::keepWordsWhole(text);
        text->setColor(ccBLACK);
        text->setAnchorPoint(ccp(0, 0.5f));
        // Starts invisible so that the fade has something to bring in.
        text->setOpacity(0);
        PKWidgetLayout::replace(this, kTagBeatText, text);
        text->runAction(CCFadeIn::create(1.0f));
    }
}
