/*
 * Builds the share dialog in two passes: a common panel whose tagged placeholders are swapped for
 * real widgets, then a step for the kind that sets the title, the picture and the texts. The share
 * button hands those texts to CVSNSController, and the outcome returns as a notification, heard
 * between onEnter and onExit. A successful outcome credits the bonus, hides this dialog and opens
 * a rewards dialog, whose closing callback posts the remaining notices. Flags set in a fixed order
 * carry the state across these callbacks, and the dialog retains itself while the rewards dialog
 * is open.
 */
#include "ui/dialogs/PKShareDialog.h"

#include <functional>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "core/PKPlainText.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "online/CVSNSController.h"
#include "online/PKNetWorkManager.h"
#include "online/PKRankingInfo.h"
#include "sprites/CCSprite.h"
#include "ui/PKWidgetLayout.h"
#include "ui/dialogs/PKLanguageScale.h"
#include "ui/dialogs/PKPlaceholder.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/map/PKHeadNode.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKWareDisplay.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// Kinds start at 1, so 0 means that no dialog has been made yet. setKind writes it and closing a
// dialog does not reset it.
int PKShareDialog::currentKind = 0;

namespace {

const char* const kShareDialogLayout = "uiPanels/ShareDialog.ExportJson";
const char* const kRankingLayout = "uiPanels/VelmoraRanking.ExportJson";
// The base name of this path is also the name the armature is created by in initUpgrade, so
// renaming the file means renaming the armature inside it.
const char* const kRotateEffectFile = "effects/rotateEffect/rotateEffect.ExportJson";
const char* const kPublishStory = "cvsns_event_publish_story";
const char* const kRefreshMoney = "event_refreshMoney";
const char* const kEpisodeDone = "ShareEvent_upgradeComplete";
// The friend's name on the passed-friends strip: its size before it is fitted, and its clearance
// from the picture and the row's end (a share of its band's height).
const float kFriendNameSize = 30.f;
const float kNameClearance = 0.25f;
// How far left of the picture's place the strip stands: its rows are 52 wider than the place.
const float kStripShift = 26.f;

std::string localized(const char* key) { return getLocalizedString(key); }

void postShareNotice(const char* name)
{
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, nullptr);
}

} // namespace

// A mapType of 0 stands for the current map, asked from PKDataManager. The season goes in after
// the first underscore: on the Festora map "gInfo_beat_friends" is cut at position 5 and becomes
// "gInfo_festora_beat_friends". A key with no underscore, or a map that is neither seasonal one,
// leaves the key as it is, and a null key gives an empty string.
std::string PKShareDialog::mapKey(const char* key, int mapType)
{
    std::string result = key ? key : "";
    if (mapType == 0) mapType = PKDataManager::getInstance()->getMapType();
    const char* season = mapType == PKDataManager::kMapChristmas ? "christmas_"
        : mapType == PKDataManager::kMapFestora                  ? "festora_"
                                                                 : nullptr;
    size_t cut = result.find('_');
    if (season && cut != std::string::npos) result.insert(cut + 1, season);
    return result;
}

// The values are handed over in an order that depends on the language, so each translation has to
// number its placeholders to match its branch. For level 12 and 3 friends, Chinese and Japanese
// get {12, 3} with no word for "friends", while the others get {3, the plural word, 12}.
std::string PKShareDialog::passedFriendsCaption(int level, int friendCount, int mapType)
{
    std::string word = localized(friendCount > 1 ? "gInfo_friends" : "gInfo_friend");
    std::string key = mapKey("gInfo_beat_friends", mapType);
    std::string l = std::to_string(level);
    std::string n = std::to_string(friendCount);
    if (PKLanguageScale::isOneOf(
            {kGameLanguageSimplifiedChinese, kGameLanguageTraditionalChinese, kGameLanguageJapanese}))
        return getLocalizedStringWithValues(key.c_str(), {l, n});
    return getLocalizedStringWithValues(key.c_str(), {n, word, l});
}

// Keeps the line short however many friends were passed: up to two names are written out, and from
// three on it is the first name and a count of the rest. Four names give the first one, " & " and
// the "others" text filled with 3.
std::string PKShareDialog::passedFriendsNames(const std::vector<std::string>& names)
{
    if (names.empty()) return "";
    if (names.size() == 1) return names[0];
    if (names.size() == 2) return names[0] + " & " + names[1];
    return names[0] + " & " + getLocalizedStringWithNumber("gInfo_other_firends", static_cast<int>(names.size()) - 1);
}

std::string PKShareDialog::passedFriendsMessage(int level, const std::vector<std::string>& names, int mapType)
{
    std::string key = mapKey("gInfo_highScore_beat", mapType);
    std::string who = passedFriendsNames(names);
    std::string l = std::to_string(level);
    // German belongs to the level-first group here but not in passedFriendsCaption, so the two
    // language lists can't be merged.
    if (PKLanguageScale::isOneOf({kGameLanguageSimplifiedChinese, kGameLanguageTraditionalChinese,
                                  kGameLanguageJapanese, kGameLanguageGerman}))
        return getLocalizedStringWithValues(key.c_str(), {l, who});
    return getLocalizedStringWithValues(key.c_str(), {who, l});
}

// The common panel, then the kind's own part; null (the dialog deleted) when either fails.
PKShareDialog* PKShareDialog::make(PKDialogDelegate* delegate, const std::function<bool(PKShareDialog*)>& initKind)
{
    auto* dialog = new PKShareDialog(delegate);
    // The order matters: the kind's step uses m_content and m_titleLabel, which init creates, and
    // the short circuit skips it when init fails. Plain delete is right on failure because
    // autorelease has not been called yet.
    if (!dialog->init() || !initKind(dialog)) {
        delete dialog;
        return nullptr;
    }
    // The caller gets an autoreleased dialog and has to add it to a parent or retain it before the
    // pool is drained.
    dialog->autorelease();
    return dialog;
}

PKShareDialog* PKShareDialog::createUpgrade(PKDialogDelegate* delegate, int wareId)
{
    return make(delegate, [=](PKShareDialog* d) { return d->initUpgrade(wareId); });
}

PKShareDialog* PKShareDialog::createPassedFriends(PKDialogDelegate* delegate, int level, const RankEntry& me,
                                                  const std::vector<RankEntry>& passedFriends)
{
    // Capturing by reference is fine because make runs the lambda before it returns.
    // initPassedFriends copies the list into the dialog, so the caller's vector may go afterwards.
    return make(delegate, [&](PKShareDialog* d) { return d->initPassedFriends(level, me, passedFriends); });
}

PKShareDialog* PKShareDialog::createPassedFriends(PKDialogDelegate* delegate, int level, CCArray* passedFriends)
{
    auto entryOf = [](const PKRankingInfo* info) {
        return RankEntry {info->userId, info->name, info->score, info->index};
    };
    std::vector<RankEntry> passed;
    // A null array gives an empty list, which initPassedFriends refuses, so the result is then
    // null. Objects that are not a PKRankingInfo are skipped.
    for (unsigned int i = 0; passedFriends && i < passedFriends->count(); ++i) {
        if (auto* info = dynamic_cast<PKRankingInfo*>(passedFriends->objectAtIndex(i))) passed.push_back(entryOf(info));
    }
    // This is the fallback when the level's ranking is null or has no entry marked isMe: the
    // player's id with score 0 and place 0, which the strip shows as rank 1. A marked entry
    // replaces it as a whole.
    RankEntry me;
    const char* myId = CVSNSController::getInstance()->getUserId();
    me.id = myId ? myId : "";
    CCArray* ranking = PKNetWorkManager::getFriendRanking(level, true);
    for (unsigned int i = 0; ranking && i < ranking->count(); ++i) {
        auto* info = dynamic_cast<PKRankingInfo*>(ranking->objectAtIndex(i));
        if (info && info->isMe) me = entryOf(info);
    }
    return createPassedFriends(delegate, level, me, passed);
}

PKShareDialog* PKShareDialog::createThreeStars(PKDialogDelegate* delegate, int level, int score)
{
    return make(delegate, [=](PKShareDialog* d) { return d->initThreeStars(level, score); });
}

PKShareDialog* PKShareDialog::createNewRecord(PKDialogDelegate* delegate, int level, int score)
{
    return make(delegate, [=](PKShareDialog* d) { return d->initNewRecord(level, score); });
}

PKShareDialog* PKShareDialog::createUnlockEpisode(PKDialogDelegate* delegate, int level)
{
    return make(delegate, [=](PKShareDialog* d) { return d->initUnlockEpisode(level); });
}

// Lays out what the kinds share. The layout's children are moved into m_content first, because
// each later step looks up its placeholder there by tag; the kind's own title, picture and text
// come after this.
bool PKShareDialog::init()
{
    if (!initDialog(0)) return false;
    m_content = PKWidgetLayout::addCentredContent(this);
    PKPanelLayout layout(kShareDialogLayout, this);
    layout.moveAll(m_content);

    m_titleLabel = PKLabelFactory::createTitleLabel("Share", 54);
    // The width is measured before the replacement, while the tag still leads to the layout's
    // placeholder. It is the scaled width, so a place 200 wide at scale 1.5 allows a title of 300.
    if (CCNode* place = m_content->getChildByTag(kTagTitle))
        m_titleWidth = place->getContentSize().width * place->getScaleX();
    PKPlaceholder::replace(m_content, kTagTitle, m_titleLabel);

    auto* buttons = PKButtonLayer::create(0, true);
    CCLabelTTF* shareCaption = PKLabelFactory::createButtonLabel(getLocalizedString("btn_share"), 34);
    const float shareScale = getGameLanguage() == kGameLanguagePortuguese ? 0.8f : 1.0f;
    shareCaption->setScale(shareScale);
    if (PKButtonImage* share = PKButtonImage::createForCaption("dialogBtn5.png", shareCaption, this,
                                                               menu_selector(PKShareDialog::onButton))) {
        share->setLabelNode(shareCaption, shareScale);
        PKPlaceholder::replace(m_content, kTagShare, share, false, buttons);
    }
    CCLabelTTF* bonus = PKLabelFactory::createContentLabel(getLocalizedString("share_bonus"), 30);
    bonus->setScale(0.75f); // read at the smallest screen class (x-height 9 pixels and more)
    PKPlaceholder::replace(m_content, kTagBonus, bonus);
    CCNode* closePlace = m_content->getChildByTag(kTagClose);
    // Read before the close button takes over the placeholder. The button layer is added at this
    // depth, or at 3 when the layout has no close place.
    int buttonsZ = closePlace ? closePlace->getZOrder() : 3;
    if (PKButtonImage* close = PKButtonImage::create("closeBtn.png", this, menu_selector(PKShareDialog::onButton)))
        PKPlaceholder::replace(m_content, kTagClose, close, false, buttons);
    m_content->addChild(buttons, buttonsZ);
    return true;
}

// Each kind calls this before placing its picture and texts. m_kind later decides which texts
// onButton sends and whether closing posts the episode notice.
void PKShareDialog::setKind(int kind, const char* titleKey, float titleScale)
{
    currentKind = kind;
    m_kind = kind;
    m_title = localized(titleKey);
    if (m_titleLabel) {
        m_titleLabel->setString(m_title.c_str());
        // The scale given is a starting size for the language; the two fits that follow then work
        // against the width saved by init and against the ribbon.
        m_titleLabel->setScale(titleScale);
        PKLabelFit::fitWidth(m_titleLabel, m_titleWidth);
        if (CCNode* ribbon = m_content ? m_content->getChildByTag(kTagRibbon) : nullptr)
            PKLabelFit::fitToRibbon(m_titleLabel, ribbon);
    }
}

void PKShareDialog::setDisplayText(const std::string& display, float scale)
{
    m_displayText = display;
    CCLabelTTF* label = PKLabelFactory::createContentLabel(display.c_str(), 30);
    // The text wraps inside a fixed box and is centred both ways, so short and long translations
    // share the same middle. The scale shrinks the box with the letters: at 0.9 it covers 378 by
    // 270.
    label->setDimensions(CCSize(420, 300));
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    label->setScale(scale);
    PKPlaceholder::replace(m_content, kTagText, label);
}

// A null picture means that the art could not be made: the placeholder is taken out so that it
// does not show, and the dialog goes on without a picture.
void PKShareDialog::placePicture(CCNode* picture, const CCPoint& offset)
{
    if (!picture) {
        if (CCNode* place = m_content->getChildByTag(kTagPicture)) place->removeFromParent();
        return;
    }
    // The offset is added after the replacement, since it is relative to the position the picture
    // has taken from its place. With no such place in the layout the picture is not moved.
    if (PKPlaceholder::replace(m_content, kTagPicture, picture))
        picture->setPosition(ccpAdd(picture->getPosition(), offset));
}

bool PKShareDialog::initUpgrade(int wareId)
{
    setKind(SHARE_UPGRADE, "share_upgrade_title",
            PKLanguageScale::pick({{{kGameLanguageItalian, kGameLanguagePortuguese}, 0.9f}}));
    // The last digit of a ware id is its level, and the name is read from the level 1 record. Id
    // 23 looks up 23 - 3 + 1 = 21 and shows level 3. An id with no record leaves the name empty
    // and the dialog is still built.
    const PKCookingWareRecord* ware = PKCookingWareManager::getInstance()->getCookingWareById(wareId - wareId % 10 + 1);
    std::string name = ware ? ware->name : "";
    std::string level = std::to_string(wareId % 10);
    CCNode* place = m_content->getChildByTag(kTagPicture);
    if (place) {
        CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(kRotateEffectFile);
        PKArmatureFileRegistry::addFile(kRotateEffectFile);
        // Size, position and depth are copied out now because placePicture replaces or removes the
        // placeholder, and the ware still needs them afterwards.
        CCSize box = CCSize(place->getContentSize().width * place->getScaleX(),
                            place->getContentSize().height * place->getScaleY());
        CCPoint at = place->getPosition();
        int z = place->getZOrder();
        CCArmature* effect = CCArmature::create(getFileBaseName(kRotateEffectFile).c_str());
        if (effect) {
            effect->getAnimation()->playWithIndex(0);
            placePicture(effect);
        } else {
            placePicture(nullptr);
        }
        if (CCNode* wareNode = PKWareDisplay::create(wareId, box.width, box.height, 10.f)) {
            // The ware stands on the spot of the old placeholder, one step above the rotating
            // effect, and is shown even when the effect could not be created.
            wareNode->setPosition(at);
            m_content->addChild(wareNode, z + 1);
        }
    }
    setDisplayText(getLocalizedStringWithValues("share_upgrade_show", {name, level}));
    m_shareText = PKPlainText::of(getLocalizedStringWithValues("share_upgrade_send", {name, level}));
    m_shareTitle = localized("share_upgrade_send_title");
    return true;
}

bool PKShareDialog::initPassedFriends(int level, const RankEntry& me, const std::vector<RankEntry>& passedFriends)
{
    // Everything below relies on front(), which is undefined on an empty vector. Returning false
    // makes the create function return null.
    if (passedFriends.empty()) return false;
    setKind(SHARE_PASS_FRIEND, "share_passFriend_title",
            PKLanguageScale::pick({{{kGameLanguageFrench}, 0.7f},
                                   {{kGameLanguageSpanish}, 0.75f},
                                   {{kGameLanguageGerman, kGameLanguageItalian}, 0.9f}}));
    m_level = level;
    // The list and the level are kept because this kind leaves m_shareText and m_shareTitle empty:
    // onButton composes them when the player presses share.
    m_passedFriends = passedFriends;
    const RankEntry& passed = passedFriends.front();

    CCNode* strip = CCNode::create();
    PKWidgetLayout::adoptChildren(strip, kRankingLayout);
    CVSNSController* social = CVSNSController::getInstance();
    if (PKHeadNode* head = PKHeadNode::create(social->getMyPicture(), false)) {
        head->setUserId(social->getUserId());
        PKPlaceholder::replace(strip, kTagMyHead, head);
    }
    // Places count from 0, so a player at index 4 is shown as 5 and the friend as 6. The friend's
    // number comes from the player's place, not from the friend's own entry.
    PKPlaceholder::replace(strip, kTagMyRank,
                           PKLabelFactory::createHighlightLabel(std::to_string(me.rankIndex + 1).c_str(), 34));
    PKPlaceholder::replace(strip, kTagFriendRank,
                           PKLabelFactory::createHighlightLabel(std::to_string(me.rankIndex + 2).c_str(), 34));
    // The player's own name stands out in gold with the dark outline (orange on the cream plate
    // did not read).
    PKPlaceholder::replace(strip, kTagMyName, PKLabelFactory::createHighlightLabel(getLocalizedString("Me"), 30));
    // The scores in the number face: the Thai face's taller line boxes outgrew the plates.
    for (auto [tag, score] : {std::pair {kTagMyScore, me.score}, std::pair {kTagFriendScore, passed.score}}) {
        CCLabelTTF* label = PKLabelFactory::createButtonLabel(std::to_string(score).c_str(), 34);
        label->setFontName(PKLabelFactory::kNumberFontName);
        PKPlaceholder::replace(strip, tag, label);
    }
    if (PKHeadNode* head = PKHeadNode::create(social->getPicture(passed.id.c_str()), false)) {
        head->setUserId(passed.id.c_str());
        PKPlaceholder::replace(strip, kTagFriendHead, head);
    }
    // The friend's name in the game's face, on one line over the score (a long name wrapped onto
    // two ran into it): in the row's room right of the picture, clear of the picture and of the
    // row's end by a quarter of its band, as large as that room lets it be.
    CCLabelTTF* friendName = PKLabelFactory::createContentLabel(passed.name.c_str(), kFriendNameSize);
    // Looked up before the name replaces its placeholder, whose size gives the band. The picture
    // has already been replaced, so its tag leads to the head node when there is one.
    CCNode* namePlace = strip->getChildByTag(kTagFriendName);
    CCNode* friendHead = strip->getChildByTag(kTagFriendHead);
    CCNode* friendRow = strip->getChildByTag(kTagFriendRow);
    if (namePlace && friendHead && friendRow) {
        // The place's band about its position, where the layout centres the name.
        const CCSize place = namePlace->getContentSize();
        const CCRect band(namePlace->getPositionX() - place.width / 2, namePlace->getPositionY() - place.height / 2,
                          place.width, place.height);
        const float gap = kNameClearance * band.size.height;
        // The picture's drawn box is in world coordinates, while the band and the row are in the
        // strip's, hence the transform. With a band 40 high the gap is 10: a picture ending at 200
        // and a row ending at 400 leave the name 210 to 390.
        const float left
            = CCRectApplyAffineTransform(getDrawnWorldBox(friendHead), strip->worldToNodeTransform()).getMaxX() + gap;
        const float right = friendRow->boundingBox().getMaxX() - gap;
        PKPlaceholder::replace(strip, kTagFriendName, friendName);
        // This has to follow the replacement, which puts the label at the placeholder and would
        // undo an earlier placement.
        PKLabelFit::setInkInto(friendName, CCRect(left, band.getMinY(), right - left, band.size.height));
    } else {
        PKPlaceholder::replace(strip, kTagFriendName, friendName);
    }
    // At the picture's full size: at 0.9 the friend's name read too small at the smaller classes.
    // Its rows are wider than the picture's place (room for the name beside the picture): it
    // keeps to the left of the text beside it.
    strip->setScale(1.f);
    // The shift is half of the 52 extra width: a strip centred on the place sticks out 26 on both
    // sides, and moving it left by 26 brings its right end back to the edge of the place.
    placePicture(strip, ccp(-kStripShift, 0));

    // One friend has a text of its own. With more, the first is named and the rest are counted, so
    // three friends give the first name and 2.
    if (passedFriends.size() == 1)
        setDisplayText(getLocalizedStringWithValues("share_passSingleFriend_show", {passed.name}));
    else
        setDisplayText(getLocalizedStringWithValues("share_passMoreFriend_show",
                                                    {passed.name, std::to_string(passedFriends.size() - 1)}));
    return true;
}

bool PKShareDialog::initThreeStars(int level, int score)
{
    setKind(SHARE_THREE_STARS, "share_3Stars_title", 1.0f);
    CCSprite* people = CCSprite::createWithSpriteFrameName("sharePeople.png");
    if (people) {
        people->setScale(1.3f);
        placePicture(people, ccp(0, 50));
        bool christmas = PKDataManager::getInstance()->getMapType() == PKDataManager::kMapChristmas;
        const char* starFrame = christmas ? "starIcon_chris.png" : "starIcon.png";
        // Read after placePicture, so the stars follow the picture's final position, including the
        // 50 it was raised.
        CCPoint p = people->getPosition();
        float y = p.y - people->getContentSize().width * people->getScale();
        // Offsets are in star widths and heights, so they hold for both star frames. For a star
        // 100 by 100 the outer two stand 80 to each side and 130 above the base line, tilted 20
        // degrees in opposite directions, and the middle one stands upright at 100.
        const struct {
            float dx;
            float dy;
            float rotation;
        } stars[] = {{-0.8f, 1.3f, 20.f}, {0.f, 1.0f, 0.f}, {0.8f, 1.3f, -20.f}};
        for (const auto& s : stars) {
            CCSprite* star = CCSprite::createWithSpriteFrameName(starFrame);
            // All three stars use the same frame, so when one can't be made the others can't
            // either.
            if (!star) break;
            const CCSize& size = star->getContentSize();
            star->setPosition(ccp(p.x + s.dx * size.width, y + s.dy * size.height));
            star->setRotation(s.rotation);
            m_content->addChild(star, people->getZOrder() + 1);
        }
    } else {
        placePicture(nullptr);
    }
    std::string l = std::to_string(level);
    std::string s = std::to_string(score);
    setDisplayText(getLocalizedStringWithValues(mapKey("share_3Stars_show", 0).c_str(), {l, s}));
    m_shareText = getLocalizedStringWithValues(mapKey("share_3Stars_send", 0).c_str(), {l, s});
    m_shareTitle = localized("share_3Stars_send_title");
    return true;
}

bool PKShareDialog::initNewRecord(int level, int score)
{
    setKind(SHARE_NEW_RECORD, "share_newRecord_title", PKLanguageScale::pick({{{kGameLanguageFrench}, 0.85f}}));
    if (CCSprite* people = CCSprite::createWithSpriteFrameName("sharePeople.png")) {
        people->setScale(1.4f);
        placePicture(people);
    } else {
        placePicture(nullptr);
    }
    std::string l = std::to_string(level);
    std::string s = std::to_string(score);
    // German puts the score first.
    bool scoreFirst = getGameLanguage() == kGameLanguageGerman;
    // The shown and the sent text go through the same helper, so both get the map's key and the
    // same order of values: {score, level} in German, {level, score} elsewhere.
    auto fill = [&](const char* key) {
        std::string k = mapKey(key, 0);
        return scoreFirst ? getLocalizedStringWithValues(k.c_str(), {s, l})
                          : getLocalizedStringWithValues(k.c_str(), {l, s});
    };
    setDisplayText(fill("share_newRecord_show"), getGameLanguage() == kGameLanguagePortuguese ? 0.9f : 1.0f);
    m_shareText = fill("share_newRecord_send");
    m_shareTitle = localized("share_newRecord_send_title");
    return true;
}

bool PKShareDialog::initUnlockEpisode(int level)
{
    // This kind has a duty the others lack: something waits for its closing notice, which
    // hideToTop or onRewardsClosed posts by checking for this value.
    setKind(SHARE_UNLOCK_EPISODE, "share_UnlockEpisode_title",
            PKLanguageScale::pick(
                {{{kGameLanguageFrench, kGameLanguageGerman, kGameLanguageSpanish, kGameLanguagePortuguese}, 0.7f},
                 {{kGameLanguageItalian}, 0.8f}}));
    if (CCSprite* people = CCSprite::createWithSpriteFrameName("sharePeople.png")) {
        people->setScale(1.5f);
        placePicture(people, ccp(-20, 20));
    } else {
        placePicture(nullptr);
    }
    std::string l = std::to_string(level);
    setDisplayText(getLocalizedStringWithValues(mapKey("share_UnlockEpisode_show", 0).c_str(), {l}));
    m_shareText = getLocalizedStringWithValues(mapKey("share_UnlockEpisode_send", 0).c_str(), {l});
    m_shareTitle = localized("share_UnlockEpisode_send_title");
    return true;
}

void PKShareDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
    // Observing starts when the dialog enters the stage, before the player can press share, so the
    // outcome finds a listener.
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(PKShareDialog::onPublishStory), kPublishStory, nullptr);
}

void PKShareDialog::onExit()
{
    PKBaseDialog::onExit();
    // The notification center does not retain its observers, so staying registered would leave it
    // a pointer to a dialog that may be deleted.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kPublishStory);
}

// Both buttons arrive here and are told apart by the tags of the places they took over. Presses
// are ignored once closing has begun, because onHideFinished empties the friends list.
void PKShareDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button || m_closing) return;
    if (button->getTag() == kTagClose) {
        hideToTop();
        return;
    }
    if (button->getTag() != kTagShare) return;
    CVSNSController* social = CVSNSController::getInstance();
    if (!social->isLoggedIn()) {
        // The dialog stays: the player shares once logged in.
        PKNetWorkManager::getInstance()->offerLogin("share_cantShare_title", "share_cantShare_content", nullptr);
        return;
    }
    std::string game = localized("game_name");
    // The other four kinds had their texts prepared at creation and send no friend ids.
    if (m_kind != SHARE_PASS_FRIEND) {
        social->shareLink(game.c_str(), m_shareText.c_str(), m_shareTitle.c_str(), nullptr);
        return;
    }
    std::vector<std::string> names;
    CCArray* ids = CCArray::create();
    for (const RankEntry& passed : m_passedFriends) {
        names.push_back(passed.name);
        ids->addObject(CCString::create(passed.id));
    }
    int count = static_cast<int>(m_passedFriends.size());
    // A map type of 0 makes both texts follow the map that is current at the press, not the one at
    // creation.
    std::string caption = passedFriendsCaption(m_level, count, 0);
    std::string message = passedFriendsMessage(m_level, names, 0);
    social->shareLink(game.c_str(), message.c_str(), caption.c_str(), ids);
}

// A missing, foreign or false payload leaves the dialog open, so the player can try again.
void PKShareDialog::onPublishStory(CCObject* ok)
{
    auto* shared = dynamic_cast<CCBool*>(ok);
    if (!shared || !shared->getValue()) return;
    bool pay = !m_bonusPaid;
    // Marked as paid before anything else runs, so a second success notice closes the dialog but
    // adds no coins.
    m_bonusPaid = true;
    // Must be set before hideToTop, which reads it to hold back the episode notice until the
    // rewards dialog has closed.
    m_sharedClose = m_sharedClose || pay;
    hideToTop();
    if (!pay) return;
    // The coins are credited here, whether or not the rewards dialog can be shown.
    PKDataManager::getInstance()->addCoin(kBonusCoins);
    if (CCNode* note = m_content->getChildByTag(kTagBonus)) note->removeFromParent();
    PKRewardsDialog* rewards = PKRewardsDialog::create(new PKRewardItem {6001, kBonusCoins});
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    if (!rewards || !running) {
        // With no rewards dialog there is no callback to wait for, so the notices go out at once.
        // m_heldForBonus is still false, so nothing is released.
        onRewardsClosed();
        return;
    }
    // Kept until the bonus dialog has closed: this dialog is gone from the screen by then.
    retain();
    // Pairs the retain with one release in onRewardsClosed. The rewards dialog holds its target
    // through a weak reference, so without the retain this dialog could be gone when the callback
    // is due.
    m_heldForBonus = true;
    rewards->setCallback(this, callfunc_selector(PKShareDialog::onRewardsClosed));
    running->addChild(rewards, 100);
}

// Runs as the rewards dialog's callback, or directly when there is none. By then this dialog has
// usually left the stage, so it touches no widgets and just posts the notices.
void PKShareDialog::onRewardsClosed()
{
    postShareNotice(kRefreshMoney);
    if (m_kind == SHARE_UNLOCK_EPISODE) postShareNotice(kEpisodeDone);
    if (m_heldForBonus) {
        m_heldForBonus = false;
        release(); // may delete this dialog: nothing after it
    }
}

// The notices for an episode dialog that closes without a bonus; on the bonus path onRewardsClosed
// posts the same two in the same order.
void PKShareDialog::postEpisodeDone()
{
    postShareNotice(kRefreshMoney);
    postShareNotice(kEpisodeDone);
}

void PKShareDialog::hideToTop()
{
    // Closing can be asked for by the close button and by a successful share; the flag lets the
    // first request through, so the notice and the hiding are not repeated.
    if (m_closing) return;
    m_closing = true;
    // The map waits for the episode dialog: told now, or after the bonus dialog.
    if (m_kind == SHARE_UNLOCK_EPISODE && !m_sharedClose) postEpisodeDone();
    PKBaseDialog::hideToTop();
}

void PKShareDialog::onHideFinished()
{
    m_passedFriends.clear();
    // Kept last: dropping the parent's reference may delete this dialog, unless onPublishStory has
    // retained it for the bonus.
    removeFromParent();
}
