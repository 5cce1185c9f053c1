/*
 * Scrolls two edge columns of cloud images with the map. scrollBy scales the map's movement by
 * speed and passes it to shiftColumn for each column, which moves both images and then restacks
 * them if the screen's top or bottom would be left bare. The image positions are the only state,
 * so nothing accumulates however far the map scrolls.
 */
#include "ui/map/PKContinousClound.h"

#include "base/CCArray.h"
#include "director/CCDirector.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// Holds only for unscaled images anchored at their bottom edge, as makeColumn sets them up.
float top(CCNode* node) { return node->getPositionY() + node->getContentSize().height; }

} // namespace

PKContinousClound* PKContinousClound::create()
{
    auto* clouds = new PKContinousClound();
    if (!clouds->init()) {
        delete clouds;
        return nullptr;
    }
    clouds->autorelease();
    return clouds;
}

bool PKContinousClound::init()
{
    if (!CCNode::init()) return false;
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    m_left = makeColumn("cloudLeft.png", 0.f, 0.f);
    // Anchored at its right edge, the right column's images extend inward from the screen's side.
    m_right = makeColumn("cloudRight.png", visible.width, 1.f);
    return m_left && m_right;
}

CCNode* PKContinousClound::makeColumn(const char* frame, float x, float anchorX)
{
    CCNode* column = CCNode::create();
    column->setPosition(ccp(x, 0.f));
    addChild(column);
    CCSprite* first = CCSprite::createWithSpriteFrameName(frame);
    CCSprite* second = CCSprite::createWithSpriteFrameName(frame);
    if (!first || !second) {
        CCLOG("PKContinousClound: no sprite frame '%s'", frame);
        // A missing frame gives an empty column rather than null, so init still succeeds and
        // shiftColumn skips the column for having fewer than two children.
        return column;
    }
    // Dropping the fraction makes the images overlap slightly instead of leaving a seam: a height
    // of 300.5 puts the second at 300.
    float k = (float)(int)first->getContentSize().height;
    first->setAnchorPoint(ccp(anchorX, 0.f));
    first->setPosition(CCPointZero);
    second->setAnchorPoint(ccp(anchorX, 0.f));
    second->setPosition(ccp(0.f, k));
    column->addChild(first);
    column->addChild(second);
    return column;
}

void PKContinousClound::scrollBy(float dy)
{
    float d = speed * dy;
    float h = CCDirector::sharedDirector()->getVisibleSize().height;
    shiftColumn(m_left, d, h);
    shiftColumn(m_right, d, h);
}

void PKContinousClound::shiftColumn(CCNode* column, float d, float h)
{
    CCArray* children = column ? column->getChildren() : nullptr;
    if (!children || children->count() < 2) return;
    for (int i = (int)children->count() - 1; i >= 0; --i) {
        auto* image = static_cast<CCNode*>(children->objectAtIndex((unsigned)i));
        image->setPositionY(image->getPositionY() + d);
    }
    auto* a = static_cast<CCNode*>(children->objectAtIndex(children->count() - 1));
    auto* b = static_cast<CCNode*>(children->objectAtIndex(children->count() - 2));
    // Each image jumps at most once per event: first the one the gap calls for, then the
    // other one when the gap is still open.
    if (d <= 0.f) {
        // Moving down opens a gap at the top. With a screen 800 high and images 500 high, a at 299
        // and b at -201, a's top is 799, so b jumps from below to 799.
        if (top(a) < h && a->getPositionY() > b->getPositionY()) b->setPositionY(top(a));
        if (top(b) < h && b->getPositionY() > a->getPositionY()) a->setPositionY(top(b));
    } else {
        // Moving up opens a gap at the bottom: with a at 1 and b at 501, b drops to 1 - 500 =
        // -499.
        if (a->getPositionY() > 0.f && b->getPositionY() > a->getPositionY())
            b->setPositionY(a->getPositionY() - b->getContentSize().height);
        if (b->getPositionY() > 0.f && a->getPositionY() > b->getPositionY())
            a->setPositionY(b->getPositionY() - a->getContentSize().height);
    }
}
