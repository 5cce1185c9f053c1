/*
 * Draws a page node once into an offscreen texture and wraps the result in a sprite whose quad can
 * be bent like a turning page. The page is only borrowed for the drawing: its parent, order, tag,
 * anchor, position and visibility are saved, changed and put back. Folding then moves vertices and
 * never redraws the page.
 */
#include "ui/level/PKPageSprite.h"

#include <algorithm>
#include <cmath>

#include "director/CCDirector.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCEGLView.h"

using namespace cocos2d;

PKPageSprite* PKPageSprite::create(CCNode* page, const CCSize& size)
{
    if (!page) return nullptr;
    CCRenderTexture* target = CCRenderTexture::create(
        (int)size.width, (int)size.height, kCCTexture2DPixelFormat_RGBA8888, 0x88F0 /* depth 24, stencil 8 */);
    if (!target) return nullptr;

    // The page is drawn alone at its own size: out of its parent (so clipping views inside it
    // compute their boxes without the book's scale and place) and with the view's scale
    // factors at 1, as the texture takes points 1:1. Both come back afterwards.
    page->retain();
    CCNode* parent = page->getParent();
    int zOrder = page->getZOrder();
    int tag = page->getTag();
    if (parent) page->removeFromParentAndCleanup(false);
    CCPoint anchor = page->getAnchorPoint();
    CCPoint position = page->getPosition();
    page->setAnchorPoint(CCPointZero);
    page->setPosition(CCPointZero);
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    float scaleX = view ? view->getScaleX() : 1.f;
    float scaleY = view ? view->getScaleY() : 1.f;
    if (view) view->setScaleFactors(1.f, 1.f);
    bool visible = page->isVisible();
    // A hidden node is skipped by visit, so the page is shown for the length of the drawing.
    page->setVisible(true);
    target->beginWithClear(0, 0, 0, 0);
    page->visit();
    target->end();
    page->setVisible(visible);
    if (view) view->setScaleFactors(scaleX, scaleY);
    page->setAnchorPoint(anchor);
    page->setPosition(position);
    if (parent) parent->addChild(page, zOrder, tag);
    page->release();

    auto* sprite = new PKPageSprite();
    if (!sprite->initWithTexture(target->getSprite()->getTexture())) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    // A render texture holds its rows bottom up, so the sprite is flipped to stand upright.
    sprite->setFlipY(true);
    sprite->m_foldWidth = size.width;
    sprite->m_lift = size.width * 0.25f;
    return sprite;
}

void PKPageSprite::setFold(float k)
{
    k = std::clamp(k, -1.f, 1.f);
    if (m_foldWidth <= 0) return;
    float x = m_foldWidth * k;
    // The edge follows half an ellipse: width 400 and lift 100 at k = 0.6 give x = 240 and y = 100
    // * sqrt(1 - 0.36) = 80. Keep one sprite to one sign of k, as each branch measures from the
    // edge the other one moves.
    float y = m_lift * std::sqrt(std::max(0.f, 1.f - x * x / (m_foldWidth * m_foldWidth)));
    if (x >= 0) {
        m_sQuad.br.vertices.x = m_sQuad.bl.vertices.x + x;
        m_sQuad.br.vertices.y = m_sQuad.bl.vertices.y + y;
        m_sQuad.tr.vertices.x = m_sQuad.tl.vertices.x + x;
        m_sQuad.tr.vertices.y = m_sQuad.tl.vertices.y + y;
    } else {
        m_sQuad.bl.vertices.x = m_sQuad.br.vertices.x + x;
        m_sQuad.bl.vertices.y = m_sQuad.br.vertices.y + y;
        m_sQuad.tl.vertices.x = m_sQuad.tr.vertices.x + x;
        m_sQuad.tl.vertices.y = m_sQuad.tr.vertices.y + y;
    }
}
