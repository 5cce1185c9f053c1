#include "gameplay/PKCustomMask.h"

#include <algorithm>
#include <cmath>

#include "base/ccMacros.h"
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
// The arrow's animation lifts it back by up to 18 points along its length.
constexpr float kArrowBob = 20.f;
// Room kept between an arrow inside a hole and the hole's edge.
constexpr float kInsideMargin = 4.f;

float overlapArea(const CCRect& a, const CCRect& b)
{
    float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0.f;
}

// Where the arrow goes: its position, its turn (clockwise degrees) and its y scale.
struct ArrowPlace {
    CCPoint position;
    float rotation;
    float scaleY;
};

// The box the arrow covers at a place over its whole bob, `picture` being its unturned box
// round its position.
CCRect arrowCover(const CCRect& picture, const ArrowPlace& place)
{
    const float radians = CC_DEGREES_TO_RADIANS(place.rotation);
    const float c = std::cos(radians), s = std::sin(radians);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (float bob : {0.f, kArrowBob})
        for (float x : {picture.getMinX(), picture.getMaxX()})
            for (float y : {picture.getMinY() + bob, picture.getMaxY() + bob}) {
                float fy = y * place.scaleY;
                // Turned clockwise.
                float wx = x * c + fy * s, wy = -x * s + fy * c;
                minX = std::min(minX, wx);
                maxX = std::max(maxX, wx);
                minY = std::min(minY, wy);
                maxY = std::max(maxY, wy);
            }
    return CCRect(place.position.x + minX, place.position.y + minY, maxX - minX, maxY - minY);
}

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
        m_arrowBox = m_arrow->boundingBox();
        m_arrowBox.origin = ccpSub(m_arrowBox.origin, m_arrow->getPosition());
        if (m_arrowBox.size.width <= 0 || m_arrowBox.size.height <= 0) m_arrowBox = CCRect(-36, -48, 72, 96);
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

void PKCustomMask::setRectHole(const CCPoint& a, const CCPoint& b, bool arrowMayGoInside)
{
    m_holeMode = kRectHole;
    CCSize hole(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
    CCPoint centre((a.x + b.x) / 2.f, (a.y + b.y) / 2.f);
    if (CCScale9Sprite* shape = CCScale9Sprite::createWithSpriteFrameName("roundRect.png")) {
        shape->setPreferredSize(hole);
        shape->setPosition(centre);
        m_clipNode->setStencil(shape);
    }
    placeArrow(CCRect(centre.x - hole.width / 2.f, centre.y - hole.height / 2.f, hole.width, hole.height),
               arrowMayGoInside);
}

void PKCustomMask::placeArrow(const CCRect& hole, bool mayGoInside)
{
    if (!m_arrow) return;
    const float u = getScreenScaleFactor();
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    // The item it shows when the hole holds more (the chef at it, the counter before a
    // customer); the hole itself otherwise.
    const CCRect target = m_arrowAim.size.width > 0 && m_arrowAim.size.height > 0 ? m_arrowAim : hole;
    const float cx = target.getMidX(), cy = target.getMidY();
    // Above, as a rule; beside it on the side of the screen's middle, then on the other; below
    // it, pointing up. Each centred on its side first, then moved a quarter of the side either
    // way to pass what stands next to the hole. Last, when allowed, over the hole's lower part
    // pointing up, so that it starts from the item it shows rather than from another.
    const bool rightFirst = cx < win.width / 2.f;
    const float qx = target.size.width / 4.f, qy = target.size.height / 4.f;
    std::vector<ArrowPlace> places;
    for (float shift : {0.f, -1.f, 1.f}) {
        const ArrowPlace right {ccp(target.getMaxX() + 80.f * u, cy + shift * qy), 90.f, 1.f};
        const ArrowPlace left {ccp(target.getMinX() - 80.f * u, cy + shift * qy), -90.f, 1.f};
        places.push_back({ccp(cx + shift * qx, target.getMaxY() + 80.f * u), 0.f, 1.f});
        places.push_back(rightFirst ? right : left);
        places.push_back(rightFirst ? left : right);
        places.push_back({ccp(cx + shift * qx, target.getMinY() - 80.f * u), 0.f, -1.f});
    }
    if (mayGoInside) {
        // Its tail just above the hole's lower edge: the tail is at -(box top) when flipped.
        places.push_back({ccp(cx, hole.getMinY() + kInsideMargin + m_arrowBox.getMaxY() + kArrowBob), 0.f, -1.f});
    }
    const CCRect screen(0, 0, win.width, win.height);
    const ArrowPlace* chosen = nullptr;
    float least = 0;
    for (const ArrowPlace& place : places) {
        CCRect cover = arrowCover(m_arrowBox, place);
        bool onScreen = cover.getMinX() >= 0 && cover.getMinY() >= 0 && cover.getMaxX() <= screen.getMaxX()
            && cover.getMaxY() <= screen.getMaxY();
        if (!onScreen) continue;
        if (&place == &places.back() && mayGoInside
            && (cover.getMinY() < hole.getMinY() || cover.getMaxY() > hole.getMaxY()))
            continue; // the hole is too short to hold it
        float covered = 0;
        for (const CCRect& rect : m_keepClear) covered += overlapArea(cover, rect);
        if (!chosen || covered < least) {
            chosen = &place;
            least = covered;
        }
        if (covered <= 0) break;
    }
    const ArrowPlace fallback = places.front();
    if (!chosen) chosen = &fallback;
    m_arrow->setPosition(chosen->position);
    m_arrow->setRotation(chosen->rotation);
    m_arrow->setScaleY(chosen->scaleY);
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
    placeArrow(CCRect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius), false);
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
