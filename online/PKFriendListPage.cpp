#include "online/PKFriendListPage.h"

#include <algorithm>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "online/PKNetWorkManager.h"
#include "online/PKRankingInfo.h"
#include "online/PKRankingItem.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/dialogs/PKRewardItem.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/map/PKMapDialogs.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kInvitationSent = "cvsns_event_invitation_sent";
const char* const kFriendsRefreshMoney = "event_refreshMoney";
constexpr int kCoinsItem = 6001;
constexpr float kBonusRaise = 10;
// The board comes with the level book's frames, the login button with the page's own.
const char* const kLevelSheet = "LevelRes.plist";
const char* const kFriendSheet = "FriendRes.plist";

// Shared by every page of the run: measured on the first row ever built.
CCSize g_cellSize;

float inviteCaptionScale(int language)
{
    switch (language) {
    case kGameLanguageFrench:
    case kGameLanguageGerman:
    case kGameLanguagePortuguese: return 0.8f;
    case kGameLanguageSpanish:
    case kGameLanguageItalian: return 0.9f;
    default: return 1.0f;
    }
}

} // namespace

PKFriendListPage* PKFriendListPage::create(const char* backgroundFile, int level)
{
    auto* page = new PKFriendListPage();
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        page, callfuncO_selector(PKFriendListPage::onInvitationSent), kInvitationSent, nullptr);
    if (!page->init(backgroundFile, level)) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

PKFriendListPage::~PKFriendListPage()
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kInvitationSent);
    CC_SAFE_RELEASE(m_ranking);
}

CCSize PKFriendListPage::getCellSize() { return g_cellSize; }

void PKFriendListPage::resetCellSize() { g_cellSize = CCSizeZero; }

bool PKFriendListPage::init(const char* backgroundFile, int level)
{
    // Both hosts' books: the map's level start and the play screen's fail dialog.
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile(kLevelSheet);
    frames->addSpriteFramesWithFile(kFriendSheet);
    if (!backgroundFile || !initWithSpriteFrameName(backgroundFile)) return false;
    m_level = level;
    setAnchorPoint(CCPointZero);
    const CCSize page = getContentSize();

    CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("start_title_friend"), 54);
    PKLabelFit::setInkInto(title, titleBand(page));
    addChild(title, 1);
    if (CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("boardIn1.png")) {
        board->setPreferredSize(CCSize(340, 360));
        board->setPosition(ccp(page.width / 2, page.height / 2));
        addChild(board, 1, kTagBoard);
    }
    reloadRanking();
    addChild(PKButtonLayer::create(0, true), 10, kTagButtonLayer);
    if (CVSNSController::getInstance()->isLoggedIn()) {
        showInviteButton(true);
    } else {
        showLoginButton(true);
    }
    return true;
}

void PKFriendListPage::onEnter()
{
    CCSprite::onEnter();
    if (PKButtonLayer* buttons = getButtonLayer()) {
        if (CCNode* bonus = buttons->getChildByTag(kTagInviteBonus)) bonus->setVisible(true);
    }
}

void PKFriendListPage::onExit() { CCSprite::onExit(); }

PKButtonLayer* PKFriendListPage::getButtonLayer()
{
    return dynamic_cast<PKButtonLayer*>(getChildByTag(kTagButtonLayer));
}

void PKFriendListPage::reloadRanking()
{
    CC_SAFE_RELEASE_NULL(m_ranking);
    CCArray* ranking = PKNetWorkManager::getFriendRanking(m_level, true);
    CCNode* board = getBoard();
    if (!ranking || ranking->count() == 0 || !board) {
        m_rowCount = 0;
        if (m_table) m_table->reloadData();
        return;
    }
    m_ranking = ranking;
    m_ranking->retain();
    m_rowCount = ranking->count();
    const CCSize boardSize = board->getContentSize();
    const CCSize tableSize(boardSize.width - 20, boardSize.height - 30);
    if (g_cellSize.width <= 0 || g_cellSize.height <= 0) {
        auto* first = static_cast<PKRankingInfo*>(ranking->objectAtIndex(0));
        if (PKRankingItem* row = PKRankingItem::create(first, tableSize.width)) {
            const CCSize size = row->getContentSize();
            g_cellSize = CCSize(size.width * row->getScale(), size.height * row->getScale());
        }
    }
    if (!m_table) {
        m_table = CCTableView::create(this, tableSize);
        m_table->setDelegate(this);
        m_table->setDirection(kCCScrollViewDirectionVertical);
        m_table->setVerticalFillOrder(kCCTableViewFillTopDown);
        m_table->setPosition(
            ccp(board->getPositionX() - tableSize.width / 2, board->getPositionY() - tableSize.height / 2));
        addChild(m_table, 2);
    }
    m_table->reloadData();
}

void PKFriendListPage::tableCellTouched(CCTableView*, CCTableViewCell*) {}

CCSize PKFriendListPage::cellSizeForTable(CCTableView*) { return g_cellSize; }

unsigned int PKFriendListPage::numberOfCellsInTableView(CCTableView*) { return m_rowCount; }

CCTableViewCell* PKFriendListPage::tableCellAtIndex(CCTableView* table, unsigned int index)
{
    if (!m_ranking || index >= m_ranking->count()) return nullptr;
    auto* entry = static_cast<PKRankingInfo*>(m_ranking->objectAtIndex(index));
    if (auto* row = dynamic_cast<PKRankingItem*>(table->dequeueCell())) {
        row->setInfo(entry);
        return row;
    }
    return PKRankingItem::create(entry, table->getViewSize().width);
}

void PKFriendListPage::showInviteButton(bool show)
{
    PKButtonLayer* buttons = getButtonLayer();
    CCNode* board = getBoard();
    if (!buttons) return;
    if (!show) {
        buttons->removeChildByTag(kTagInvite);
        buttons->removeChildByTag(kTagInviteBonus);
        return;
    }
    if (buttons->getChildByTag(kTagInvite) || !board) return;
    PKButtonImage* invite = PKButtonImage::create("dialogBtn7.png", this, menu_selector(PKFriendListPage::onButton));
    if (!invite) return;
    const int language = getGameLanguage();
    const CCSize button = invite->getDisplaySize();
    // Pale with the dark outline, as the other buttons' captions: brown text on the blue face
    // did not read.
    CCLabelTTF* caption = PKLabelFactory::createButtonLabel(getLocalizedString("InviteFriends"), 34);
    // Long captions shrink to stay on the button's face.
    float captionScale = inviteCaptionScale(language);
    const float captionWidth = caption->getContentSize().width;
    if (captionWidth > 0 && button.width > 0)
        captionScale = std::min(captionScale, 0.85f * button.width / captionWidth);
    invite->setLabelNode(caption, captionScale);
    const CCSize page = getContentSize();
    const float boardBottom = board->getPositionY() - board->getContentSize().height / 2;
    invite->setPosition(ccp(page.width / 2, boardBottom / 2));
    if (button.width > 0 && button.height > 0)
        invite->setBaseScale(std::min(0.7f * boardBottom / button.height, 0.8f * page.width / button.width));
    buttons->addChild(invite, 1, kTagInvite);
    if (PKDataManager::getInstance()->hasInvitedFriends(m_level)) return;

    invite->setPositionY(invite->getPositionY() + kBonusRaise);
    // Read at the smallest screen class (an x-height of 9 pixels and more): as wide as the page
    // allows rather than a smaller size for the languages with long words.
    CCLabelTTF* bonus = CCLabelTTF::create(getLocalizedString("invite_bonus"), "Arial", 24);
    bonus->setColor(ccBLACK);
    PKLabelFit::fitWidth(bonus, 0.95f * page.width);
    bonus->setPosition(
        ccp(invite->getPositionX(), invite->getPositionY() - button.height * invite->getScaleY() / 2 - 10));
    buttons->addChild(bonus, 2, kTagInviteBonus);
}

void PKFriendListPage::showLoginButton(bool show)
{
    PKButtonLayer* buttons = getButtonLayer();
    CCNode* board = getBoard();
    if (!buttons) return;
    if (!show) {
        buttons->removeChildByTag(kTagLogin);
        return;
    }
    if (buttons->getChildByTag(kTagLogin) || !board) return;
    PKButtonImage* login
        = createLoginButton(this, menu_selector(PKFriendListPage::onButton), board->getContentSize().width);
    if (!login) return;
    login->setPosition(board->getPosition());
    buttons->addChild(login, 1, kTagLogin);
}

CCRect PKFriendListPage::titleBand(const CCSize& page)
{
    // The page's art (520 x 640): the band spans x 75..445 and y 14..82 from the top, its
    // outline 3 wide.
    const float sx = page.width / 520.f, sy = page.height / 640.f;
    return CCRect(78 * sx, page.height - 79 * sy, 364 * sx, 62 * sy);
}

PKButtonImage* PKFriendListPage::createLoginButton(CCObject* target, SEL_MenuHandler selector, float boardWidth)
{
    PKButtonImage* login = PKButtonImage::create("fbBtn2.png", target, selector);
    if (!login) return nullptr;
    CCLabelTTF* caption = PKLabelFactory::createButtonLabel(getLocalizedString("Login"), 34);
    login->setLabelNode(caption, 1.3f);
    caption->setPosition(ccp(30, 10));
    const CCSize button = login->getDisplaySize();
    // Beside the icon on the left of the face.
    PKLabelFit::fitBesideIcon(caption, button.width, button.height);
    if (button.width > 0) login->setBaseScale(0.7f * boardWidth / button.width);
    return login;
}

void PKFriendListPage::openConnect(PKSNSConnectDelegate* owner)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    CCNode* dialog = PKMapDialogs::createSocialConnect(owner);
    if (scene && dialog) scene->addChild(dialog, 10000);
}

void PKFriendListPage::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    if (button->getTag() == kTagLogin) {
        openConnect(this);
    } else if (button->getTag() == kTagInvite) {
        if (CVSNSController::getInstance()->isLoggedIn()) {
            CVSNSController::getInstance()->inviteFriends();
        } else {
            PKNetWorkManager::getInstance()->offerLogin("setup_cantInvite_title", "setup_cantInvite_content", this);
        }
    }
}

void PKFriendListPage::onConnectSucceeded() { reloadRanking(); }

void PKFriendListPage::onLogin(bool ok)
{
    if (!ok) return;
    showLoginButton(false);
    showInviteButton(true);
}

void PKFriendListPage::onInvitationSent(CCObject* sent)
{
    auto* answer = dynamic_cast<CCBool*>(sent);
    PKDataManager* data = PKDataManager::getInstance();
    if (!answer || !answer->getValue() || data->hasInvitedFriends(m_level)) return;
    data->setInvitedFriends(m_level, 1);
    const int before = data->getCoin();
    data->addCoin(kInviteBonus);

    if (PKRewardsDialog* rewards = PKRewardsDialog::create(new PKRewardItem {kCoinsItem, kInviteBonus})) {
        if (CCScene* scene = CCDirector::sharedDirector()->getRunningScene()) {
            // The page stays until the dialog calls back, even when its book closes first.
            retain();
            rewards->setCallback(this, callfunc_selector(PKFriendListPage::onRewardsClosed));
            scene->addChild(rewards, 100);
        }
    }
    if (PKButtonLayer* buttons = getButtonLayer()) {
        if (buttons->getChildByTag(kTagInviteBonus)) {
            buttons->removeChildByTag(kTagInviteBonus);
            if (CCNode* invite = buttons->getChildByTag(kTagInvite))
                invite->setPositionY(invite->getPositionY() - kBonusRaise);
        }
    }
    const char* user = CVSNSController::getInstance()->getUserId();
    CVEventTracker::getInstance()->trackCoinsEarned(user ? user : "", "invite reward", kInviteBonus, before,
                                                    data->getCoin());
}

void PKFriendListPage::onRewardsClosed()
{
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kFriendsRefreshMoney);
    release();
}
