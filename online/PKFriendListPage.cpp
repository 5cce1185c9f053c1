#include "online/PKFriendListPage.h"

#include <algorithm>
#include <cmath>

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
// The board of rows, as wide as the page's paper allows and raised towards the title.
constexpr float kBoardWidth = 400;
constexpr float kBoardHeight = 360;
constexpr float kBoardRaise = 20;
// The invite button's face (a stretched button face): wide enough for the long-word languages'
// captions on one line at a size that reads where the book shows the page smallest (the
// button's own picture, scaled to the room, left them an x-height under 9 pixels), low enough
// for the bonus line under it. The bonus line's size, its place above the page's foot and its
// gap to the button.
const CCSize kInviteFace(330, 88);
constexpr float kBonusSize = 26;
constexpr float kBonusFoot = 16;
constexpr float kBonusGap = 6;
// The login button takes this share of its board's width: its caption, padded beside the icon,
// reads at the smallest screen class ("Connexion").
constexpr float kLoginShareOfBoard = 0.76f;
// The board comes with the level book's frames, the login button with the page's own.
const char* const kLevelSheet = "LevelRes.plist";
const char* const kFriendSheet = "FriendRes.plist";

// Shared by every page of the run: measured on the first row ever built.
CCSize g_cellSize;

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
        // The rows are drawn at the table's width; the invite button and its bonus line need
        // the room below.
        board->setPreferredSize(CCSize(kBoardWidth, kBoardHeight));
        board->setPosition(ccp(page.width / 2, page.height / 2 + kBoardRaise));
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
    // Logged in while no friend has played the level: the board says so, as the win's rank page
    // does, rather than staying an empty box (or holding the player's row alone).
    bool friendScored = false;
    for (unsigned i = 0; ranking && i < ranking->count(); ++i)
        friendScored = friendScored || !static_cast<PKRankingInfo*>(ranking->objectAtIndex(i))->isMe;
    if (CCNode* note = getChildByTag(kTagNoFriends)) note->removeFromParent();
    if (board && !friendScored && CVSNSController::getInstance()->isLoggedIn()) {
        const CCSize room = board->getContentSize();
        CCLabelTTF* none = createNoFriendsNote(room.width, room.height);
        none->setPosition(board->getPosition());
        addChild(none, 2, kTagNoFriends);
    }
    if (!friendScored || !board) {
        m_rowCount = 0;
        if (m_table) m_table->reloadData();
        return;
    }
    m_ranking = ranking;
    m_ranking->retain();
    m_rowCount = ranking->count();
    const CCSize boardSize = board->getContentSize();
    CCSize tableSize(boardSize.width - 20, boardSize.height - 30);
    if (g_cellSize.width <= 0 || g_cellSize.height <= 0) {
        auto* first = static_cast<PKRankingInfo*>(ranking->objectAtIndex(0));
        if (PKRankingItem* row = PKRankingItem::create(first, tableSize.width)) {
            const CCSize size = row->getContentSize();
            g_cellSize = CCSize(size.width * row->getScale(), size.height * row->getScale());
        }
    }
    // Whole rows: a row cut by the board's edge hung its hidden half over the invite button.
    if (g_cellSize.height > 0 && tableSize.height >= g_cellSize.height)
        tableSize.height = std::floor(tableSize.height / g_cellSize.height) * g_cellSize.height;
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
    CCScale9Sprite* face = CCScale9Sprite::createWithSpriteFrameName("dialogBtn7.png");
    if (!face) return;
    face->setPreferredSize(kInviteFace);
    PKButtonImage* invite = PKButtonImage::createFromArmature(face, this, menu_selector(PKFriendListPage::onButton));
    if (!invite) return;
    // Pale with the dark outline, as the other buttons' captions (brown text on the blue face
    // did not read); fitted to the face by the button.
    invite->setLabelNode(PKLabelFactory::createButtonLabel(getLocalizedString("InviteFriends"), 34), 1.f);
    buttons->addChild(invite, 1, kTagInvite);
    if (!PKDataManager::getInstance()->hasInvitedFriends(m_level)) {
        CCLabelTTF* bonus = CCLabelTTF::create(getLocalizedString("invite_bonus"), "Arial", kBonusSize);
        bonus->setColor(ccBLACK);
        PKLabelFit::fitWidth(bonus, board->getContentSize().width);
        buttons->addChild(bonus, 2, kTagInviteBonus);
    }
    placeInvite();
}

void PKFriendListPage::placeInvite()
{
    PKButtonLayer* buttons = getButtonLayer();
    CCNode* board = getBoard();
    auto* invite = buttons ? dynamic_cast<PKButtonImage*>(buttons->getChildByTag(kTagInvite)) : nullptr;
    if (!invite || !board) return;
    const CCSize page = getContentSize();
    const float boardBottom = board->getPositionY() - board->getContentSize().height / 2;
    const float shownHeight = kInviteFace.height * std::abs(invite->getScaleY());
    // Without a bonus line the button stands in the middle of the room under the board; with
    // one, the line stands at the page's foot and the button right above it, clear of both.
    float low = 0;
    if (CCNode* bonus = buttons->getChildByTag(kTagInviteBonus)) {
        const float lineHeight = bonus->getContentSize().height * std::abs(bonus->getScaleY());
        bonus->setPosition(ccp(page.width / 2, kBonusFoot + lineHeight / 2));
        low = kBonusFoot + lineHeight + kBonusGap;
    }
    const float middle = boardBottom / 2;
    invite->setPosition(ccp(page.width / 2, std::max(middle, low + shownHeight / 2)));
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

CCLabelTTF* PKFriendListPage::createNoFriendsNote(float width, float height)
{
    CCLabelTTF* none = PKLabelFactory::createContentLabel(getLocalizedString("gInfo_noFriends"), 30);
    none->setDimensions(CCSize(width * 0.8f, 0));
    none->setHorizontalAlignment(kCCTextAlignmentCenter);
    PKLabelFit::keepWordsWhole(none);
    PKLabelFit::fitBox(none, width * 0.8f, height * 0.8f);
    return none;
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
    if (button.width > 0) login->setBaseScale(kLoginShareOfBoard * boardWidth / button.width);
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
            placeInvite();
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
