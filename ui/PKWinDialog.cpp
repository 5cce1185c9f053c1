#include "ui/PKWinDialog.h"

#include <algorithm>
#include <cmath>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCString.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/gui/UIHelper.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameGraphics.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKGuideTarget.h"
#include "data/PKLevelData.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGuideManager.h"
#include "label/CCLabelTTF.h"
#include "online/CVAds.h"
#include "online/CVSNSController.h"
#include "platform/CCImage.h"
#include "sprites/CCSprite.h"
#include "ui/PKLevelEndServices.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKResultBook.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kVideoDismissed = "cvads_video_dismissed";
const char* const kVideoLoaded = "cvads_video_loaded";
const char* const kVideoRewarded = "cvads_video_rewarded";
const char* const kRankingComplete = "VelmoraCompleteEvent";
const char* const kGuideComplete = "guideEvent_Complete";
const char* const kImageShared = "cvsns_event_share_image";
const char* const kOrganicGuide = "IntroOrganicMaterial";
const char* const kReplayGuide = "WatchVideo";

bool boxedTrue(CCObject* object)
{
    auto* value = dynamic_cast<CCBool*>(object);
    return value && value->getValue();
}

CCArmature* armatureOf(const char* file)
{
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file);
    PKArmatureFileRegistry::addFile(file);
    const std::string name = getFileBaseName(file);
    if (!CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(name.c_str())) {
        CCLOG("win dialog: no armature \"%s\" in %s", name.c_str(), file);
        return nullptr;
    }
    return CCArmature::create(name.c_str());
}

// The share and Next captions' size (Italian and Portuguese words run longer).
float captionScale(int language)
{
    return language == kGameLanguageItalian || language == kGameLanguagePortuguese ? 0.75f : 0.85f;
}

// A label over the placeholder of that tag, centred both ways.
// onPaper: a caption on the page's cream paper, dark (light letters read poorly there); else one
// on a dark plate, light.
CCLabelTTF* centredLabelAt(Widget* layout, int tag, const char* key, float scale, const CCSize& dimensions,
                           bool onPaper)
{
    Widget* place = UIHelper::seekWidgetByTag(layout, tag);
    if (!place) return nullptr;
    CCLabelTTF* label = onPaper ? PKLabelFactory::createContentLabel(getLocalizedString(key), 34.f)
                                : PKLabelFactory::createButtonLabel(getLocalizedString(key), 34.f);
    label->setDimensions(dimensions);
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    label->setScale(scale);
    // German and French captions have words wider than the line: whole words, smaller.
    PKLabelFit::keepWordsWhole(label);
    label->setPosition(place->getPosition());
    return label;
}

} // namespace

PKWinDialog* PKWinDialog::create(PKDialogDelegate* delegate, PKGameResultInfo* result)
{
    auto* dialog = new PKWinDialog(delegate);
    if (!dialog->init(result)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKWinDialog::~PKWinDialog()
{
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kVideoLoaded);
    center->removeObserver(this, kVideoDismissed);
    center->removeObserver(this, kVideoRewarded);
    if (m_result) m_result->release();
    if (m_layout) m_layout->release();
    setHeldFriends(nullptr);
}

int PKWinDialog::videoBonusFor(int score) { return static_cast<int>(score * 0.1 + 0.5); }

bool PKWinDialog::init(PKGameResultInfo* result)
{
    if (!result || !initDialog(0)) return false;
    // It asks for the ad banner while it shows: it keeps clear of it.
    setShowBanner(true);
    setUseBackKey(false);
    setScaleOnEnter(false);
    m_result = result;
    m_result->retain();
    PKDataManager* data = PKDataManager::getInstance();
    m_shared = data->isWinShared(result->level);
    m_organicGuidePending = !result->rewards.empty() && !data->getAchievementFlag(kOrganicGuide);

    CCNode* content = PKWidgetLayout::addCentredContent(this);
    const int mapType = data->getMapType();
    const int language = getGameLanguage();
    PKResultBook::addCover(content, mapType, true);
    m_rankPage = PKLevelEndServices::rankPage(result->level, result->bestScore);
    PKResultBook::addLeftPage(content, m_rankPage, kTagRankPage);
    m_rightPage = PKResultBook::addRightPage(content, kTagRightPage);
    m_layout = PKWidgetLayout::read(kLayoutFile);
    if (m_layout) m_layout->retain();
    if (m_rightPage && m_layout) buildRightPage(mapType, language);
    content->setScale(PKResultBook::contentScale());
    return true;
}

void PKWinDialog::buildRightPage(int mapType, int language)
{
    PKResultBook::addTitle(m_rightPage, m_layout, kTagTitleBg, kTagTitle, mapType, m_result->level, m_result->levelType,
                           0.85f);
    PKResultBook::moveWidget(m_layout, kTagDivider, m_rightPage);

    const char* starFile = mapType == PKDataManager::kMapChristmas ? kChristmasStarFile : kStarFile;
    for (int i = 0; i < 3; ++i) {
        Widget* place = UIHelper::seekWidgetByTag(m_layout, kTagFirstStar + i);
        CCArmature* star = place ? armatureOf(starFile) : nullptr;
        if (!star) continue;
        star->setPosition(place->getPosition());
        star->setRotation(place->getRotation());
        star->setScaleX(place->getScaleX());
        star->setScaleY(place->getScaleY());
        star->getAnimation()->playWithIndex(0);
        m_rightPage->addChild(star, place->getZOrder(), kTagFirstStar + i);
        m_stars.push_back(star);
    }

    PKResultBook::moveWidget(m_layout, kTagScoreBoard, m_rightPage); // the light caption needs a darker ground
    PKResultBook::addScore(m_rightPage, m_layout, kTagScore,
                           PKLabelFactory::createButtonLabel(getLocalizedString("gEnd_score"), 34.f),
                           PKLabelFactory::createButtonLabel(PKResultBook::scoreText(m_result->score).c_str(), 30.f));
    PKResultBook::addRequirement(m_rightPage, m_layout, kTagPicture, kTagRequirement, *m_result);
    buildButtons(language);

    if (!m_shared) {
        if (Widget* place = UIHelper::seekWidgetByTag(m_layout, kTagShareBonus)) {
            // Gold with a dark outline: black text looked the same under the rewards pop-up's
            // dimming as without it, as if it stood above the pop-up.
            CCLabelTTF* bonus = PKLabelFactory::createHighlightLabel(
                getLocalizedString("share_bonus"), language == kGameLanguageThai ? kShareLineSizeThai : kShareLineSize);
            PKLabelFit::fitWidth(bonus, place->getSize().width);
            // Over the share button, from its left edge: clear of its caption, and long
            // translations run on over the free room beside it instead of shrinking.
            bonus->setAnchorPoint(ccp(0.f, 0.5f));
            bonus->setPosition(place->getPosition());
            // Its letters and shadow in its place's band (tall scripts included), between the
            // share button under it and the video's plate above it.
            const CCSize band = place->getSize();
            PKLabelFit::setInkInto(
                bonus, CCRect(place->getPositionX(), place->getPositionY() - band.height / 2, band.width, band.height),
                bonus->getScaleY());
            bonus->setPositionX(place->getPositionX());
            m_rightPage->addChild(bonus, place->getZOrder(), kTagShareBonus);
        }
    }
}

void PKWinDialog::buildButtons(int language)
{
    // Where the row of offers stands: the video bonus and the replay at their places, the page's
    // middle, and the room it takes between the scores' divider and the share line.
    m_pageMiddle = m_layout->getSize().width / 2;
    if (Widget* place = UIHelper::seekWidgetByTag(m_layout, kTagVideoBonus)) m_videoPlaceX = place->getPositionX();
    if (Widget* place = UIHelper::seekWidgetByTag(m_layout, kTagReplay)) m_replayPlaceX = place->getPositionX();
    m_videoX = m_videoPlaceX;
    m_replayX = m_replayPlaceX;
    if (CCNode* divider = m_rightPage->getChildByTag(kTagDivider)) {
        if (Widget* line = UIHelper::seekWidgetByTag(m_layout, kTagShareBonus))
            m_emptyRowDrop
                = std::max(0.f, (divider->getPositionY() - line->getPositionY() - line->getSize().height / 2) / 2);
    }
    PKButtonLayer* buttons = PKButtonLayer::create(0, true);
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    auto placeAt = [&](PKButtonImage* button, int tag) -> Widget* {
        Widget* place = button ? UIHelper::seekWidgetByTag(m_layout, tag) : nullptr;
        if (!place) return nullptr;
        button->setPosition(place->getPosition());
        buttons->addChild(button, place->getZOrder(), tag);
        return place;
    };

    // Video bonus.
    if (CCArmature* bonus = armatureOf(kVideoBonusFile)) {
        bonus->getAnimation()->playWithIndex(0);
        PKButtonImage* button = PKButtonImage::createFromArmature(bonus, this, menu_selector(PKWinDialog::onButton));
        if (Widget* place = placeAt(button, kTagVideoBonus)) {
            // The TV keeps to its place's size: its caption plate and the share line need the room.
            button->setBaseScale(place->getScaleX());
            button->pulse(1.0f, kPulse);
            // One size in every language, large enough to read on the smallest screens; long
            // captions take a further line on the plate.
            if (CCLabelTTF* label
                = centredLabelAt(m_layout, kTagVideoLabel, "WatchVideo", kVideoCaptionScale, CCSize(300, 0), false)) {
                // On the plate and below the TV at the top of its pulse (the layout keeps the TV
                // above the plate, so the caption has the plate's whole height: Thai's two lines
                // need it to read on the smallest screens).
                const float tvBottom
                    = button->getPositionY() - button->getDisplaySize().height * button->getBaseScaleY() * kPulse / 2;
                if (Widget* plate = UIHelper::seekWidgetByTag(m_layout, kTagVideoPlate)) {
                    const float plateTop = plate->getPositionY() + plate->getSize().height / 2;
                    const float plateBottom = plate->getPositionY() - plate->getSize().height / 2;
                    const float top = std::min(plateTop - 4, tvBottom - 2);
                    PKLabelFit::avoidLoneLastWord(label, (plate->getSize().width - 10) / label->getScaleX());
                    PKLabelFit::fitBox(label, plate->getSize().width - 10,
                                       std::min(plate->getSize().height - 8, top - plateBottom));
                    const float height = label->boundingBox().size.height;
                    if (label->getPositionY() + height / 2 > top) label->setPositionY(top - height / 2);
                }
                // The light caption needs a darker ground; moved before the buttons join the page,
                // so the video button stays above it.
                PKResultBook::moveWidget(m_layout, kTagVideoPlate, m_rightPage);
                m_rightPage->addChild(label, 1, kTagVideoLabel);
            }
        }
    }
    center->addObserver(this, callfuncO_selector(PKWinDialog::onVideoDismissed), kVideoDismissed, nullptr);
    center->addObserver(this, callfuncO_selector(PKWinDialog::onVideoRewarded), kVideoRewarded, nullptr);

    // Replay of the recorded play: campaign levels are recorded only where recording is on,
    // the demo level always.
    if (PKDataManager::getInstance()->isRecordingEnabled()
        || (m_result->levelType == PKLevelData::kTypeDemo && PKLevelEndServices::replayRecorded())) {
        PKButtonImage* replay = PKButtonImage::create("videoBtn.png", this, menu_selector(PKWinDialog::onButton));
        if (placeAt(replay, kTagReplay)) {
            replay->pulse(1.0f, kPulse);
            if (CCLabelTTF* label = centredLabelAt(m_layout, kTagReplayLabel, "WatchReplay", 0.7f, CCSize(), true)) {
                // Under the button, clear of it at the top of its pulse (centred on its place, a
                // long caption reached into the button's rim), and above the share line: a
                // caption too wide for its place goes on two lines before it shrinks.
                // The button layer joins the page at its origin once every button is on it.
                const float rim
                    = replay->getPositionY() - replay->getDisplaySize().height * replay->getBaseScaleY() * kPulse / 2;
                Widget* line = UIHelper::seekWidgetByTag(m_layout, kTagShareBonus);
                const float floor
                    = line ? line->getPositionY() + line->getSize().height / 2 + 2 : rim - kReplayLabelWidth / 2;
                const float room = rim - 2 - floor;
                if (label->boundingBox().size.width <= kReplayLabelWidth
                    || !PKLabelFit::wrapOnTwoLines(label, kReplayLabelWidth, room))
                    PKLabelFit::fitBox(label, kReplayLabelWidth, room);
                float top = label->getPositionY() + label->boundingBox().size.height / 2;
                label->setAnchorPoint(ccp(0.5f, 1.f));
                label->setPositionY(std::min(top, rim - 2));
                m_rightPage->addChild(label, 1, kTagReplayLabel);
            }
            if (m_result->level == 1 && !PKGuideManager::getInstance()->isGuideRunning()
                && !PKDataManager::getInstance()->getAchievementFlag(kReplayGuide))
                m_replayGuidePending = beginGuide(kReplayGuide);
        }
    }

    // Share.
    CCLabelTTF* shareCaption = PKLabelFactory::createButtonLabel(getLocalizedString("btn_share"), 34.f);
    const float captionSize = captionScale(language);
    shareCaption->setScale(captionSize);
    // Its face widens for a long caption ("Compartilhar") at the Next caption's size, its height
    // kept: a taller button reached into the book's lower border or pushed the share line above
    // it into the video's plate.
    PKButtonImage* share
        = PKButtonImage::createForCaption("fbBtn1.png", shareCaption, this, menu_selector(PKWinDialog::onButton));
    if (placeAt(share, kTagShare)) {
        CCLabelTTF* label = shareCaption;
        // The size of the Next caption beside it, right of the sign. A word too long for that
        // part of the face would shrink under the size it reads at where the book makes room
        // for a banner: the sign gives way and the caption takes the whole face.
        const float size = captionSize;
        label->setPosition(ccp(kShareCaptionX, 0));
        const CCSize face = share->getDisplaySize();
        PKLabelFit::fitBesideIcon(label, face.width, face.height);
        // The sign is drawn on the face's canvas: laid over its centre, it stands in its left end
        // (a face widened for its caption has no room for it).
        CCSprite* sign = CCSprite::createWithSpriteFrameName("shareSign.png");
        if (sign && sign->getContentSize().width >= face.width - 0.5f
            && label->getScaleY() >= size * kShareCaptionLeastShare) {
            share->addDisplayChild(sign, 1, kTagShareSign);
        } else {
            label->setScale(size);
            label->setPosition(CCPointZero);
        }
        share->addDisplayChild(label, 1, 1);
        share->popInElastic();
        share->pulse(1.0f, kButtonPulse);
    }

    // Next.
    PKButtonImage* next = PKButtonImage::create("dialogBtn2.png", this, menu_selector(PKWinDialog::onButton));
    if (placeAt(next, kTagNext)) {
        CCLabelTTF* label = PKLabelFactory::createButtonLabel(getLocalizedString("gEnd_next"), 34.f);
        label->setScale(captionScale(language));
        next->addDisplayChild(label, 1, 1);
        next->popInElastic();
        next->pulse(1.0f, kButtonPulse);
    }
    m_rightPage->addChild(buttons, 0, kTagButtons);

    if (!CVAds::getInstance()->isVideoReady()) {
        setVideoButtonVisible(false);
        center->addObserver(this, callfuncO_selector(PKWinDialog::onVideoLoaded), kVideoLoaded, nullptr);
    }
    layOutOffers();
}

CCNode* PKWinDialog::getButton(int tag) const
{
    CCNode* buttons = m_rightPage ? m_rightPage->getChildByTag(kTagButtons) : nullptr;
    return buttons ? buttons->getChildByTag(tag) : nullptr;
}

void PKWinDialog::setVideoButtonVisible(bool visible)
{
    if (CCNode* button = getButton(kTagVideoBonus)) button->setVisible(visible);
    if (!m_rightPage) return;
    for (int tag : {kTagVideoLabel, kTagVideoPlate})
        if (CCNode* node = m_rightPage->getChildByTag(tag)) node->setVisible(visible);
    layOutOffers();
}

void PKWinDialog::showPaidBonus(int amount)
{
    CCNode* plate = m_rightPage ? m_rightPage->getChildByTag(kTagVideoPlate) : nullptr;
    auto* tv = dynamic_cast<PKButtonImage*>(getButton(kTagVideoBonus));
    if (!plate || !tv || m_videoPaid) return;
    m_videoPaid = true;
    // The coin where the TV stood, as large as its face, and the amount on its plate.
    plate->setVisible(true);
    if (CCSprite* coin = CCSprite::createWithSpriteFrameName("coinIcon.png")) {
        const CCSize face = tv->getDisplaySize();
        const CCSize size = coin->getContentSize();
        if (size.width > 0 && size.height > 0)
            coin->setScale(tv->getBaseScaleY() * std::min(face.width / size.width, face.height / size.height));
        coin->setPosition(tv->getPosition());
        m_rightPage->addChild(coin, 2, kTagVideoPaid);
    }
    CCLabelTTF* paid = PKLabelFactory::createButtonLabel(("+" + std::to_string(amount)).c_str(), 34.f);
    paid->setFontName(PKLabelFactory::kNumberFontName);
    paid->setPosition(plate->getPosition());
    PKLabelFit::setInkInto(paid, plate->boundingBox());
    m_rightPage->addChild(paid, 2, kTagVideoPaidAmount);
    layOutOffers();
}

void PKWinDialog::layOutOffers()
{
    if (!m_rightPage) return;
    CCNode* video = getButton(kTagVideoBonus);
    CCNode* replay = getButton(kTagReplay);
    const bool videoShown = m_videoPaid || (video && video->isVisible());
    const bool replayShown = replay && replay->isVisible();
    // One offer alone stands in the page's middle (the right half stood empty beside a lone
    // video bonus); two keep their places.
    const float videoX = videoShown && !replayShown ? m_pageMiddle : m_videoPlaceX;
    const float replayX = replayShown && !videoShown ? m_pageMiddle : m_replayPlaceX;
    auto shift = [](CCNode* node, float by) {
        if (node) node->setPositionX(node->getPositionX() + by);
    };
    shift(video, videoX - m_videoX);
    for (int tag : {kTagVideoPlate, kTagVideoLabel, kTagVideoPaid, kTagVideoPaidAmount})
        shift(m_rightPage->getChildByTag(tag), videoX - m_videoX);
    shift(replay, replayX - m_replayX);
    shift(m_rightPage->getChildByTag(kTagReplayLabel), replayX - m_replayX);
    m_videoX = videoX;
    m_replayX = replayX;
    // No offer at all: the scores stand lower, the page's middle taken by them.
    const float drop = videoShown || replayShown ? 0.f : m_emptyRowDrop;
    if (drop == m_scoresDrop) return;
    for (int tag : {int(kTagFirstStar), kTagFirstStar + 1, kTagFirstStar + 2, int(kTagScoreBoard), int(kTagScore),
                    int(kTagPicture), int(kTagRequirement), int(kTagDivider)})
        if (CCNode* node = m_rightPage->getChildByTag(tag))
            node->setPositionY(node->getPositionY() - (drop - m_scoresDrop));
    m_scoresDrop = drop;
}

void PKWinDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
    PKLevelEndServices::pushBanner();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKWinDialog::onRankingComplete), kRankingComplete, nullptr);
    center->addObserver(this, callfuncO_selector(PKWinDialog::onGuideComplete), kGuideComplete, nullptr);
    center->addObserver(this, callfuncO_selector(PKWinDialog::onImageShared), kImageShared, nullptr);
}

void PKWinDialog::onExit()
{
    PKBaseDialog::onExit();
    PKLevelEndServices::popBanner();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kRankingComplete);
    center->removeObserver(this, kGuideComplete);
    center->removeObserver(this, kImageShared);
}

void PKWinDialog::lightStar(CCNode* node)
{
    if (auto* star = dynamic_cast<CCArmature*>(node)) star->getAnimation()->playWithIndex(1);
}

void PKWinDialog::onShowFinished()
{
    const int lit = std::min(m_result->stars, static_cast<int>(m_stars.size()));
    for (int i = 0; i < lit; ++i) {
        CCNode* star = m_stars[static_cast<size_t>(i)];
        if (i == 0) {
            lightStar(star);
            continue;
        }
        star->runAction(CCSequence::create(
            CCDelayTime::create(i * kStarDelay),
            CCCallFunc::create([] { PKGameSound::getInstance()->postEvent(kEventStarLit, kSoundStar); }),
            CCCallFuncN::create(this, callfuncN_selector(PKWinDialog::lightStar)), nullptr));
    }
    if (m_replayGuidePending) {
        if (CCNode* replay = getButton(kTagReplay)) {
            PKGuideManager* guides = PKGuideManager::getInstance();
            guides->setCurrentTarget(PKGuideTarget::overNode(replay));
            guides->showStep();
            m_replayGuideShown = true;
        }
    }
    if (!m_replayGuideShown) showRewards();
    PKLevelEndServices::startRank(m_rankPage);
    if (PKDialogDelegate* delegate = getDelegate()) delegate->refreshMoney();
}

bool PKWinDialog::beginGuide(const char* name)
{
    PKDialogDelegate* delegate = getDelegate();
    PKGuideDelegate* screen = delegate ? delegate->getGuideDelegate() : nullptr;
    // Without a screen to show it on, a started guide would stay running and block every later one.
    if (!screen) return false;
    PKGuideManager* guides = PKGuideManager::getInstance();
    guides->setGuideDelegate(screen);
    return guides->startGuide(name, nullptr);
}

void PKWinDialog::showRewards()
{
    if (m_rewardsShown || m_result->rewards.empty()) return;
    m_rewardsShown = true;
    m_shownRewards = m_result->rewards;
    m_result->rewards.clear();
    auto& create = PKLevelEndServices::shared().createRewardsDialog;
    CCNode* rewards = create ? create(m_shownRewards, this, callfunc_selector(PKWinDialog::onRewardsClosed)) : nullptr;
    if (!rewards) {
        onRewardsClosed();
        return;
    }
    // The guide about the premium materials among them comes after the pop-up: both want
    // the player's next tap, and the guide's bubble would cover the pop-up's.
    m_rewardsOpen = true;
    addChild(rewards, getZOrder() + 10);
    // The share offer waits with the other offers: its line lies where the pop-up says
    // "Tap to continue", and the two read as one sentence.
    setShareLineShown(false);
}

void PKWinDialog::setShareLineShown(bool shown)
{
    if (CCNode* line = m_rightPage ? m_rightPage->getChildByTag(kTagShareBonus) : nullptr) line->setVisible(shown);
}

void PKWinDialog::onRewardsClosed()
{
    m_rewardsOpen = false;
    setShareLineShown(true);
    if (!PKGuideManager::getInstance()->isGuideRunning()
        && !PKDataManager::getInstance()->getAchievementFlag(kOrganicGuide) && beginGuide(kOrganicGuide))
        PKGuideManager::getInstance()->showStep();
    releaseHeldOffers();
}

void PKWinDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button || m_pendingChoice == kChoiceNext) return;
    const int tag = button->getTag();
    if (tag == kTagReplay) {
        if (auto& play = PKLevelEndServices::shared().playReplay) play();
        if (m_replayGuideShown) {
            m_replayGuideShown = false;
            PKGuideManager::getInstance()->nextStep();
        }
        return;
    }
    // The replay tutorial points at its button; nothing else answers meanwhile.
    if (m_replayGuideShown) return;
    switch (tag) {
    case kTagVideoBonus:
        m_videoPlaying = CVAds::getInstance()->playVideoIfReady();
        // No video played: nothing is paid, and the offer goes away.
        m_videoBonusUsed = true;
        setVideoButtonVisible(false);
        break;
    case kTagShare: {
        m_pendingChoice = kChoiceShare;
        auto& share = PKLevelEndServices::shared().shareImage;
        if (!share) break;
        if (CCRenderTexture* shot = createScreenshot(1280, 1280)) {
            CCImage* image = shot->newCCImage();
            if (image) {
                share(image);
                image->release();
            }
        }
        break;
    }
    case kTagNext:
        if (m_result->rewards.empty() || m_rewardsShown) {
            m_pendingChoice = kChoiceNext;
            hideToTop();
        } else {
            showRewards();
        }
        break;
    default: break;
    }
}

// The ad front reports the reward inside the network's event, before the video closes.
void PKWinDialog::onVideoRewarded(CCObject*)
{
    if (m_videoPlaying) m_videoRewarded = true;
}

void PKWinDialog::onVideoDismissed(CCObject*)
{
    // Paid once, and only for a video this dialog started that ended with its reward.
    if (!m_videoPlaying) return;
    m_videoPlaying = false;
    if (!m_videoRewarded) return;
    m_videoRewarded = false;
    grantVideoBonus();
}

void PKWinDialog::grantVideoBonus()
{
    const int amount = videoBonusFor(m_result->score);
    PKDataManager::getInstance()->addCoin(amount);
    showPaidBonus(amount);
    showCoins(amount);
}

void PKWinDialog::showCoins(int amount)
{
    PKDialogDelegate* delegate = getDelegate();
    auto& create = PKLevelEndServices::shared().createRewardsDialog;
    CCNode* coins = create ? create({{PKLevelReward::kCoin, amount}}, nullptr, nullptr) : nullptr;
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    if (coins && running) running->addChild(coins, 100);
    if (delegate) delegate->refreshMoney();
}

// The front posts the event without an object: ask it whether a video is ready now.
void PKWinDialog::onVideoLoaded(CCObject*)
{
    setVideoButtonVisible(CVAds::getInstance()->isVideoReady() && !m_videoBonusUsed);
}

void PKWinDialog::onImageShared(CCObject* success)
{
    if (!boxedTrue(success) || m_shared) return;
    m_shared = true;
    PKDataManager* data = PKDataManager::getInstance();
    data->setWinShared(m_result->level, true);
    data->addCoin(kShareBonus);
    showCoins(kShareBonus);
    if (m_rightPage) m_rightPage->removeChildByTag(kTagShareBonus);
}

void PKWinDialog::onRankingComplete(CCObject* passedFriends)
{
    // A guide or the rewards pop-up wants the player's next tap: the offers wait their turn.
    m_shareOfferAllowed
        = CVSNSController::getInstance()->isLoggedIn() && !m_replayGuidePending && !m_organicGuidePending;
    setHeldFriends(dynamic_cast<CCArray*>(passedFriends));
    m_offersHeld = true;
    releaseHeldOffers();
}

void PKWinDialog::setHeldFriends(CCArray* friends)
{
    if (friends) friends->retain();
    if (m_heldFriends) m_heldFriends->release();
    m_heldFriends = friends;
}

void PKWinDialog::releaseHeldOffers()
{
    if (!m_offersHeld || isGuideInTheWay()) return;
    m_offersHeld = false;
    if (m_shareOfferAllowed) {
        PKLevelEndServices& services = PKLevelEndServices::shared();
        CCArray* friends = m_heldFriends;
        CCNode* share = nullptr;
        if (friends && friends->count() > 0) {
            if (services.createPassedFriendsShare) share = services.createPassedFriendsShare(m_result->level, friends);
        } else if (m_result->level > 18 && m_result->stars == 3) {
            if (services.createThreeStarsShare)
                share = services.createThreeStarsShare(m_result->level, m_result->score);
        } else if (m_result->bestScore != 0 && m_result->bestScore < m_result->score) {
            if (services.createNewRecordShare) share = services.createNewRecordShare(m_result->level, m_result->score);
        }
        if (share) addChild(share, getZOrder() + 20);
    }
    setHeldFriends(nullptr);
    if (auto& rate = PKLevelEndServices::shared().showRateDialogIfDue) rate();
}

bool PKWinDialog::isGuideInTheWay() const
{
    return PKGuideManager::getInstance()->isGuideRunning() || m_replayGuidePending || m_rewardsOpen
        || (m_organicGuidePending && !m_rewardsShown);
}

void PKWinDialog::onGuideComplete(CCObject*)
{
    if (m_replayGuidePending) {
        m_replayGuidePending = false;
        m_replayGuideShown = false;
    }
    m_organicGuidePending = false;
    releaseHeldOffers();
}

void PKWinDialog::onHideFinished()
{
    if (m_closed || m_pendingChoice != kChoiceNext) return;
    m_closed = true;
    CCScene* scene = CCScene::create();
    PKLoadingMapScene::create(scene, PKLoadingMapScene::kReturnWon, m_result->level);
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, scene));
}
