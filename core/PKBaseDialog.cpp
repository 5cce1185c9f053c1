#include "core/PKBaseDialog.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <memory>

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "core/PKDialogDelegate.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKKeyHandler.h"
#include "core/PKMask.h"
#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// The dialogs are laid out in 1280 x 720 design coordinates around the content node.
const CCPoint kContentOffset(-640.0f, -360.0f);
// A dialog that hides this share of what a dialog under it draws covers that dialog.
constexpr float kCoveringShare = 0.75f;
// Points of a title that may stand under or beside a board before the board cuts it.
constexpr float kCutSlack = 2.f;
// A picture this share of the screen or more is a backdrop, not a dialog's board.
constexpr float kBackdropShare = 0.9f;

// Whether node is `ancestor` or lies under it.
bool isInside(CCNode* node, CCNode* ancestor)
{
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

// Whether the board `mine` hides most of what `theirs` draws.
bool coversMostOf(const CCRect& mine, const CCRect& theirs)
{
    const float area = theirs.size.width * theirs.size.height;
    const float x0 = std::max(theirs.getMinX(), mine.getMinX()), x1 = std::min(theirs.getMaxX(), mine.getMaxX());
    const float y0 = std::max(theirs.getMinY(), mine.getMinY()), y1 = std::min(theirs.getMaxY(), mine.getMaxY());
    return area > 0 && x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) >= kCoveringShare * area;
}

// The boxes of the visible texts under node, in world coordinates.
void collectTexts(CCNode* node, std::vector<CCRect>& texts)
{
    if (!node->isVisible()) return;
    if (dynamic_cast<CCLabelTTF*>(node) || dynamic_cast<CCLabelBMFont*>(node)) {
        const CCRect box = getDrawnWorldBox(node);
        if (box.size.width > 0 && box.size.height > 0) texts.push_back(box);
    }
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) collectTexts(static_cast<CCNode*>(child), texts);
}

// Whether the board `mine` cuts the title of a dialog under it (its topmost line of text): part
// of its letters under the board, part beside it, where it reads as the board's own heading
// cut off (the connect dialog's "Connecting" above the smaller identity picker's title).
bool cutsTitleOf(const CCRect& mine, CCNode* content)
{
    std::vector<CCRect> texts;
    collectTexts(content, texts);
    float top = -FLT_MAX;
    for (const CCRect& text : texts) top = std::max(top, text.getMaxY());
    for (const CCRect& text : texts) {
        if (text.getMaxY() < top - text.size.height / 2) continue; // below the title's line
        const float x0 = std::max(text.getMinX(), mine.getMinX()), x1 = std::min(text.getMaxX(), mine.getMaxX());
        const float y0 = std::max(text.getMinY(), mine.getMinY()), y1 = std::min(text.getMaxY(), mine.getMaxY());
        const bool under = x1 - x0 > kCutSlack && y1 - y0 > kCutSlack;
        const bool beside = text.getMinX() < mine.getMinX() - kCutSlack || text.getMaxX() > mine.getMaxX() + kCutSlack
            || text.getMinY() < mine.getMinY() - kCutSlack || text.getMaxY() > mine.getMaxY() + kCutSlack;
        if (under && beside) return true;
    }
    return false;
}

// The board of a dialog's content: its largest picture short of the whole screen (what the eye
// takes for the dialog; its close button and ribbon tails stand out of it), in world
// coordinates; what the content draws when it has none.
CCRect boardOf(CCNode* content)
{
    const CCSize screen = CCDirector::sharedDirector()->getVisibleSize();
    CCRect board;
    float most = 0;
    std::function<void(CCNode*)> visit = [&](CCNode* node) {
        if (!node->isVisible()) return;
        if (dynamic_cast<CCSprite*>(node) || dynamic_cast<extension::CCScale9Sprite*>(node)) {
            const CCRect box = getDrawnWorldBox(node);
            const float area = box.size.width * box.size.height;
            if (area > most && area < kBackdropShare * screen.width * screen.height) {
                most = area;
                board = box;
            }
        }
        if (dynamic_cast<CCLabelTTF*>(node)) return;
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) visit(static_cast<CCNode*>(child));
    };
    if (content) visit(content);
    return most > 0 ? board : getDrawnWorldBox(content);
}

// A board drawn above the running scene (an alert) and the dialogs it hides while it stays.
struct BoardAbove {
    CCRect board;
    std::vector<CCWeakRef> covered;
};

std::vector<std::shared_ptr<BoardAbove>>& boardsAbove()
{
    static std::vector<std::shared_ptr<BoardAbove>> boards;
    return boards;
}

} // namespace

PKBaseDialog::PKBaseDialog(PKDialogDelegate* delegate) : m_pDelegate(delegate)
{
    m_delegateObject.reset(dynamic_cast<CCObject*>(delegate));
}

PKDialogDelegate* PKBaseDialog::getDelegate() const
{
    if (m_delegateObject.isSet() && !m_delegateObject.get()) return nullptr;
    return m_pDelegate;
}

bool PKBaseDialog::initDialog(int maskTouchPriority)
{
    if (!CCLayerRGBA::init()) return false;
    m_fDuration = kShowDuration;
    m_pContentNode = nullptr;
    m_nDialogNumber = -1;
    m_contentOffset = kContentOffset;
    m_touchArea = CCRectZero;

    m_pMask = PKMask::create("rect.png", maskTouchPriority);
    if (m_pMask) {
        CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
        m_pMask->setPosition(ccp(visible.width / 2, visible.height / 2));
        addChild(m_pMask, 0);
    }
    m_bShowMoneyBar = true;
    return true;
}

void PKBaseDialog::onEnter()
{
    CCLayerRGBA::onEnter();
    if (m_bScaleOnEnter) {
        if (m_pContentNode) {
            m_pContentNode->setScale(getScreenScaleFactor() * m_fitScale);
        } else {
            CCLOG("PKBaseDialog: no content node to scale on enter");
        }
    }
    if (m_bUseBackKey) PKKeyHandler::getInstance()->pushDialog(this);
}

void PKBaseDialog::onExit()
{
    m_shown = false;
    uncoverDialogsUnder();
    CCLayerRGBA::onExit();
    if (m_bUseBackKey) PKKeyHandler::getInstance()->popDialog(this);
}

void PKBaseDialog::notifyDelegate(bool showing)
{
    if (PKDialogDelegate* delegate = getDelegate()) delegate->onDialogShown(showing ? m_bShowMoneyBar : false);
}

void PKBaseDialog::keepClearOfReservedBands()
{
    PKDialogDelegate* delegate = getDelegate();
    const float top = delegate ? delegate->getReservedTop(m_bShowMoneyBar) : 0.f;
    const float bottom = delegate ? delegate->getReservedBottom(m_bShowBanner) : 0.f;
    if (!m_pContentNode || (top <= 0.f && bottom <= 0.f)) return;
    // What the content draws, relative to its position, at its present scale.
    const CCRect drawn = getDrawnWorldBox(m_pContentNode);
    const float scale = m_pContentNode->getScale();
    if (drawn.size.height <= 0.f || scale <= 0.f) return;
    const CCPoint origin = m_pContentNode->getParent()
        ? m_pContentNode->getParent()->convertToWorldSpace(m_pContentNode->getPosition())
        : m_pContentNode->getPosition();
    const float high = (drawn.getMaxY() - origin.y) / scale;
    const float low = (drawn.getMinY() - origin.y) / scale;
    // The scale it will show at: onEnter scales it for the screen class when asked to.
    const float shown = m_bScaleOnEnter ? getScreenScaleFactor() * m_fitScale : scale;
    const float limitHigh = CCDirector::sharedDirector()->getVisibleSize().height - top;
    const float limitLow = bottom;
    if (origin.y + high * shown <= limitHigh && origin.y + low * shown >= limitLow) return;
    float fit = 1.f;
    if ((high - low) * shown > limitHigh - limitLow) fit = (limitHigh - limitLow) / ((high - low) * shown);
    // Centred between the strips when it had to shrink, else moved just clear of the one it met.
    float wanted = origin.y;
    if (fit < 1.f)
        wanted = (limitHigh + limitLow) / 2 - (high + low) / 2 * shown * fit;
    else if (origin.y + high * shown > limitHigh)
        wanted = limitHigh - high * shown;
    else
        wanted = limitLow - low * shown;
    m_pContentNode->setPositionY(m_pContentNode->getPositionY() + wanted - origin.y);
    if (fit < 1.f) {
        if (!m_bScaleOnEnter) {
            m_pContentNode->setScale(scale * fit);
        } else {
            m_fitScale *= fit;
            // Shown already (the show started from onEnter): the screen's scale is on it.
            if (isRunning()) m_pContentNode->setScale(getScreenScaleFactor() * m_fitScale);
        }
    }
}

void PKBaseDialog::showByFade()
{
    keepClearOfReservedBands();
    if (m_pContentNode) {
        m_pContentNode->runAction(CCSequence::create(CCFadeIn::create(m_fDuration),
                                                     CCCallFunc::create(this, callfunc_selector(PKBaseDialog::onShown)),
                                                     nullptr));
    }
    if (m_pMask) m_pMask->runAction(CCFadeIn::create(m_fDuration));
    notifyDelegate(true);
}

void PKBaseDialog::hideByFade()
{
    m_shown = false;
    uncoverDialogsUnder();
    if (m_pContentNode) {
        m_pContentNode->runAction(
            CCSequence::create(CCFadeOut::create(m_fDuration),
                               CCCallFunc::create(this, callfunc_selector(PKBaseDialog::onHideFinished)), nullptr));
    }
    notifyDelegate(false);
}

CCActionInterval* PKBaseDialog::eased(CCActionInterval* action, Easing easing)
{
    switch (easing) {
    case Easing::SineIn: return CCEaseSineIn::create(action);
    case Easing::BackOutInSineOut: return CCEaseSineOut::create(CCEaseBackOut::create(action));
    case Easing::None: break;
    }
    return action;
}

void PKBaseDialog::slideIn(const CCPoint& from, Easing easing)
{
    m_fDuration = kShowDuration;
    PKGameSound::getInstance()->playDialogFallSound();
    if (m_pContentNode) {
        m_pContentNode->stopAllActions();
        keepClearOfReservedBands();
        CCPoint rest = m_pContentNode->getPosition();
        m_pContentNode->setPosition(ccpAdd(rest, from));
        m_pContentNode->runAction(CCSequence::create(eased(CCMoveTo::create(m_fDuration, rest), easing),
                                                     CCCallFunc::create(this, callfunc_selector(PKBaseDialog::onShown)),
                                                     nullptr));
    }
    if (m_pMask) m_pMask->runAction(CCFadeIn::create(m_fDuration));
    notifyDelegate(true);
}

void PKBaseDialog::slideOut(const CCPoint& by, Easing easing)
{
    m_shown = false;
    uncoverDialogsUnder();
    PKGameSound::getInstance()->playDialogFallSound();
    if (m_pContentNode) {
        m_pContentNode->stopAllActions();
        CCPoint to = ccpAdd(m_pContentNode->getPosition(), by);
        m_pContentNode->runAction(
            CCSequence::create(eased(CCMoveTo::create(m_fDuration, to), easing),
                               CCCallFunc::create(this, callfunc_selector(PKBaseDialog::onHideFinished)), nullptr));
    }
    if (m_pMask) m_pMask->runAction(CCFadeOut::create(m_fDuration));
    notifyDelegate(false);
}

void PKBaseDialog::showFromLeft()
{
    slideIn(ccp(-CCDirector::sharedDirector()->getVisibleSize().width, 0), Easing::SineIn);
}

void PKBaseDialog::hideToLeft()
{
    slideOut(ccp(-CCDirector::sharedDirector()->getVisibleSize().width, 0), Easing::SineIn);
}

void PKBaseDialog::showFromRight()
{
    slideIn(ccp(CCDirector::sharedDirector()->getVisibleSize().width, 0), Easing::SineIn);
}

void PKBaseDialog::hideToRight()
{
    slideOut(ccp(CCDirector::sharedDirector()->getVisibleSize().width, 0), Easing::SineIn);
}

void PKBaseDialog::showFromTop()
{
    slideIn(ccp(0, CCDirector::sharedDirector()->getVisibleSize().height), Easing::BackOutInSineOut);
}

void PKBaseDialog::showFromBottom()
{
    slideIn(ccp(0, -CCDirector::sharedDirector()->getVisibleSize().height), Easing::BackOutInSineOut);
}

void PKBaseDialog::hideToBottom()
{
    m_fDuration = kQuickHideDuration;
    slideOut(ccp(0, -CCDirector::sharedDirector()->getVisibleSize().height), Easing::None);
}

void PKBaseDialog::hideToTop()
{
    m_fDuration = kQuickHideDuration;
    slideOut(ccp(0, CCDirector::sharedDirector()->getVisibleSize().height), Easing::None);
}

void PKBaseDialog::addContentOffset(CCNode* node)
{
    if (node) node->setPosition(ccpAdd(node->getPosition(), m_contentOffset));
}

void PKBaseDialog::onMaskTouched(CCObject* touch)
{
    auto* t = dynamic_cast<CCTouch*>(touch);
    if (!t) return;
    CCPoint location = t->getLocation();
    if (m_touchArea.containsPoint(location)) return;
    onTouchOutside(location);
}

void PKBaseDialog::onShown()
{
    m_shown = true;
    coverDialogsUnder();
    coverUnderShownDialogs();
    // A dialog that finishes showing under a board above the scene (an alert asked meanwhile)
    // is covered by it as those under it were.
    if (m_pContentNode && m_pContentNode->isShownInTree()) {
        const CCRect mine = getDrawnWorldBox(m_pContentNode);
        for (const std::shared_ptr<BoardAbove>& above : boardsAbove()) {
            if (!coversMostOf(above->board, mine) && !cutsTitleOf(above->board, m_pContentNode)) continue;
            m_pContentNode->setVisible(false);
            above->covered.emplace_back(m_pContentNode);
            break;
        }
    }
    onShowFinished();
}

void PKBaseDialog::coverUnderShownDialogs()
{
    // A dialog that finishes showing under one that had shown over it already (asked for while
    // this one slid in) is covered by it as those under it were.
    if (!m_pContentNode || !m_pContentNode->isShownInTree()) return;
    CCNode* root = this;
    while (root->getParent()) root = root->getParent();
    const CCRect mine = getDrawnWorldBox(m_pContentNode);
    PKBaseDialog* over = nullptr;
    std::function<void(CCNode*)> find = [&](CCNode* node) {
        CCArray* children = node->getChildren();
        for (unsigned int i = 0; children && i < children->count() && !over; ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            if (child == this || !child->isVisible()) continue;
            auto* dialog = dynamic_cast<PKBaseDialog*>(child);
            CCNode* content = dialog ? dialog->getContentNode() : nullptr;
            if (dialog && dialog->m_shown && content && content->isVisible() && CCNode::isDrawnBefore(this, dialog)
                && !isInside(dialog, m_pContentNode)) {
                const CCRect drawn = getDrawnWorldBox(content), board = boardOf(content);
                if (coversMostOf(drawn, mine) || coversMostOf(board, mine) || cutsTitleOf(drawn, m_pContentNode)
                    || cutsTitleOf(board, m_pContentNode))
                    over = dialog;
            }
            if (!over) find(child);
        }
    };
    find(root);
    if (!over) return;
    m_pContentNode->setVisible(false);
    over->m_covered.emplace_back(m_pContentNode);
}

std::function<void()> PKBaseDialog::coverUnderAbove(const CCRect& board)
{
    auto above = std::make_shared<BoardAbove>();
    above->board = board;
    above->covered = coverDialogs(CCDirector::sharedDirector()->getRunningScene(), board, nullptr);
    boardsAbove().push_back(above);
    return [above] {
        std::vector<std::shared_ptr<BoardAbove>>& boards = boardsAbove();
        boards.erase(std::remove(boards.begin(), boards.end(), above), boards.end());
        uncover(above->covered);
    };
}

void PKBaseDialog::coverDialogsUnder()
{
    if (!m_pContentNode || !getParent()) return;
    CCNode* root = this;
    while (root->getParent()) root = root->getParent();
    // What it draws hides most of a dialog under it (the store over the level book); its board
    // cuts the title of a smaller one's (its close button stands out above the board).
    for (const CCRect& mine : {getDrawnWorldBox(m_pContentNode), boardOf(m_pContentNode)}) {
        std::vector<CCWeakRef> covered = coverDialogs(root, mine, this);
        m_covered.insert(m_covered.end(), covered.begin(), covered.end());
    }
}

std::vector<CCWeakRef> PKBaseDialog::coverDialogs(CCNode* root, const CCRect& mine, CCNode* over)
{
    std::vector<CCWeakRef> covered;
    if (!root || mine.size.width <= 0) return covered;
    // Every dialog drawn before this one in the scene: siblings, and also the dialog this one
    // was opened from (a connect dialog is a child of the title panel or the settings) or one
    // on another layer (the identity picker stands on the scene over a connect dialog).
    std::vector<PKBaseDialog*> under;
    std::function<void(CCNode*)> collect = [&](CCNode* node) {
        CCArray* children = node->getChildren();
        if (!children) return;
        for (CCObject* object : *children) {
            auto* child = static_cast<CCNode*>(object);
            if (child == over || !child->isVisible()) continue;
            if (auto* dialog = dynamic_cast<PKBaseDialog*>(child);
                dialog && (!over || CCNode::isDrawnBefore(dialog, over)))
                under.push_back(dialog);
            collect(child);
        }
    };
    collect(root);
    for (PKBaseDialog* dialog : under) {
        CCNode* content = dialog->getContentNode();
        if (!content || !content->isShownInTree() || (over && isInside(over, content))) continue;
        if (!coversMostOf(mine, getDrawnWorldBox(content)) && !cutsTitleOf(mine, content)) continue;
        content->setVisible(false);
        covered.emplace_back(content);
    }
    return covered;
}

void PKBaseDialog::uncoverDialogsUnder() { uncover(m_covered); }

void PKBaseDialog::uncover(std::vector<CCWeakRef>& covered)
{
    for (const CCWeakRef& weak : covered)
        if (auto* content = dynamic_cast<CCNode*>(weak.get())) content->setVisible(true);
    covered.clear();
}
