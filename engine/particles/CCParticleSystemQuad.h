#pragma once

#include <vector>

#include "base/CCGeometry.h"
#include "particles/CCParticleSystem.h"

namespace cocos2d {

class CCSpriteFrame;

// The particle system that draws: one textured, coloured, rotated quad per particle,
// submitted together (one draw call for the whole system unless the state changes).
class CCParticleSystemQuad : public CCParticleSystem {
public:
    CCParticleSystemQuad();
    ~CCParticleSystemQuad() override;

    // A file that cannot be read or is not a particle plist gives an empty system (logged).
    static CCParticleSystemQuad* create(const char* plistFile);
    static CCParticleSystemQuad* create();
    static CCParticleSystemQuad* createWithTotalParticles(unsigned int numberOfParticles);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;

    // The whole texture, or a rectangle of it (points, y down from the top-left corner).
    void setTexture(CCTexture2D* texture) override;
    void setTextureWithRect(CCTexture2D* texture, const CCRect& rect);
    void setDisplayFrame(CCSpriteFrame* spriteFrame);
    void setTotalParticles(unsigned int total) override;

    void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) override;
    void draw() override;

    // Quads of the live particles, in the node's space.
    const std::vector<ccV3F_C4B_T2F_Quad>& getQuads() const { return m_quads; }

protected:
    void initTexCoordsWithRect(const CCRect& pointRect);

    std::vector<ccV3F_C4B_T2F_Quad> m_quads;
};

} // namespace cocos2d
