/*
 * Keeps one textured quad per particle slot and hands the live ones to the sprite renderer in one
 * call. Texture coordinates are written across the whole array when the texture or its rectangle
 * changes, while corners and colours are rewritten particle by particle in updateQuadWithParticle.
 * The two parts of a quad are independent, so moving a particle leaves its texture coordinates
 * alone. draw sends quads from the front of the array, so live particles must hold the lowest
 * atlas indices.
 */
#include "particles/CCParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

CCParticleSystemQuad::CCParticleSystemQuad() = default;
CCParticleSystemQuad::~CCParticleSystemQuad() = default;

CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile)
{
    auto* system = new CCParticleSystemQuad();
    // The zero-particle initialisation runs only when the file one returns false, so null comes
    // back only if both fail.
    if (system->initWithFile(plistFile) || system->initWithTotalParticles(0)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

CCParticleSystemQuad* CCParticleSystemQuad::create()
{
    auto* system = new CCParticleSystemQuad();
    if (system->init()) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

CCParticleSystemQuad* CCParticleSystemQuad::createWithTotalParticles(unsigned int numberOfParticles)
{
    auto* system = new CCParticleSystemQuad();
    if (system->initWithTotalParticles(numberOfParticles)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (!CCParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    // Replaces whatever quads were there, so the texture coordinates have to be written again
    // straight after.
    m_quads.assign(numberOfParticles, ccV3F_C4B_T2F_Quad {});
    initTexCoordsWithRect(CCRect(0, 0, 1, 1));
    CCSpriteRenderer::assignDefaultProgram(this);
    return true;
}

void CCParticleSystemQuad::setTotalParticles(unsigned int total)
{
    CCParticleSystem::setTotalParticles(total);
    size_t old = m_quads.size();
    // Sized from the member, not the argument, so the array follows whatever total the base class
    // settled on.
    m_quads.resize(m_uTotalParticles);
    // Added quads copy quad 0 to pick up its texture coordinates, which particle updates never
    // write. Growing from 100 to 150 fills quads 100 to 149 this way.
    if (m_quads.size() > old && old > 0) {
        for (size_t i = old; i < m_quads.size(); ++i) m_quads[i] = m_quads[0];
    }
}

void CCParticleSystemQuad::initTexCoordsWithRect(const CCRect& pointRect)
{
    // These defaults span the whole image and stay in force, whatever rectangle was passed, when
    // there is no texture or its size is zero; this also avoids a division by zero.
    float left = 0.f, right = 1.f, bottom = 1.f, top = 0.f;
    if (m_pTexture && m_pTexture->getPixelsWide() > 0 && m_pTexture->getPixelsHigh() > 0) {
        // The rectangle is converted first because the divisors are pixel sizes. A rectangle at
        // pixel x 64, 32 wide, in a 256-pixel texture gives left 0.25 and right 0.375.
        CCRect rect = CC_RECT_POINTS_TO_PIXELS(pointRect);
        float wide = (float)m_pTexture->getPixelsWide();
        float high = (float)m_pTexture->getPixelsHigh();
        left = rect.origin.x / wide;
        right = (rect.origin.x + rect.size.width) / wide;
        top = rect.origin.y / high;
        bottom = (rect.origin.y + rect.size.height) / high;
    }
    // Texture rows are top-down: t grows downwards.
    for (ccV3F_C4B_T2F_Quad& q : m_quads) {
        q.bl.texCoords = tex2(left, bottom);
        q.br.texCoords = tex2(right, bottom);
        q.tl.texCoords = tex2(left, top);
        q.tr.texCoords = tex2(right, top);
    }
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect)
{
    CCParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture)
{
    CCRect rect;
    if (texture) rect.size = texture->getContentSize();
    setTextureWithRect(texture, rect);
}

void CCParticleSystemQuad::setDisplayFrame(CCSpriteFrame* spriteFrame)
{
    if (!spriteFrame) {
        CCLOG("CCParticleSystemQuad: setDisplayFrame with a null frame");
        return;
    }
    if (spriteFrame->isRotated()) CCLOG("CCParticleSystemQuad: rotated sprite frames are drawn unrotated");
    setTextureWithRect(spriteFrame->getTexture(), spriteFrame->getRect());
}

void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition)
{
    // A particle whose index lies beyond the array is skipped, which prevents a write past its
    // end.
    if (particle->atlasIndex >= m_quads.size()) return;
    ccV3F_C4B_T2F_Quad& quad = m_quads[particle->atlasIndex];

    // Clamps before scaling, since an out-of-range value would wrap in a byte, then rounds to
    // nearest: 0.5 gives 127.5 and so 128. A NaN becomes 0, because fmax returns its other
    // operand.
    auto byte = [](float f) { return (GLubyte)std::lround(std::fmin(1.f, std::fmax(0.f, f)) * 255.f); };
    const ccColor4F& c = particle->color;
    float a = std::fmin(1.f, std::fmax(0.f, c.a));
    // With the flag set, colour is premultiplied by the clamped alpha: red 1 at alpha 0.5 is
    // stored as 128, without the flag as 255.
    ccColor4B color = m_bOpacityModifyRGB ? ccColor4B {byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)}
                                          : ccColor4B {byte(c.r), byte(c.g), byte(c.b), byte(a)};
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;

    float half = particle->size / 2;
    float x = newPosition.x, y = newPosition.y;
    if (particle->rotation != 0.f) {
        // Clockwise degrees, like node rotation.
        float r = -CC_DEGREES_TO_RADIANS(particle->rotation);
        // The corner formula turns counter-clockwise, hence the negated angle. At 90 degrees cr is
        // 0 and sr is -1, so the top-right offset (h, h) lands at (h, -h), a clockwise quarter
        // turn.
        float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float dx, float dy) { return vertex3(dx * cr - dy * sr + x, dx * sr + dy * cr + y, 0.f); };
        quad.bl.vertices = corner(-half, -half);
        quad.br.vertices = corner(half, -half);
        quad.tl.vertices = corner(-half, half);
        quad.tr.vertices = corner(half, half);
    } else {
        quad.bl.vertices = vertex3(x - half, y - half, 0.f);
        quad.br.vertices = vertex3(x + half, y - half, 0.f);
        quad.tl.vertices = vertex3(x - half, y + half, 0.f);
        quad.tr.vertices = vertex3(x + half, y + half, 0.f);
    }
}

void CCParticleSystemQuad::draw()
{
    if (!m_pTexture || m_uParticleCount == 0) return;
    // The count is capped by the array size so the renderer is never told to read past the last
    // quad.
    CCSpriteRenderer::drawQuads(this, m_pTexture, m_tBlendFunc, m_quads.data(),
                                std::min(m_uParticleCount, (unsigned int)m_quads.size()));
}

} // namespace cocos2d
