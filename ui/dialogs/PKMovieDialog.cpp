/*
 * Offers a rewarded video, plays it and pays for it, with m_stage deciding which events count. The
 * action button starts an animation that ends in playVideo(); from there the ad notifications take
 * over, one marking the view as rewarded and the next, the dismissal, paying it through
 * grantReward(). The reward is credited at that moment and kept in m_pending only to be shown, so
 * the next press opens a PKRewardsDialog, whose closing leads to a new offer or closes this
 * dialog. m_count holds the day's views and selects the texts, the reward row and the kind of
 * prize.
 */
#include "ui/dialogs/PKMovieDialog.h"

#include "base/CCLogPriority.h"
#include <string>

#include "actions/CCActionInstant.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKLevelDatabase.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "online/CVAds.h"
#include "sprites/CCSprite.h"
#include "ui/PKWidgetLayout.h"
#include "ui/dialogs/PKLanguageScale.h"
#include "ui/dialogs/PKPlaceholder.h"
#include "ui/dialogs/PKRewardCredit.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/map/PKMapScene.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kMovieDialogLayout = "uiPanels/MovieDialog.ExportJson";
const char* const kMysteryEffectFile = "effects/mystery/mystery.ExportJson";
const char* const kMovieVideoDismissed = "cvads_video_dismissed";
const char* const kMovieVideoRewarded = "cvads_video_rewarded";
constexpr PKRewardItem kDefaultReward {6002, 1};
constexpr PKRewardItem kCoinPrize {6001, 1000};
constexpr int kCoinPrizes = 4;
constexpr int kMovieMaterialPrizes = 6;
constexpr float kRowY = -20.f;
constexpr float kMessageScale = 0.8f;

// The amount beside its picture on the reward board: dark in the number face (white letters read
// poorly on the light board).
CCLabelTTF* amountLabel(const std::string& text)
{
    CCLabelTTF* amount = PKLabelFactory::createContentLabel(text.c_str(), 34);
    amount->setFontName(PKLabelFactory::kNumberFontName);
    amount->setScale(0.8f);
    return amount;
}

// Nodes anchored at their middle left (all but the last) and middle right (the last), side by
// side and centred on x = 0.
void layOutRow(std::initializer_list<CCNode*> nodes)
{
    // Widths are taken as drawn, after scaling. Two nodes 40 and 60 wide give a row of 100: the
    // first starts at -50 and the last ends at 50.
    float width = 0;
    for (CCNode* node : nodes) width += node->getContentSize().width * node->getScaleX();
    float x = -width / 2;
    size_t i = 0;
    for (CCNode* node : nodes) {
        bool last = ++i == nodes.size();
        node->setAnchorPoint(last ? ccp(1, 0.5f) : ccp(0, 0.5f));
        node->setPosition(ccp(last ? width / 2 : x, kRowY));
        x += node->getContentSize().width * node->getScaleX();
    }
}

} // namespace

PKMovieDialog* PKMovieDialog::create(PKDialogDelegate* delegate)
{
    auto* dialog = new PKMovieDialog(delegate);
    // The dialog is not in the autorelease pool yet, so a failed init is undone with a plain
    // delete, which also runs the destructor's clean-up.
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKMovieDialog::~PKMovieDialog()
{
    // The notification center does not retain its observers, so one left registered would be
    // called after its deletion.
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    // A dialog that goes while a video runs never leaves the game silent.
    if (m_stage != Stage::Offer && PKGameSound::getInstance()) PKGameSound::getInstance()->setMuted(false);
}

// Reading the count also resets it on a new day. The stamp is left old here and moves on only when
// grantReward() records a view, so until then each call comes through the reset branch, and the
// test for 0 spares repeated writes. A stamp later than today, as after the clock is set back,
// keeps the old count.
int PKMovieDialog::viewsToday()
{
    PKDataManager* data = PKDataManager::getInstance();
    if (data->getWatchStamp() < getDayNumber()) {
        if (data->getWatchTimes() != 0) data->setWatchTimes(0);
        return 0;
    }
    return data->getWatchTimes();
}

bool PKMovieDialog::canWatchVideo() { return viewsToday() < kVideosPerDay; }

// Both ends are included. Open level 10 gives 1 to 20; open level 25 of 30 gives 15 to 30.
void PKMovieDialog::prizeLevels(int openLevel, int maxLevel, int& first, int& last)
{
    first = openLevel <= 10 ? 1 : openLevel - 10;
    last = std::min(openLevel + 10, maxLevel);
}

bool PKMovieDialog::init()
{
    if (!initDialog(0)) return false;
    // Taken before any text is set, since the message, the reward row and the button label below
    // all depend on it.
    m_count = viewsToday();

    m_content = PKWidgetLayout::addCentredContent(this);
    PKPanelLayout layout(kMovieDialogLayout, this);
    layout.moveAll(m_content);

    CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("movie_title"), 54);
    CCNode* titlePlace = m_content->getChildByTag(kTagTitle);
    // Read before the replacement, which removes the place from the content node.
    const float titleWidth = titlePlace ? titlePlace->getContentSize().width * titlePlace->getScaleX() : 0.f;
    PKPlaceholder::replace(m_content, kTagTitle, title, true);
    // After the place's scale is taken: long translations stay on the ribbon.
    PKLabelFit::fitWidth(title, titleWidth);
    if (CCNode* ribbon = m_content->getChildByTag(kTagRibbon)) PKLabelFit::fitToRibbon(title, ribbon);
    CCLabelTTF* message = PKLabelFactory::createContentLabel("", 30);
    if (CCNode* place = m_content->getChildByTag(kTagMessage)) {
        // The place's size as drawn is kept because the place itself is about to go, and
        // setMessage() needs the size for each new text. Dividing by the label scale makes the
        // wrapped text fill it: a place 400 wide gives lines of 500, drawn at 0.8 as 400.
        m_messageBox = CCSize(place->getContentSize().width * place->getScaleX(),
                              place->getContentSize().height * place->getScaleY());
        // The line wraps inside its place, drawn at the label's scale.
        message->setDimensions(CCSize(m_messageBox.width / kMessageScale, 0));
        message->setHorizontalAlignment(kCCTextAlignmentCenter);
    }
    // The label takes over the place's tag, which is how setMessage() finds it later. The place's
    // scale is not taken, as the label has its own.
    PKPlaceholder::replace(m_content, kTagMessage, message);
    message->setScale(kMessageScale);
    setMessage(m_count >= kVideosPerDay ? "movie_end" : "movie_askWatch");

    CCNode* row = CCNode::create();
    // This place is not replaced: it stays as the board, and the row goes one z-order above it.
    // fitOnRewardBoard() measures it later.
    CCNode* place = m_content->getChildByTag(kTagRewardPlace);
    if (place) row->setPosition(place->getPosition());
    m_content->addChild(row, place ? place->getZOrder() + 1 : 1, kTagRewardRow);
    fillOfferRow();

    // The layer is left at the content's origin, so positions copied from the placeholders stay
    // right for buttons added to it. The buttons also keep the placeholders' tags, by which
    // onButton() tells them apart.
    auto* buttons = PKButtonLayer::create(0, true);
    m_content->addChild(buttons, 4, kTagButtons);
    PKPlaceholder::replace(m_content, kTagClose,
                           PKButtonImage::create("closeBtn.png", this, menu_selector(PKMovieDialog::onButton)), true,
                           buttons);
    m_action = PKButtonImage::create("dialogBtn3.png", this, menu_selector(PKMovieDialog::onButton));
    if (m_action) {
        PKPlaceholder::replace(m_content, kTagAction, m_action, true, buttons);
        m_action->setLabelNode(PKLabelFactory::createButtonLabel("", 34), 1.0f);
        setActionLabel(m_count >= kVideosPerDay ? "OK" : "movie_go", 1.0f);
    }

    showFromTop();
    // The ad results arrive as notifications. They can come at any time, so both handlers check
    // the stage before acting.
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKMovieDialog::onVideoDismissed), kMovieVideoDismissed, nullptr);
    center->addObserver(this, callfuncO_selector(PKMovieDialog::onVideoRewarded), kMovieVideoRewarded, nullptr);
    return true;
}

CCNode* PKMovieDialog::rewardRow() { return m_content ? m_content->getChildByTag(kTagRewardRow) : nullptr; }

void PKMovieDialog::setMessage(const char* key)
{
    if (auto* message = dynamic_cast<CCLabelTTF*>(m_content->getChildByTag(kTagMessage))) {
        message->setString(getLocalizedString(key));
        // The scale is set back before fitting, so that a reduction made for an earlier, longer
        // text does not carry over to this one.
        message->setScale(kMessageScale);
        PKLabelFit::fitBox(message, m_messageBox.width, m_messageBox.height);
    }
}

void PKMovieDialog::setActionLabel(const char* key, float scale)
{
    if (!m_action) return;
    auto* label = dynamic_cast<CCLabelTTF*>(m_action->getLabelNode());
    if (!label) return;
    // A scale below 1 marks a text too long for one line: it gets a fixed box to wrap in. Zero
    // dimensions let the label take the size of its text.
    label->setDimensions(scale < 1.0f ? CCSize(300, 200) : CCSizeZero);
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    m_action->setLabelScale(scale);
    m_action->setLabelString(getLocalizedString(key));
}

void PKMovieDialog::fitOnRewardBoard(CCLabelTTF* label) const
{
    if (CCNode* board = m_content ? m_content->getChildByTag(kTagRewardPlace) : nullptr)
        PKLabelFit::fitWidth(label, board->getContentSize().width * board->getScaleX() * PKLabelFit::kCaptionShare);
}

// Rebuilds the row for the next view. Counts 0 and 1 show a gem, 2 to 5 a gem or the mystery
// effect, and 6 the text that all videos are watched.
void PKMovieDialog::fillOfferRow()
{
    CCNode* row = rewardRow();
    if (!row) return;
    row->removeAllChildren();
    if (m_count >= kVideosPerDay) {
        CCLabelTTF* all = CCLabelTTF::create(getLocalizedString("movie_watchedAll"), "Arial", 20, CCSize(220, 100),
                                             kCCTextAlignmentLeft, kCCVerticalTextAlignmentCenter);
        row->addChild(all);
        return;
    }
    CCLabelTTF* willGet = PKLabelFactory::createContentLabel(getLocalizedString("movie_willGet"), 30);
    willGet->setPosition(ccp(0, 25));
    fitOnRewardBoard(willGet);
    row->addChild(willGet);
    CCSprite* gem = CCSprite::createWithSpriteFrameName("diamondIcon.png");
    CCLabelTTF* amount = amountLabel(m_count < kGemVideos ? "x1" : "x1 or ");
    // An empty sprite takes the place of a missing picture, because the code below uses the node
    // without another check.
    if (!gem) gem = CCSprite::create();
    gem->setScale(0.6f);
    row->addChild(gem);
    row->addChild(amount);
    if (m_count < kGemVideos) {
        layOutRow({gem, amount});
        return;
    }
    // The armature data has to be loaded before CCArmature::create can find it by name, here the
    // file's base name.
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(kMysteryEffectFile);
    PKArmatureFileRegistry::addFile(kMysteryEffectFile);
    CCArmature* mystery = CCArmature::create(getFileBaseName(kMysteryEffectFile).c_str());
    // Without the effect the row still needs laying out, since gem and amount are already its
    // children but have no position yet.
    if (!mystery) {
        layOutRow({gem, amount});
        return;
    }
    mystery->getAnimation()->playWithIndex(0);
    row->addChild(mystery);
    layOutRow({gem, amount, mystery});
}

void PKMovieDialog::fillRewardRow(const PKRewardItem& reward)
{
    CCNode* row = rewardRow();
    if (!row) return;
    row->removeAllChildren();
    CCLabelTTF* got = PKLabelFactory::createContentLabel(getLocalizedString("movie_get"), 30);
    got->setPosition(ccp(0, 25));
    fitOnRewardBoard(got);
    row->addChild(got);
    CCNode* icon = PKRewardsDialog::createIcon(reward.id);
    if (!icon) icon = CCSprite::create();
    // Replaces the scale createIcon() chose for its own, larger rows, so the prize matches the gem
    // of the offer.
    icon->setScale(0.6f);
    CCLabelTTF* amount = amountLabel("x" + std::to_string(reward.count));
    row->addChild(icon);
    row->addChild(amount);
    layOutRow({icon, amount});
}

void PKMovieDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    // Presses are dropped once closing has begun. Close works at any stage, while the action
    // button works only in Offer.
    if (!button || m_closing) return;
    if (button->getTag() == kTagClose) {
        hideToTop();
        return;
    }
    if (button->getTag() != kTagAction || m_stage != Stage::Offer) return;
    // This comes before the daily limit: after the sixth view m_count is already 6, and testing
    // the limit first would close the dialog without showing the last reward.
    if (m_pending) {
        // The rewards dialog deletes the items it is given, so it gets its own heap copy. Nothing
        // is credited here; grantReward() has done that. Clearing m_pending keeps a second press
        // from showing the same reward again.
        PKRewardsDialog* rewards = PKRewardsDialog::create(new PKRewardItem(*m_pending));
        m_pending.reset();
        if (!rewards) return;
        rewards->setCallback(this, callfunc_selector(PKMovieDialog::onRewardsClosed));
        addChild(rewards, 1);
        return;
    }
    if (m_count >= kVideosPerDay) {
        hideToTop();
        return;
    }
    // Stays off through the animation and the video; restorePanel() turns it on again.
    m_action->setTouchEnabled(false);
    startVideo();
}

void PKMovieDialog::startVideo()
{
    m_stage = Stage::Starting;
    m_rewarded = false;
    for (int tag : {kTagLeftPanel, kTagRightPanel}) {
        // Only the width shrinks; the panel's own vertical scale is passed on unchanged.
        if (CCNode* panel = m_content->getChildByTag(tag))
            panel->runAction(CCScaleTo::create(1.5f, 0.3f, panel->getScaleY()));
    }
    // This branch lasts 0.5 + 1.5 = 2 seconds and the zoom 1.5. A spawn ends with its longest
    // branch, so onDarken() runs at 0.5 s and playVideo() at 2 s.
    CCFiniteTimeAction* darken = CCSequence::create(
        CCDelayTime::create(0.5f), CCCallFunc::create(this, callfunc_selector(PKMovieDialog::onDarken)),
        CCDelayTime::create(1.5f), nullptr);
    runAction(CCSequence::create(CCSpawn::create(CCScaleTo::create(1.5f, 2.0f), darken, nullptr),
                                 CCCallFunc::create(this, callfunc_selector(PKMovieDialog::playVideo)), nullptr));
}

void PKMovieDialog::onDarken()
{
    showScreenMask(1);
    // Muted ahead of the video; endVideo() is the counterpart that every path out of the video has
    // to reach.
    PKGameSound::getInstance()->setMuted(true);
}

// The ad network pauses the game while its video covers it and resumes it when the video
// closes; pausing here too could leave the game paused for good when the network never
// answers.
void PKMovieDialog::playVideo()
{
    if (m_stage != Stage::Starting) return;
    // The stage changes before the ad call, so that a notification sent from inside that call is
    // already accepted by the handlers.
    m_stage = Stage::Playing;
    if (CVAds::getInstance()->playVideoIfReady()) return;
    // No video after all: no reward; the panel comes back and the dialog goes.
    endVideo();
    restorePanel();
    hideToTop();
}

// Only notes the reward; it is paid at the dismissal. The report has to come first, because after
// endVideo() the stage is Offer and it is ignored.
void PKMovieDialog::onVideoRewarded(CCObject*)
{
    if (m_stage == Stage::Playing) m_rewarded = true;
}

void PKMovieDialog::onVideoDismissed(CCObject*)
{
    if (m_stage != Stage::Playing) return;
    cocos2d::CCLogInfo("%s: %d", "onVideoDismissed", 266);
    // Copied first, as endVideo() clears the flag. It also sets the stage back, so a repeated
    // dismissal stops at the check above and pays nothing.
    bool rewarded = m_rewarded;
    endVideo();
    if (rewarded) {
        grantReward();
    } else {
        restorePanel();
    }
    // Sent for rewarded and unrewarded views alike, after the dialog's own state is settled.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kFinishedEvent, nullptr);
}

void PKMovieDialog::endVideo()
{
    m_stage = Stage::Offer;
    m_rewarded = false;
    PKGameSound::getInstance()->setMuted(false);
}

void PKMovieDialog::buildRewardList()
{
    // Kept for the dialog's lifetime, so later draws use the same list even if energy or the open
    // level has changed since.
    if (m_listBuilt) return;
    m_listBuilt = true;
    PKDataManager* data = PKDataManager::getInstance();
    int first = 1;
    int last = 0;
    prizeLevels(data->getOpenLevel(), PKLevelDatabase::getInstance()->getMaxLevel(), first, last);
    for (int id : PKRewardCredit::mostUsedMaterials(first, last, kMovieMaterialPrizes)) m_rewardList.push_back({id, 1});
    // Repeated entries act as weights in the uniform draw. With six materials found the list has 6
    // + 4 = 10 entries, so coins come up 4 times in 10, or 4 in 11 when energy is added.
    for (int i = 0; i < kCoinPrizes; ++i) m_rewardList.push_back(kCoinPrize);
    if (PKEnergyManager::getInstance()->getEnergy() <= 4) m_rewardList.push_back({6003, 1});
    PKRewardCredit::shuffle(m_rewardList);
}

void PKMovieDialog::grantReward()
{
    PKRewardItem reward = kDefaultReward;
    // m_count is still the number of views before this one, so 0 and 1 pay the gem and from 2 on
    // the list is used. The index range is valid because the coin entries keep the list from being
    // empty. A drawn entry stays in, so a prize can come again.
    if (m_count >= kGemVideos) {
        buildRewardList();
        reward = m_rewardList[static_cast<size_t>(randomInt(0, static_cast<int>(m_rewardList.size()) - 1))];
    }
    // The view counts before the credit: a stop in between never pays a view twice.
    ++m_count;
    PKDataManager* data = PKDataManager::getInstance();
    data->setWatchTimes(m_count);
    // The stamp goes with the count: without today's number, viewsToday() would take the count for
    // an old one and reset it.
    data->setWatchStamp(getDayNumber());
    PKRewardCredit::credit(reward, kReason);
    m_pending = reward;
    fillRewardRow(reward);
    setMessage("movie_watched");
    bool longWords = PKLanguageScale::hasLongWords();
    // The reduced scale also makes setActionLabel() wrap the text.
    setActionLabel("movie_getReward", longWords ? 0.7f : 1.0f);
    restorePanel();
}

void PKMovieDialog::restorePanel()
{
    for (int tag : {kTagLeftPanel, kTagRightPanel}) {
        if (CCNode* panel = m_content->getChildByTag(tag)) {
            panel->stopAllActions();
            panel->runAction(CCScaleTo::create(1.5f, 1.0f, panel->getScaleY()));
        }
    }
    // Has to come before the new scaling, which it would otherwise cancel. It also ends what is
    // left of the startVideo() sequence.
    stopAllActions();
    showScreenMask(2);
    runAction(CCScaleTo::create(1.5f, 1.0f));
    if (m_action) m_action->setTouchEnabled(true);
}

void PKMovieDialog::showScreenMask(int flag)
{
    // The mask belongs to the map scene; with another kind of delegate the request is dropped.
    // Flag 1 is sent when darkening and 2 when coming back.
    if (auto* map = dynamic_cast<PKMapScene*>(getDelegate())) map->showScreenMask(CCInteger::create(flag));
}

// Called by the rewards dialog once it has gone. It makes a new offer only if a video is ready and
// the day's limit leaves room.
void PKMovieDialog::onRewardsClosed()
{
    if (PKDialogDelegate* delegate = getDelegate()) {
        delegate->refreshMoney();
        delegate->refreshEnergy();
    }
    if (!CVAds::getInstance()->isVideoReady()) {
        hideToTop();
        return;
    }
    // Read again instead of trusting m_count, since a new day may have begun while the dialog was
    // open.
    m_count = viewsToday();
    if (m_count >= kVideosPerDay) {
        hideToTop();
        return;
    }
    fillOfferRow();
    setMessage("movie_askWatch");
    setActionLabel("movie_go", 1.0f);
}

void PKMovieDialog::hideToTop()
{
    if (m_closing) return;
    m_closing = true;
    if (m_stage != Stage::Offer) {
        // Closed while a video was coming or running (back key): sound and screen come back; a
        // reward already earned is still paid.
        bool rewarded = m_stage == Stage::Playing && m_rewarded;
        // Puts the stage back to Offer, so a late ad notification finds nothing to act on, and
        // stopAllActions() below keeps a waiting playVideo() from running.
        endVideo();
        stopAllActions();
        showScreenMask(2);
        setScale(1.0f);
        if (rewarded) {
            grantReward();
            // The rewards dialog will not be opened any more, so nothing is left to show.
            m_pending.reset();
        }
        CCNotificationCenter::sharedNotificationCenter()->postNotification(kFinishedEvent, nullptr);
    }
    // A reward still pending here was credited but its dialog was never opened, so
    // onRewardsClosed() will not refresh the figures; it is done here.
    if (m_pending) {
        if (PKDialogDelegate* delegate = getDelegate()) {
            delegate->refreshEnergy();
            delegate->refreshMoney();
        }
    }
    PKBaseDialog::hideToTop();
}

void PKMovieDialog::onHideFinished()
{
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    // May delete this object, so nothing may follow it.
    removeFromParent();
}
