#include "gameplay/PKCustomMask.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKGameUtils.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "extensions/CCScale9Sprite.h"
#include "misc_nodes/CCClippingNode.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The white shapes of masks and holes.
constexpr const char* kShapeSheet = "ui.plist";
constexpr float kHoleStencilScale = 0.00001f;

} // namespace

PKCustomMask* PKCustomMask::create()
{
    auto* mask = new PKCustomMask();
    if (!mask->init()) {
        delete mask;
        return nullptr;
    }
    mask->autorelease();
    return mask;
}

PKCustomMask* PKCustomMask::create(const CCPoint& cornerA, const CCPoint& cornerB)
{
    auto* mask = new PKCustomMask();
    if (!mask->initWithRect(cornerA, cornerB)) {
        delete mask;
        return nullptr;
    }
    mask->autorelease();
    return mask;
}

bool PKCustomMask::init()
{
    if (!CCNodeRGBA::init()) return false;
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kShapeSheet);
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    // The dialogs' dark veil image (the white "rect.png" frame of the shape sheet shares its
    // name with it, and the first one loaded would win).
    m_veil = CCSprite::create("rect.png");
    if (!m_veil) return false;
    m_veil->setAnchorPoint(CCPointZero);
    CCSize size = m_veil->getContentSize();
    m_veil->setScaleX(window.width / size.width);
    m_veil->setScaleY(window.height / size.height);
    m_clipNode = CCClippingNode::create();
    m_clipNode->setInverted(true);
    m_clipNode->setAlphaThreshold(0.05f);
    m_clipNode->addChild(m_veil);
    addChild(m_clipNode);

    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(kArrowFile);
    PKArmatureFileRegistry::addFile(kArrowFile);
    m_arrow = CCArmature::create(getFileBaseName(kArrowFile).c_str());
    if (m_arrow) {
        m_arrow->getAnimation()->playWithIndex(0);
        addChild(m_arrow, 1);
    }
    clearHole();
    return true;
}

bool PKCustomMask::initWithRect(const CCPoint& cornerA, const CCPoint& cornerB)
{
    if (!init()) return false;
    setRectHole(cornerA, cornerB);
    return true;
}

bool PKCustomMask::initWithCircle(const CCPoint& centre, float radius)
{
    if (!init()) return false;
    setCircleHole(centre, radius);
    return true;
}

CCNode* PKCustomMask::getStencil() const { return m_clipNode ? m_clipNode->getStencil() : nullptr; }

void PKCustomMask::clearHole()
{
    m_holeMode = kNoHole;
    if (CCSprite* dot = CCSprite::createWithSpriteFrameName("circle.png")) {
        dot->setPosition(CCPointZero);
        dot->setScale(kHoleStencilScale);
        m_clipNode->setStencil(dot);
    }
    if (m_arrow) m_arrow->setVisible(false);
}

void PKCustomMask::setRectHole(const CCPoint& a, const CCPoint& b)
{
    m_holeMode = kRectHole;
    CCSize hole(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
    CCPoint centre((a.x + b.x) / 2.f, (a.y + b.y) / 2.f);
    if (CCScale9Sprite* shape = CCScale9Sprite::createWithSpriteFrameName("roundRect.png")) {
        shape->setPreferredSize(hole);
        shape->setPosition(centre);
        m_clipNode->setStencil(shape);
    }
    if (!m_arrow) return;
    const float u = getScreenScaleFactor();
    const float half = hole.height / 2.f;
    // No room above the hole: the arrow points at it from the side facing the middle of the
    // screen. Below a tall hole near the top (a customer) it would start from whatever stands
    // under it (a pan) and seem to point at that.
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    m_arrow->setScaleY(1.f);
    if (centre.y + half + 100.f > win.height) {
        bool fromRight = centre.x < win.width / 2.f;
        float x = fromRight ? centre.x + hole.width / 2.f + 80.f * u : centre.x - hole.width / 2.f - 80.f * u;
        m_arrow->setPosition(ccp(x, centre.y));
        m_arrow->setRotation(fromRight ? 90.f : -90.f); // the arrow points down; turned to point sideways
    } else {
        m_arrow->setPosition(ccp(centre.x, centre.y + half + 80.f * u));
        m_arrow->setRotation(0.f);
    }
    m_arrow->setVisible(true);
}

void PKCustomMask::setCircleHole(const CCPoint& centre, float radius)
{
    m_holeMode = kCircleHole;
    if (CCSprite* disc = CCSprite::createWithSpriteFrameName("circle.png")) {
        disc->setPosition(centre);
        disc->setScale(2.f * radius / disc->getContentSize().width);
        m_clipNode->setStencil(disc);
    }
    if (!m_arrow) return;
    m_arrow->setPosition(ccp(centre.x, centre.y + 80.f * getScreenScaleFactor() + radius));
    m_arrow->setScaleY(1.f);
    m_arrow->setRotation(0.f);
    m_arrow->setVisible(true);
}

bool PKCustomMask::isInHole(const CCPoint& point) const
{
    CCNode* stencil = getStencil();
    if (!stencil) return false;
    switch (m_holeMode) {
    case kRectHole: return stencil->boundingBox().containsPoint(point);
    case kCircleHole:
        return ccpDistance(point, stencil->getPosition())
            <= stencil->getContentSize().width * stencil->getScaleX() / 2.f;
    default: return false;
    }
}

void PKCustomMask::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    if (m_veil) m_veil->setOpacity(opacity);
    if (m_arrow) m_arrow->setOpacity(opacity);
}

void PKCustomMask::onEnter()
{
    CCNodeRGBA::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void PKCustomMask::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCNodeRGBA::onExit();
}

bool PKCustomMask::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (m_holeMode == kNoHole) {
        passTouch();
        return true; // the step passes; nothing below is touched
    }
    if (isInHole(touch->getLocation())) {
        passTouch();
        return false; // the game below gets the touch
    }
    return true;
}

void PKCustomMask::passTouch()
{
    // The manager holds the mask; observers may show it again at once.
    retain();
    removeFromParent();
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationTouchedTarget);
    release();
}
