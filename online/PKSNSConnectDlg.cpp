/*
 * Runs one connection attempt through three screens drawn on a shared panel and button layer.
 * Login answers arrive by notification and cloud sync answers through the sync delegate calls;
 * both end in showSuccess or showFailed, which build their screen in showResult. A timer covers
 * the connecting screen, and retry goes back to it. The pictures are created once, retained, and
 * moved from screen to screen. The opener hears login results as they come, but the final outcome
 * only after the dialog has slid away, decided by m_bSucceeded.
 */
#include "online/PKSNSConnectDlg.h"

#include <algorithm>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCString.h"
#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKDataSync.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "online/PKSNSConnectDelegate.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kLoginEvent = "cvsns_event_login";
const char* const kLogoutEvent = "cvsns_event_logout";
const float kTitleSize = 54.f;
// Room kept free at each end of the title for the close button on the board's corner.
const float kConnectCloseClearance = 60.f;
const float kButtonCaptionSize = 34.f;
const float kConnectButtonScale = 0.9f;
const ccColor3B kLineColour = {77, 38, 31};
// Between the result's mark and the title beside it, at a board of kBoardHeight.
const float kMarkGap = 12.f;

// The pictures the screens show, in the order they are kept.
enum Picture { kConnectIcon, kCross, kPhone1, kPhone2, kNetworkIcon, kSelectSign, kPictureCount };
const char* const kPictureFrames[kPictureCount]
    = {"connectIcon.png", "cross.png", "phone1.png", "phone2.png", "fbIcon.png", "selectSign.png"};

// The cast gives null for a missing object or one of another type, so both count as false.
bool isTrue(CCObject* value)
{
    auto* flag = dynamic_cast<CCBool*>(value);
    return flag && flag->getValue();
}

// A kept picture shown again: out of its last screen, into the panel.
CCSprite* place(CCSprite* picture, CCNode* panel, const CCPoint& at)
{
    if (!picture) return nullptr;
    // A node can have only one parent. Leaving the old one drops that parent's reference, which
    // the picture survives because the dialog retains it.
    picture->removeFromParent();
    picture->setPosition(at);
    panel->addChild(picture);
    return picture;
}

// A missing picture measures zero, so the layout sums below still work without it.
float pictureWidth(CCSprite* picture) { return picture ? picture->getContentSize().width : 0.f; }
float heightOf(CCSprite* picture) { return picture ? picture->getContentSize().height : 0.f; }

} // namespace

PKSNSConnectDlg::PKSNSConnectDlg(PKSNSConnectDelegate* delegate) : PKBaseDialog(nullptr), m_pConnectDelegate(delegate)
{
    // The weak reference can only watch a CCObject. A delegate that is none leaves it empty, and
    // delegate() then relies on the raw pointer alone.
    m_connectDelegateObject.reset(dynamic_cast<CCObject*>(delegate));
    // The board is sized for the window already.
    setScaleOnEnter(false);
}

PKSNSConnectDlg::~PKSNSConnectDlg()
{
    // Asks for an existing instance only, so that closing a dialog never creates the sync object
    // just to be forgotten by it.
    if (PKDataSync* sync = PKDataSync::getInstanceIfAny()) sync->forgetDelegate(this);
    if (m_bObserving) CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    // Balances the retains in init. After an early init failure these members are still null and
    // the macro skips them.
    for (CCSprite* picture : m_pictures) CC_SAFE_RELEASE(picture);
    CC_SAFE_RELEASE(m_pConnecting);
    CC_SAFE_RELEASE(m_pSignal);
}

PKSNSConnectDlg* PKSNSConnectDlg::create(PKSNSConnectDelegate* delegate)
{
    auto* dialog = new PKSNSConnectDlg(delegate);
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

PKSNSConnectDelegate* PKSNSConnectDlg::delegate() const
{
    // A watched object that is gone gives null, so callers must test the result each time. A
    // reference that was never set falls through to the raw pointer, whose owner has to outlive
    // the dialog.
    if (m_connectDelegateObject.isSet() && !m_connectDelegateObject.get()) return nullptr;
    return m_pConnectDelegate;
}

bool PKSNSConnectDlg::init()
{
    if (!initDialog(kTouchPriority)) return false;
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    // The board follows the window's height alone: at 720 it is 680 x 480, at 1080 the scale is
    // 1.5 and it becomes 1020 x 720.
    float scale = win.height / 720.f;
    m_boardSize = CCSize(kBoardWidth * scale, kBoardHeight * scale);

    CCNode* content = CCNode::create();
    content->setPosition(ccp(win.width / 2, win.height / 2));
    addChild(content, 1);
    setContentNode(content);

    CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("dialogBoard6.png");
    if (!board) return false;
    board->setPreferredSize(m_boardSize);
    board->setAnchorPoint(ccp(0.5f, 0.5f));
    content->addChild(board);
    m_pPanel = CCNode::create();
    m_pPanel->setAnchorPoint(ccp(0.5f, 0.5f));
    // The panel's origin lies on the board's centre. The button layer, with its zero size, has its
    // origin on the same point, so positions in both are offsets from the middle of the board.
    m_pPanel->setPosition(ccp(m_boardSize.width / 2, m_boardSize.height / 2));
    board->addChild(m_pPanel);
    m_pButtons = PKButtonLayer::create(kTouchPriority, true);
    m_pButtons->ignoreAnchorPointForPosition(false);
    m_pButtons->setAnchorPoint(ccp(0.5f, 0.5f));
    m_pButtons->setContentSize(CCSizeZero);
    content->addChild(m_pButtons, 2);

    // The extra reference keeps each picture alive while removeAllChildren empties the panel
    // between screens.
    for (int i = 0; i < kPictureCount; ++i) {
        m_pictures[i] = CCSprite::createWithSpriteFrameName(kPictureFrames[i]);
        CC_SAFE_RETAIN(m_pictures[i]);
    }
    m_pConnecting = PKArmatureEffects::create(kConnectingEffect);
    CC_SAFE_RETAIN(m_pConnecting);
    m_pSignal = PKArmatureEffects::create(kSignalEffect);
    CC_SAFE_RETAIN(m_pSignal);

    // The panel is filled before the dialog slides in. A player already logged in starts the sync
    // here; otherwise the login waits for onShowFinished.
    showConnecting();
    showFromBottom();
    return true;
}

CCLabelTTF* PKSNSConnectDlg::createTitle(const char* key, float besideWidth) const
{
    // The title stands on the plain cream board (no ribbon): slate, and clear of the close
    // button in the board's top right corner.
    CCLabelTTF* title = PKLabelFactory::createHeaderLabel(getLocalizedString(key), kTitleSize);
    // The clearance is taken at both ends to keep the title centred. A board 680 wide with nothing
    // beside the title leaves 680 - 120 = 560.
    PKLabelFit::setTitleOnBoard(title, m_boardSize, m_boardSize.width - 2 * kConnectCloseClearance - besideWidth);
    return title;
}

void PKSNSConnectDlg::showConnecting()
{
    m_pPanel->removeAllChildren();
    m_pButtons->removeAllChildren();
    m_screen = kScreenConnecting;
    m_pPanel->addChild(createTitle("net_connecting"));
    CCSprite* icon = m_pictures[kNetworkIcon];
    float iconWidth = pictureWidth(icon);
    // Icon and animation mirror each other, 1.5 icon widths in from the edges: with a board of 680
    // and an icon of 80 they stand at -220 and 220.
    place(icon, m_pPanel, ccp(1.5f * iconWidth - m_boardSize.width / 2, 0));
    if (m_pConnecting) {
        m_pConnecting->removeFromParent();
        m_pConnecting->setPosition(ccp(m_boardSize.width / 2 - 1.5f * iconWidth, 0));
        m_pPanel->addChild(m_pConnecting);
        // Plays the first movement in a loop; the last argument asks for the repeat.
        m_pConnecting->getAnimation()->playWithIndex(0, -1, -1, 1);
    }
    // Whatever the login or the pass do, the screen does not wait for ever.
    unschedule(schedule_selector(PKSNSConnectDlg::onConnectTimeout));
    scheduleOnce(schedule_selector(PKSNSConnectDlg::onConnectTimeout), kConnectTimeout);
    if (CVSNSController::getInstance()->isLoggedIn()) startSync();
}

void PKSNSConnectDlg::startSync()
{
    // Cleared before the call, because an answer given inside sync() sets the flag through
    // onDataSyncSuccess and must not be overwritten.
    m_bBusy = false;
    PKDataSync::getInstance()->sync(this);
    // A pass done within the hour is not run again and nothing answers: the records are in
    // line with the cloud already.
    if (!PKDataManager::getInstance()->isSyncRunning())
        scheduleOnce(schedule_selector(PKSNSConnectDlg::onSyncSkipped), 0);
}

// A skipped pass takes the same way as a finished one, with false because no cloud records were
// applied.
void PKSNSConnectDlg::onSyncSkipped(float) { onDataSyncSuccess(false); }

void PKSNSConnectDlg::onConnectTimeout(float)
{
    if (m_screen != kScreenConnecting) return;
    CCLOG("connect: no answer within %.0f s", kConnectTimeout);
    m_failureKey = "net_timeout";
    // Logged in, it was the cloud save that did not answer.
    m_failureTitleKey = CVSNSController::getInstance()->isLoggedIn() ? "net_not_saved" : "net_fail";
    // showResult reads both keys while it builds the screen, so they have to be set first.
    showFailed();
}

void PKSNSConnectDlg::onShowFinished()
{
    if (!m_bObserving) {
        CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
        // The observers are in place before login() is called, so even an immediate answer is
        // heard. The flag keeps a second call from registering them twice.
        center->addObserver(this, callfuncO_selector(PKSNSConnectDlg::onLogin), kLoginEvent, nullptr);
        center->addObserver(this, callfuncO_selector(PKSNSConnectDlg::onLogout), kLogoutEvent, nullptr);
        m_bObserving = true;
    }
    if (!CVSNSController::getInstance()->isLoggedIn()) CVSNSController::getInstance()->login();
}

void PKSNSConnectDlg::onLogin(CCObject* value)
{
    bool ok = isTrue(value);
    if (ok) {
        // A good login leaves the connecting screen up; only the sync's answer or the timeout
        // replaces it.
        startSync();
    } else {
        // Its cause, as the player reads it: a missing secret is not an unreachable service.
        m_failureKey = CVSNSController::loginFailureTextKey(CVSNSController::getInstance()->getLoginFailure());
        m_failureTitleKey = "net_fail";
        showFailed();
    }
    if (PKSNSConnectDelegate* d = delegate()) d->onLogin(ok);
}

void PKSNSConnectDlg::onLogout(CCObject* value)
{
    // A logout is only passed on; neither the screen nor m_bSucceeded changes.
    if (PKSNSConnectDelegate* d = delegate()) d->onLogout(isTrue(value));
}

void PKSNSConnectDlg::showNextFrame(SEL_CallFunc screen)
{
    // An instant action runs at the action manager's next step.
    runAction(CCCallFunc::create(this, screen));
}

void PKSNSConnectDlg::onDataSyncSuccess(bool)
{
    // Whether the cloud replaced the records or not, the taps wait for the success screen.
    m_bBusy = true;
    showNextFrame(callfunc_selector(PKSNSConnectDlg::showSuccess));
}

void PKSNSConnectDlg::onDataSyncFailed()
{
    // Logged in; the cloud copy of the records is what failed.
    m_failureKey = "net_sync_failed";
    // Not "Connection failed" over "Logged in, but ...": the login worked.
    m_failureTitleKey = "net_not_saved";
    showNextFrame(callfunc_selector(PKSNSConnectDlg::showFailed));
}

float PKSNSConnectDlg::addCaptionButton(const char* captionKey, SEL_MenuHandler handler)
{
    PKButtonImage* button = PKButtonImage::create("dialogBtn5.png", this, handler);
    // Without a button the board's bottom edge is returned, so showResult still has a lower limit
    // for its text.
    if (!button) return -m_boardSize.height / 2;
    button->setLabelNode(PKLabelFactory::createButtonLabel(getLocalizedString(captionKey), kButtonCaptionSize), 1.f);
    button->setScale(kConnectButtonScale);
    // The centre sits 0.6 button heights above the board's foot: a button 100 high on a board 480
    // high gets y = 60 - 240 = -180.
    button->setPosition(ccp(0, 0.6f * button->getContentSize().height - m_boardSize.height / 2));
    m_pButtons->addChild(button);
    return button->getPositionY();
}

void PKSNSConnectDlg::showResult(bool ok)
{
    m_pPanel->removeAllChildren();
    m_pButtons->removeAllChildren();
    unschedule(schedule_selector(PKSNSConnectDlg::onConnectTimeout));
    // A skip report still waiting would otherwise put the success screen over this one.
    unschedule(schedule_selector(PKSNSConnectDlg::onSyncSkipped));
    m_screen = ok ? kScreenSuccess : kScreenFailed;

    // The tick (or the cross) right before the title, the two centred on the board together.
    CCSprite* mark = m_pictures[ok ? kSelectSign : kCross];
    const float markWidth = pictureWidth(mark);
    const float markGap = kMarkGap * m_boardSize.height / kBoardHeight;
    CCLabelTTF* title = createTitle(ok ? "net_success" : m_failureTitleKey, mark ? markWidth + markGap : 0.f);
    m_pPanel->addChild(title);
    const CCRect titleInk = PKLabelFit::inkIn(title);
    if (mark) {
        // Mark, gap and title ink are centred as one group. With 40, 12 and 200, left is -126, the
        // mark's centre -106, and the ink runs from -74 to 126.
        const float left = -(markWidth + markGap + titleInk.size.width) / 2;
        // Shifts the label by the distance its ink has to travel, since the ink need not begin at
        // the label's own edge.
        title->setPositionX(title->getPositionX() + left + markWidth + markGap - titleInk.getMinX());
        place(mark, m_pPanel, ccp(left + markWidth / 2, titleInk.getMidY()));
    }
    // The ink was measured before the sideways shift, which leaves the heights used here valid.
    // The lower foot of title and mark counts.
    const float titleBottom = std::min(titleInk.getMinY(), titleInk.getMidY() - heightOf(mark) / 2);

    CCSprite* network = m_pictures[kNetworkIcon];
    CCSprite* link = m_pictures[kConnectIcon];
    CCSprite* phone = m_pictures[ok ? kPhone1 : kPhone2];
    float tallest = std::max({heightOf(network), heightOf(link), heightOf(phone)});
    float rowY = titleBottom - 0.4f * title->getContentSize().height - tallest / 2;
    // Leaves half a link width between neighbours: with a link of 100 and a network icon of 80,
    // the icon's centre is -140 and its right edge -100, while the link begins at -50.
    place(network, m_pPanel, ccp(-(pictureWidth(link) + pictureWidth(network) / 2), rowY));
    place(link, m_pPanel, ccp(0, rowY));
    place(phone, m_pPanel, ccp(pictureWidth(link) + pictureWidth(phone) / 2, rowY));
    float rowBottom = rowY - tallest / 2;

    // Success offers OK alone; failure offers retry and a corner button that shares OK's handler.
    // What the opener hears depends on m_bSucceeded, not on the button.
    float buttonY = ok ? addCaptionButton("OK", menu_selector(PKSNSConnectDlg::onOkButton))
                       : addCaptionButton("net_retry", menu_selector(PKSNSConnectDlg::onRetry));
    if (!ok) {
        if (PKButtonImage* close
            = PKButtonImage::create("closeBtn.png", this, menu_selector(PKSNSConnectDlg::onOkButton))) {
            close->setPosition(ccp(m_boardSize.width / 2, m_boardSize.height / 2));
            m_pButtons->addChild(close);
        }
    }

    float lineBottom = buttonY + heightOf(mark) / 2;
    float lineY = (rowBottom + lineBottom) / 2;

    float scale = CCDirector::sharedDirector()->getWinSize().height / 720.f;
    // The extra 100 lets long text run 50 past the free space above and below, while centring
    // keeps short text between icon row and button. From -20 down to -150 the box is 230 high
    // around -85.
    CCSize box(m_boardSize.width - 3 * markWidth, rowBottom - lineBottom + 100);
    CCLabelTTF* line = CCLabelTTF::create(getLocalizedString(ok ? "net_progress_synchronized" : m_failureKey), "Arial",
                                          30 * scale, box, kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    line->setColor(kLineColour);
    line->setPosition(ccp(0, lineY));
    if (CCNode* old = m_pPanel->getChildByTag(kTagText)) old->removeFromParent();
    m_pPanel->addChild(line, 10, kTagText);
}

void PKSNSConnectDlg::showSuccess()
{
    showResult(true);
    PKMapScene::refreshRunningMap();
    // The success screen is up, so OK may close the dialog from here on.
    m_bBusy = false;
    m_bSucceeded = true;
}

void PKSNSConnectDlg::showFailed()
{
    showResult(false);
    // Closing from this screen reports onConnectClosed, unless a retry succeeds first.
    m_bSucceeded = false;
}

void PKSNSConnectDlg::onOkButton(CCObject*)
{
    if (m_bBusy) return;
    if (m_pConnecting) m_pConnecting->getAnimation()->stop();
    // A second tap during the slide must not start another hide.
    m_pButtons->setEnabled(false);
    hideToBottom();
}

void PKSNSConnectDlg::onRetry(CCObject*)
{
    showConnecting();
    // When logged in, showConnecting has already started the sync, so only a logged-out player
    // needs the login. The observers from the first showing still listen.
    if (!CVSNSController::getInstance()->isLoggedIn()) CVSNSController::getInstance()->login();
}

void PKSNSConnectDlg::onHideFinished()
{
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    m_bObserving = false;
    // A pass still running answers nobody.
    if (PKDataSync* sync = PKDataSync::getInstanceIfAny()) sync->forgetDelegate(this);
    unscheduleAllSelectors();
    PKSNSConnectDelegate* told = delegate();
    bool succeeded = m_bSucceeded;
    // Removal may drop the last outside reference, so the dialog holds itself until the opener has
    // been told. The opener is called last, when the dialog has left the tree and listens to
    // nothing more.
    retain();
    removeFromParent();
    if (told) {
        if (succeeded) {
            told->onConnectSucceeded();
        } else {
            told->onConnectClosed();
        }
    }
    release();
}
