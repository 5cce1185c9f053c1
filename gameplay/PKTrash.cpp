/*
 * Draws the trash can and gives it tap feedback. Entering the scene adds the can sprite, unless a
 * child already holds its tag, and derives the touch rectangle from it. A tap greys the can and
 * shows a check mark, which is created on the first tap and then merely hidden and shown again
 * until the node leaves the scene. Both sprites can be missing when their frame is not loaded, so
 * the methods test for them before use.
 */
#include "gameplay/PKTrash.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

const int kCanTag = 0;
const ccColor3B kTrashPressed = {200, 200, 200};

} // namespace

PKTrash::PKTrash() : PKReachableItem(kKindTrash) { m_keyName = "trash"; }

PKTrash* PKTrash::create()
{
    PKTrash* trash = new PKTrash();
    trash->autorelease();
    return trash;
}

void PKTrash::onEnter()
{
    PKReachableItem::onEnter();
    CCSprite* can = static_cast<CCSprite*>(getChildByTag(kCanTag));
    if (!can) {
        can = CCSprite::createWithSpriteFrameName("trashNode.png");
        if (!can) {
            CCLOG("PKTrash: no sprite frame 'trashNode.png'");
            return;
        }
        addChild(can, 0, kCanTag);
    }
    // The can's box is in this node's coordinates, so the node's own scale still has to be
    // applied: a can 80 wide at scale 0.5 gives a rectangle 40 wide, and anchor 0.5 puts its left
    // edge 20 left of the node's x. Position and scale are read here, so set them before the node
    // enters the scene.
    CCSize size = can->boundingBox().size;
    size = CCSize(size.width * getScaleX(), size.height * getScaleY());
    const CCPoint& anchor = can->getAnchorPoint();
    m_touchRect = CCRect(getPositionX() - size.width * anchor.x, getPositionY() - size.height * anchor.y, size.width,
                         size.height);
}

void PKTrash::onExit()
{
    PKReachableItem::onExit();
    if (m_checkMark) {
        m_checkMark->removeFromParent();
        // The parent held the reference to the mark, so the pointer must not outlive the removal;
        // null makes the next tap create a new mark.
        m_checkMark = nullptr;
    }
}

void PKTrash::playTapEffect()
{
    if (CCSprite* can = static_cast<CCSprite*>(getChildByTag(kCanTag))) {
        // Without this, a second tap within 0.1 s would be cut short by the first flash's tint
        // back to white.
        can->stopAllActions();
        can->setColor(kTrashPressed);
        can->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(0.1f), CCTintTo::create(0, 255, 255, 255)));
    }
    if (m_checkMark) {
        // Cancels a hide still pending from hideCheckMarkLater, which would otherwise take away
        // the mark just shown.
        m_checkMark->stopAllActions();
        m_checkMark->setVisible(true);
        return;
    }
    m_checkMark = CCSprite::createWithSpriteFrameName("yes.png");
    if (!m_checkMark) {
        CCLOG("PKTrash: no sprite frame 'yes.png'");
        return;
    }
    m_checkMark->setScale(0.8f);
    addChild(m_checkMark, 2);
}

void PKTrash::reset()
{
    if (CCSprite* can = static_cast<CCSprite*>(getChildByTag(kCanTag))) {
        can->stopAllActions();
        can->setColor(ccWHITE);
    }
    if (m_checkMark) {
        m_checkMark->stopAllActions();
        m_checkMark->setVisible(false);
    }
}

void PKTrash::hideCheckMark()
{
    if (m_checkMark) m_checkMark->setVisible(false);
}

void PKTrash::hideCheckMarkLater()
{
    if (!m_checkMark) return;
    m_checkMark->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(0.2f), CCHide::create()));
}
