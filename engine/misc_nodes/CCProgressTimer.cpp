/*
 * Shows part of a sprite, as a pie slice or a bar, according to a percentage. buildTriangles()
 * works out the visible shape in a unit square, with (0, 0) at the bottom left, and QuadMapper
 * carries each point over to the sprite's quad. draw() rebuilds the triangles each time and passes
 * them on as quads, so changes to the settings or the sprite need no extra call. The sprite is
 * held but is not a child, so colour, opacity and size have to be passed between the two by hand.
 */
#include "misc_nodes/CCProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "base/ccMacros.h"
#include "base/ccMath.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

namespace {

// NaN comes out as 0, because std::max keeps its first argument when the comparison fails.
float clampUnit(float v) { return std::min(1.f, std::max(0.f, v)); }

// Maps points of the unit square onto the sprite's current quad (position, texture
// coordinates, colour); the quad may carry flips or a rotated atlas region.
struct QuadMapper {
    ccV3F_C4B_T2F_Quad quad;

    // Starts at the bottom left and adds a share of the bottom edge and of the left edge. The top
    // right corner is not read: (1, 1) gives br + tl - bl, so the quad has to be a parallelogram.
    // The bottom left colour is used throughout.
    ccV3F_C4B_T2F at(const CCPoint& a) const
    {
        const ccV3F_C4B_T2F& bl = quad.bl;
        const ccV3F_C4B_T2F& br = quad.br;
        const ccV3F_C4B_T2F& tl = quad.tl;
        ccV3F_C4B_T2F v;
        v.vertices.x = bl.vertices.x + a.x * (br.vertices.x - bl.vertices.x) + a.y * (tl.vertices.x - bl.vertices.x);
        v.vertices.y = bl.vertices.y + a.x * (br.vertices.y - bl.vertices.y) + a.y * (tl.vertices.y - bl.vertices.y);
        v.vertices.z = 0.f;
        v.texCoords.u
            = bl.texCoords.u + a.x * (br.texCoords.u - bl.texCoords.u) + a.y * (tl.texCoords.u - bl.texCoords.u);
        v.texCoords.v
            = bl.texCoords.v + a.x * (br.texCoords.v - bl.texCoords.v) + a.y * (tl.texCoords.v - bl.texCoords.v);
        v.colors = bl.colors;
        return v;
    }
};

void addTriangle(std::vector<ccV3F_C4B_T2F>& out, const QuadMapper& map, CCPoint a, CCPoint b, CCPoint c)
{
    out.push_back(map.at(a));
    out.push_back(map.at(b));
    out.push_back(map.at(c));
}

void addRect(std::vector<ccV3F_C4B_T2F>& out, const QuadMapper& map, CCPoint lo, CCPoint hi)
{
    // Drops empty rectangles, such as a bar at 0 percent or the unused strips of a reversed one.
    if (hi.x - lo.x <= 0.f || hi.y - lo.y <= 0.f) return;
    addTriangle(out, map, CCPoint(lo.x, hi.y), lo, hi);
    addTriangle(out, map, hi, lo, CCPoint(hi.x, lo.y));
}

} // namespace

CCProgressTimer::CCProgressTimer() = default;

CCProgressTimer::~CCProgressTimer() { CC_SAFE_RELEASE(m_pSprite); }

CCProgressTimer* CCProgressTimer::create(CCSprite* sp)
{
    auto* timer = new CCProgressTimer();
    if (timer->initWithSprite(sp)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

bool CCProgressTimer::initWithSprite(CCSprite* sp)
{
    if (!sp) {
        CCLOG("CCProgressTimer: null sprite");
        return false;
    }
    if (!CCNodeRGBA::init()) return false;
    m_fPercentage = 0.f;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_eType = kCCProgressTimerTypeRadial;
    m_bReverseDirection = false;
    m_tMidpoint = CCPoint(0.5f, 0.5f);
    m_tBarChangeRate = CCPoint(1.f, 1.f);
    setSprite(sp);
    CCSpriteRenderer::assignDefaultProgram(this);
    return true;
}

// Values outside the range are clamped, so 150 is stored as 100 and -5 as 0.
void CCProgressTimer::setPercentage(float fPercentage) { m_fPercentage = std::min(100.f, std::max(0.f, fPercentage)); }

void CCProgressTimer::setSprite(CCSprite* pSprite)
{
    if (m_pSprite == pSprite) return;
    // Retained before the old sprite is released, in case the old one keeps the new one alive.
    CC_SAFE_RETAIN(pSprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = pSprite;
    if (m_pSprite) setContentSize(m_pSprite->getContentSize());
}

void CCProgressTimer::setMidpoint(CCPoint point) { m_tMidpoint = CCPoint(clampUnit(point.x), clampUnit(point.y)); }

void CCProgressTimer::setBarChangeRate(CCPoint rate)
{
    m_tBarChangeRate = CCPoint(clampUnit(rate.x), clampUnit(rate.y));
}

// The sprite gets the colour too, because its quad supplies the colours that are drawn. Its
// displayed colour is then worked out again from the parent's, as it would be for a child.
void CCProgressTimer::setColor(const ccColor3B& color)
{
    CCNodeRGBA::setColor(color);
    if (m_pSprite) {
        m_pSprite->setColor(color);
        m_pSprite->updateDisplayedColor(parentDisplayedColor());
    }
}

// Answers from the sprite, so a colour set directly on the sprite is reported as well.
const ccColor3B& CCProgressTimer::getColor() { return m_pSprite ? m_pSprite->getColor() : CCNodeRGBA::getColor(); }

void CCProgressTimer::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    if (m_pSprite) {
        m_pSprite->setOpacity(opacity);
        m_pSprite->updateDisplayedOpacity(parentDisplayedOpacity());
    }
}

GLubyte CCProgressTimer::getOpacity() { return m_pSprite ? m_pSprite->getOpacity() : CCNodeRGBA::getOpacity(); }

// Passes the parent's colour on and not this node's own result: the sprite already holds the same
// colour, which would otherwise be applied twice.
void CCProgressTimer::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    if (m_pSprite) m_pSprite->updateDisplayedColor(parentColor);
}

void CCProgressTimer::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    if (m_pSprite) m_pSprite->updateDisplayedOpacity(parentOpacity);
}

std::vector<ccV3F_C4B_T2F> CCProgressTimer::buildTriangles() const
{
    std::vector<ccV3F_C4B_T2F> out;
    if (!m_pSprite) return out;
    QuadMapper map {m_pSprite->getQuad()};
    const float alpha = m_fPercentage / 100.f;
    const CCPoint m = m_tMidpoint;

    if (m_eType == kCCProgressTimerTypeRadial) {
        if (alpha <= 0.f) return out;
        // Around a central midpoint, 25 percent gives a quarter turn. The rim is then (0.5, 1),
        // the corner (1, 1) and the ray's end (1, 0.5), which makes two triangles.
        const float theta = kTwoPi * std::min(1.f, alpha);
        const float mirror = m_bReverseDirection ? -1.f : 1.f;
        // Angle of a point around the midpoint, clockwise from straight up (mirrored when
        // reversed), in [0, 2pi).
        auto sweepOf = [&](const CCPoint& q) {
            // Passing x before y measures the angle from straight up instead of from the right,
            // and clockwise. The corner (1, 0) seen from the centre gives 3/4 pi.
            float a = std::atan2(mirror * (q.x - m.x), q.y - m.y);
            return a < 0.f ? a + kTwoPi : a;
        };

        std::vector<CCPoint> rim;
        rim.push_back(CCPoint(m.x, 1.f));
        const CCPoint corners[4] = {CCPoint(1, 1), CCPoint(1, 0), CCPoint(0, 0), CCPoint(0, 1)};
        std::vector<std::pair<float, CCPoint>> passed;
        for (const CCPoint& c : corners) {
            float a = sweepOf(c);
            // A corner at angle 0 lies straight above the midpoint, where the rim already starts.
            if (a > 0.f && a < theta) passed.emplace_back(a, c);
        }
        // The corners are listed clockwise, so a reversed sweep meets them in another order.
        std::sort(passed.begin(), passed.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& p : passed) rim.push_back(p.second);

        // Where the ray at theta leaves the unit square.
        CCPoint d(mirror * std::sin(theta), std::cos(theta));
        // t becomes the distance to the nearest edge ahead of the ray. Directions close to 0 are
        // skipped because that edge is never reached and the division would overflow.
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (1.f - m.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.f - m.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
        // The clamp takes off rounding errors that would put the end just outside the sprite.
        rim.push_back(CCPoint(clampUnit(m.x + d.x * t), clampUnit(m.y + d.y * t)));

        // The rim is an open list; at 100 percent the ray comes back to the starting point and
        // closes it.
        for (size_t i = 0; i + 1 < rim.size(); ++i) addTriangle(out, map, m, rim[i], rim[i + 1]);
        return out;
    }

    // Bar: a rectangle around the midpoint, pushed back inside the sprite when it sticks out.
    CCPoint size((1.f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                 (1.f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y);
    // A change rate of 1 lets an axis grow from nothing to full, and 0 keeps it full. With rate
    // (1, 0), midpoint (0, 0.5) and 30 percent, the size is (0.3, 1) and x runs from -0.15 to
    // 0.15.
    CCPoint lo = m - size * 0.5f;
    CCPoint hi = m + size * 0.5f;
    // Shifts the bar without shrinking it: in that example x becomes 0 to 0.3, so the bar fills
    // from the left.
    if (lo.x < 0.f) {
        hi.x -= lo.x;
        lo.x = 0.f;
    }
    if (hi.x > 1.f) {
        lo.x -= hi.x - 1.f;
        hi.x = 1.f;
    }
    if (lo.y < 0.f) {
        hi.y -= lo.y;
        lo.y = 0.f;
    }
    if (hi.y > 1.f) {
        lo.y -= hi.y - 1.f;
        hi.y = 1.f;
    }
    lo = CCPoint(clampUnit(lo.x), clampUnit(lo.y));
    hi = CCPoint(clampUnit(hi.x), clampUnit(hi.y));

    if (!m_bReverseDirection) {
        addRect(out, map, lo, hi);
    } else {
        // Reversed, everything outside the bar is shown: full-height strips left and right, then
        // the pieces below and above between them. They do not overlap, which would blend twice.
        // In the example only the strip from 0.3 to 1 is left.
        addRect(out, map, CCPoint(0, 0), CCPoint(lo.x, 1));
        addRect(out, map, CCPoint(hi.x, 0), CCPoint(1, 1));
        addRect(out, map, CCPoint(lo.x, 0), CCPoint(hi.x, lo.y));
        addRect(out, map, CCPoint(lo.x, hi.y), CCPoint(hi.x, 1));
    }
    return out;
}

void CCProgressTimer::visit()
{
    // The sprite's frame may have changed size since the last frame (an animation).
    if (m_pSprite && !m_pSprite->getContentSize().equals(m_obContentSize)) setContentSize(m_pSprite->getContentSize());
    CCNodeRGBA::visit();
}

void CCProgressTimer::draw()
{
    if (!m_pSprite || !m_pSprite->getTexture()) return;
    std::vector<ccV3F_C4B_T2F> tris = buildTriangles();
    if (tris.empty()) return;
    // The batcher takes quads; a triangle is a quad whose last two corners coincide.
    std::vector<ccV3F_C4B_T2F_Quad> quads(tris.size() / 3);
    // Putting the third corner in both tr and br leaves one real triangle and one without area,
    // whichever diagonal splits the quad.
    for (size_t i = 0; i < quads.size(); ++i) {
        quads[i].tl = tris[i * 3];
        quads[i].bl = tris[i * 3 + 1];
        quads[i].tr = tris[i * 3 + 2];
        quads[i].br = tris[i * 3 + 2];
    }
    CCSpriteRenderer::drawQuads(this, m_pSprite->getTexture(), m_pSprite->getBlendFunc(), quads.data(),
                                (unsigned int)quads.size());
}

} // namespace cocos2d
